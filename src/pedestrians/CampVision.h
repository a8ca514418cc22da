#pragma once
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class IA;

// A pedestrian's field of view as a trigger volume: now and then a walker notices a
// person who walks into it, and forgets them when they leave.
class CampVision : public Component {
 public:
  float timeCheck = 0.0f;  // s since the last noticing
  Ref<IA> pai;             // the pedestrian that sees

  void onFrame() override;
  void onTriggerEnter(CollisionShape& other) override;
  void onTriggerExit(CollisionShape& other) override;

 private:
  int ale_ = 0;
};
