/*
 * Sets up the enemies under one root: templates are registered first, then the census takes the
 * first template and each planned place gets a post that names the template and the enemy it is
 * for.
 */
#include "content/pedestrians/EnemyStage.h"

#include <string>

#include "content/city/CityPlan.h"
#include "content/pedestrians/EnemyTemplates.h"
#include "core/math/Quat.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/EnemyCensus.h"
#include "pedestrians/EnemyPost.h"

void buildEnemies(Scene& scene, const CityPlan& plan) {
  registerEnemyTemplates();
  const auto templates = enemyTemplateNames();
  SceneObject& enemies = scene.create("Enemies");
  enemies.add<EnemyCensus>().enemyTemplate = templates.front();
  for (const EnemyPlace& p : plan.enemyPosts) {
    SceneObject& o = scene.create(p.name, &enemies);
    o.setPositionAndRotation(p.position, Quat::euler(0, p.yaw, 0));
    auto& post = o.add<EnemyPost>();
    // The look wraps round the list: with two templates, look 3 gives index 1.
    post.enemyTemplate = templates.at(static_cast<std::size_t>(p.look) % templates.size());
    // "Post3" becomes "Enemy3".
    post.enemyName = "Enemy" + p.name.substr(p.name.rfind("Post") + 4);
  }
}
