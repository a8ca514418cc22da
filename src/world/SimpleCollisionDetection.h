#pragma once
#include "core/scene/Component.h"

// Notes whether something is in its trigger; any leaving clears it.
class SimpleCollisionDetection : public Component {
 public:
  bool atv = false;

  void onTriggerEnter(CollisionShape&) override { atv = true; }
  void onTriggerStay(CollisionShape&) override { atv = true; }
  void onTriggerExit(CollisionShape&) override { atv = false; }
};
