/*
 * On activation, alerts the living pedestrians closer than limt, except those driving or already
 * attacking, and makes this object their enemy.
 */
#include "pedestrians/ObjectFear.h"

#include "core/scene/SceneObject.h"
#include "pedestrians/IA.h"
#include "pedestrians/PedestrianCensus.h"

void ObjectFear::onActivate() {
  enemys_ = PedestrianCensus::live();
  for (const Ref<IA>& ia : enemys_) {
    if (!ia || Vec3::distance(ia->object().position(), object().position()) >= limt) continue;
    if (ia->driving || ia->life <= 0.0f || ia->Myemotion == IA::emotion::attack) continue;
    ia->MyEnemy = &object();
    ia->atv_Alert = true;
  }
}
