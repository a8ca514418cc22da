#pragma once
#include <string>

#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Enemy;
class SceneObject;

// Where a level designer puts an enemy: when the camera comes within `range` and looks
// this way, an enemy as the template makes it stands here. The post makes its one copy
// when it loads; the enemy goes back to the post once out of view, far off or ten
// seconds dead, and the post brings it out again only after the camera has been away.
class EnemyPost : public Component {
 public:
  std::string enemyTemplate = "Enemy/Thug";
  std::string enemyName = "Enemy";
  float range = 38.0f;     // m: within the enemy's fade-in distance
  float viewCone = 40.0f;  // degrees either side of the camera's heading; inside the enemy's own

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  SceneObject* current() const;

 private:
  bool inSight() const;
  void bring();

  Ref<SceneObject> camera_;
  Ref<Enemy> enemy_;
  bool armed_ = true;
};
