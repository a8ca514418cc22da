#pragma once
#include "core/math/Rgba.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"
#include "core/scene/SceneObject.h"

// A point on a road lane. Cars head for it and then take one of its next points:
// straight on, or at a junction left or right where the street allows.
class Waypoint : public Component {
 public:
  Rgba GizmoColor = Rgba::yellow();  // colour of the point in the editor drawing
  bool brake = false;                // a car reaching it slows down for two seconds
  bool block = false;                // cars heading for it stop within 7 m; the traffic lights switch it
  bool DEBUG = false;                // draw the point in the editor
  Ref<SceneObject> _forward;         // next point straight on; none is the end of the road
  Ref<SceneObject> _left;            // next point turning left, if any
  Ref<SceneObject> _right;           // next point turning right, if any

  // The next point for a draw: 1 left, 2 right where the street allows, else straight on.
  const Ref<SceneObject>& next(int choice) const {
    if (choice == 1 && _left) return _left;
    if (choice == 2 && _right) return _right;
    return _forward;
  }
};
