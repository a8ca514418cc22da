#include "pedestrians/StartCrowd.h"

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/InstanceNPC.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "traffic/CameraView.h"
#include "traffic/Pool.h"
#include "traffic/SystemPooling.h"

// One look at every spawner, once, at load: the spawners themselves only ever test their
// own distance.
void StartCrowd::onStart() {
  const SceneObject* cam = scene().mainCamera();
  SystemPooling* pools = SystemPooling::ofMainCamera(scene());
  if (!cam || !pools) return;
  // The input hub may not have found the player yet on this first frame.
  const Player* who = InputManager::player ? InputManager::player.get() : scene().findObjectOfType<Player>();
  const SceneObject* player = who ? &who->object() : nullptr;
  for (InstanceNPC* spawner : scene().findObjectsOfType<InstanceNPC>()) {
    const Vec3 at = spawner->object().position();
    const float d = Vec3::distance(at, cam->position());
    if (player && Vec3::distance(at, player->position()) < clearAround) continue;
    if (d < handOver && pools->PoolNpc && inViewCone(*cam, at, nearCone)) {
      if (spawner->placeFull(*pools->PoolNpc)) ++pedestrians_;
    } else if (d >= handOver && d <= far && spawner->pool && inViewCone(*cam, at, cone)) {
      if (spawner->Instance_Object()) ++walkers_;
    }
  }
}
