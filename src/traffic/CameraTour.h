#pragma once
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// Drives the main camera along the lanes at driving speed, turning at junctions at
// random, so a run without a person still sees the city fill and empty around it. It
// sits on the main camera and sets its pose after the rigs have moved it each frame;
// the player stays where he is.
class CameraTour : public Component {
 public:
  static inline bool requested = false;  // the run asked for a tour (--tour)

  float speed = 12.0f;       // m/s along the lane
  float height = 2.5f;       // m above the lane
  float turnRate = 3.0f;     // share per second of the way the view turns toward the road ahead
  Ref<SceneObject> target;   // the lane point driven to

  float travelled() const { return travelled_; }

  void onStart() override;
  void onLateFrame() override;

 private:
  void nextTarget();

  Vec3 ground_;              // where the camera is on its lane, without the height
  float yaw_ = 0.0f;
  float travelled_ = 0.0f;
  bool placed_ = false;
};
