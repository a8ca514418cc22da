/*
 * Loads one copy of each template under an inactive parent, then trades those copies for fallen
 * poles. A trade reuses the matching spares_ entry, so the list keeps its length once onCreate()
 * has filled it.
 */
#include "world/PolePool.h"

#include "core/Resources.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "world/Pole.h"

void PolePool::onCreate() {
  Scene::BuildScope scope(scene());
  SceneObject& away = scene().create("Put away", &object());
  away.setActive(false);
  away_ = &away;
  for (const std::string& path : templates) {
    Ref<SceneObject> o = Resources::instantiate(path, scene(), object().position(), object().rotation());
    Pole* pole = o ? o->get<Pole>() : nullptr;
    // A path that gives no object, or one without a Pole, adds no entry.
    if (!pole) {
      if (o) scene().destroy(*o);
      continue;
    }
    o->setParent(away_.get(), true);
    spares_.push_back({path, pole});
  }
}

bool PolePool::replace(Pole& fallen) {
  for (Spare& s : spares_) {
    if (!s.pole || s.path != fallen.PrefabName) continue;
    SceneObject& fresh = s.pole->object();
    SceneObject& old = fallen.object();
    // Switched off before it leaves the inactive parent, so reparenting can't activate it early.
    fresh.setActive(false);
    fresh.setParent(old.parent(), false);
    fresh.setPositionAndRotation(old.position(), old.rotation());
    fresh.setLocalScale(old.localScale());
    // Comes after the pose is copied, since putAway() changes old's parent and zeroes its local
    // position.
    putAway(old);
    fallen.standUp();
    s.pole = &fallen;
    fresh.setActive(true);  // placed first: its hooks hear the activation where it stands
    return true;
  }
  return false;
}

void PolePool::putAway(SceneObject& o) {
  o.setParent(away_.get(), false);
  o.setLocalPosition({});
}

int PolePool::spares() const {
  int n = 0;
  for (const Spare& s : spares_) n += static_cast<bool>(s.pole);
  return n;
}

PolePool* PolePool::of(Scene& scene) { return scene.findObjectOfType<PolePool>(); }
