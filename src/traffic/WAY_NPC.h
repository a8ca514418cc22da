#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"
#include "core/scene/SceneObject.h"

// A point of a pedestrian chain along a sidewalk. The last point of an open chain has
// way1 and way2 on the same neighbour, so walkers turn back there.
class WAY_NPC : public Component {
 public:
  Ref<SceneObject> way1;  // next point when walking in direction 1
  Ref<SceneObject> way2;  // next point when walking in direction 0
  Ref<SceneObject> way3;  // optional branch, such as the far side of a crossing
  bool block = false;     // walkers must not take the branch; the traffic lights switch it
  bool DEBUG = false;     // draw the point in the editor
};
