#pragma once
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// Keeps the map camera above the area the main camera looks at, turned with its heading.
class miniCAM : public Component {
 public:
  Ref<SceneObject> player;  // taken from the input hub's player when empty
  float dist = 0.0f;        // m back from the main camera along its view (negative: ahead of it)

  // Late, so it follows the main camera after the rig and the shake moved it this frame.
  void onLateFrame() override;

 private:
  Vec3 lol_;  // the last point worked out
};
