#pragma once
#include "core/scene/Component.h"

// A volume along a ledge where the hanging player may not shimmy or climb: each flag set
// here takes that permission away while the player is inside.
class stopAxis : public Component {
 public:
  bool left = false;   // no shimmy to the left inside
  bool right = false;  // no shimmy to the right inside
  bool up = false;     // no climbing up inside

  void onTriggerEnter(CollisionShape& other) override;
  void onTriggerExit(CollisionShape& other) override;

 private:
  void setPermissions(CollisionShape& other, bool allowed);
};
