#pragma once
#include <vector>

#include "core/math/Rgba.h"
#include "core/math/Vec3.h"
#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"

// Leaves a ribbon behind its object (skid marks, tail-light streaks). Points older
// than `time` fade out and drop.
class TrailEmitter : public Component {
 public:
  bool emitting = true;
  float width = 0.2f;            // metres
  float time = 1.0f;             // seconds a point lives
  float minVertexDistance = 0.1f;// metres between recorded points
  Rgba color{1, 1, 1, 1};        // at the head; the tail fades to clear
  MaterialRef material;          // none: unlit alpha-blended white
  bool flat = false;             // lies on the ground (skid marks) instead of facing the camera

  struct Point {
    Vec3 position;
    Vec3 up;       // the object's up when recorded (flat trails lie across it)
    float born;    // game time
  };
  const std::vector<Point>& points() const { return points_; }
  void clear() { points_.clear(); }

  void onCreate() override;
  void onLateFrame() override;
  void onDeactivate() override { points_.clear(); }

 private:
  std::vector<Point> points_;  // oldest first; a vector keeps its memory where a deque would take blocks as it moves
};
