/*
 * Stocks copies of effect templates under an inactive parent and lends them out again and again. A
 * copy's parent tells whether it is free: pick() and freeCopies() look for away_, bringOut()
 * detaches the copy and putAway() returns it.
 */
#include "player/EffectPool.h"

#include "core/Resources.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"

void EffectPool::onCreate() {
  Scene::BuildScope scope(scene());
  SceneObject& away = scene().create("Put away", &object());
  away.setActive(false);
  away_ = &away;
  for (const Kind& k : kinds)
    for (int i = 0; i < k.copies && Resources::has(k.path); ++i) {
      Ref<SceneObject> o = Resources::instantiate(k.path, scene(), object().position(), Quat::identity());
      if (!o) break;
      o->setParent(away_.get(), true);
      copies_.push_back({k.path, o});
    }
}

// A put-away copy of `path`, else the one of them out longest.
EffectPool::Copy* EffectPool::pick(const std::string& path) {
  Copy* oldest = nullptr;
  for (Copy& c : copies_) {
    // A copy destroyed elsewhere leaves an empty Ref and is passed over.
    if (!c.object || c.path != path) continue;
    if (c.object->parent() == away_.get()) return &c;
    // Compares bring-out counts, so copies from the same frame still have an order: of 5 and 8, 5
    // is taken.
    if (!oldest || c.outSince < oldest->outSince) oldest = &c;
  }
  return oldest;
}

bool EffectPool::bringOut(const std::string& path, const Vec3& at, const Quat& rot) {
  Copy* c = pick(path);
  if (!c) return false;
  SceneObject& o = *c->object;
  // A copy may still be out and active; switching it off first makes the later setActive(true) a
  // new activation, which restarts its EffectLife.
  o.setActive(false);
  o.setParent(nullptr, false);
  o.setPositionAndRotation(at, rot);
  c->outSince = ++broughtOut_;
  o.setActive(true);  // placed first: its hooks hear the activation where it is
  return true;
}

void EffectPool::play(Scene& scene, const std::string& path, const Vec3& at, const Quat& rot) {
  EffectPool* pool = scene.findObjectOfType<EffectPool>();
  if (pool && pool->bringOut(path, at, rot)) return;
  Resources::instantiate(path, scene, at, rot);
}

bool EffectPool::putAway(SceneObject& o) {
  EffectPool* pool = o.scene().findObjectOfType<EffectPool>();
  if (!pool) return false;
  for (Copy& c : pool->copies_)
    if (c.object.get() == &o) {
      o.setParent(pool->away_.get(), false);
      return true;
    }
  return false;
}

int EffectPool::freeCopies(const std::string& path) const {
  int n = 0;
  for (const Copy& c : copies_) n += c.object && c.path == path && c.object->parent() == away_.get();
  return n;
}
