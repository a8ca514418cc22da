#pragma once
#include "contracts/DoorWay.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// The trigger volume on a car's door point: tells whether the way out is blocked by
// something solid, another car or a wall. People, bodies and the car itself never block.
class DoorCollision : public Component, public DoorWay {
 public:
  bool atv = false;             // something blocks the door
  Ref<SceneObject> vehicle;     // the car's own object, never a blocker
  Ref<SceneObject> ex;          // the last blocker found

  bool blocked() const override { return atv; }
  void onTriggerStay(CollisionShape& other) override;
  void onTriggerExit(CollisionShape& other) override;

 private:
  bool blocks(const SceneObject& o) const;
};
