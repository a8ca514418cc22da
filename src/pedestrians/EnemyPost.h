#pragma once
#include <string>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class SceneObject;

// Where a level designer puts an enemy: when the camera comes within `range` and looks
// this way, a fresh enemy from the template stands here. It removes itself once out of
// view or far off and is never reused; the post brings the next one only after the
// camera has been away.
class EnemyPost : public Component {
 public:
  std::string enemyTemplate = "Enemy/Thug";
  std::string enemyName = "Enemy";
  float range = 38.0f;     // m: within the enemy's fade-in distance
  float viewCone = 40.0f;  // degrees either side of the camera's heading; inside the enemy's own

  void onStart() override;
  void onFrame() override;

  SceneObject* current() const { return enemy_.get(); }

 private:
  bool inSight() const;
  void bring();

  Ref<SceneObject> camera_;
  Ref<SceneObject> enemy_;
  bool armed_ = true;
};
