/*
 * Keeps a tree of objects whose local poses are the stored truth and whose world poses are caches
 * rebuilt on demand. A change to a local value or a parent marks the subtree dirty and tells
 * observers of the objects that report moves; the next world read climbs through the parents and
 * recomputes what is stale. World setters convert into the parent's space and end in the local
 * setters. Activation likewise flows down from parent to child, while components are owned here
 * and registered with the scene.
 */
#include "core/scene/SceneObject.h"

#include <algorithm>

#include "core/scene/Scene.h"

namespace {

// Undoes Vec3::scale axis by axis. An axis with zero scale gives 0 instead of infinity or NaN, so
// a flattened parent cannot spoil the local values stored from the result.
Vec3 safeDivide(const Vec3& v, const Vec3& s) {
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

}  // namespace

void SceneObject::setActive(bool on) {
  if (activeSelf_ == on || destroyed_) return;
  activeSelf_ = on;
  refreshActivation(true);
}

void SceneObject::refreshActivation(bool notify) {
  bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  // Stored before the children are visited, because each child reads its parent's flag. An
  // unchanged flag ends the walk above, as nothing below can differ: an object switched off itself
  // stays off when its parent comes on.
  activeInHierarchy_ = now;
  if (tagEntry_) scene_->tagActivityChanged(*this, now);
  if (notify) scene_->notifyActivation(*this, now);
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActivation(notify);
}

void SceneObject::setTag(std::string tag) {
  if (tag == tag_ || destroyed_) return;
  scene_->retag(*this, std::move(tag));
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPose) {
  if (newParent == parent_ || newParent == this) return;
  // Read while the old parent is still linked. Reading also clears the dirty flag, so markDirty
  // below cannot return early and the move gets reported.
  Vec3 p = position();
  Quat r = rotation();
  Vec3 s = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  markDirty();
  if (keepWorldPose) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
    // World scale 6 under a parent of scale 2 becomes local 3. Written without marking, since
    // setRotation next marks the object dirty.
    localScale_ = safeDivide(s, ps);
    setRotation(r);
    setPosition(p);
  }
  // Comes last, so whoever is notified finds the new parent and the final pose in place.
  refreshActivation(true);
}

// Each path segment is matched against direct children only, and the first live match is taken
// without backtracking: with two children named "Body", "Body/Head" searches just the first. An
// empty path gives null.
SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (SceneObject* c : at->children_)
      if (!c->destroyed_ && c->name == part) {
        next = c;
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at == this ? nullptr : at);
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

int SceneObject::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void SceneObject::markDirty() {
  if (worldDirty_) return;  // a dirty object's descendants are dirty already
  worldDirty_ = true;
  if (reportsMoves_)
    for (SceneObserver* o : scene_->observers_) o->objectMoved(*this);
  for (SceneObject* c : children_) c->markDirty();
}

void SceneObject::markDirtyUnheard() {
  if (worldDirty_) return;
  worldDirty_ = true;
  for (SceneObject* c : children_) c->markDirtyUnheard();
}

// Left dirty, an object would not report its next real move (see markDirty).
void SceneObject::refreshWorldBelow() const {
  updateWorld();
  for (const SceneObject* c : children_) c->refreshWorldBelow();
}

void SceneObject::setDrawnPose(const Vec3& p, const Quat& q) {
  if (parent_) {
    // The parent's cached world values are used directly below, so they must be fresh first.
    parent_->updateWorld();
    localRotation_ = (parent_->worldRotation_.inverse() * q).normalized();
    localPosition_ = safeDivide(parent_->worldRotation_.inverse() * (p - parent_->worldPosition_), parent_->worldScale_);
  } else {
    localRotation_ = q.normalized();
    localPosition_ = p;
  }
  // The fields are written directly because the local setters would call markDirty and inform
  // observers.
  markDirtyUnheard();
}

void SceneObject::restoreLocalPose(const Vec3& localPosition, const Quat& localRotation) {
  localPosition_ = localPosition;
  localRotation_ = localRotation;
  worldDirty_ = false;  // so the whole subtree is marked again below
  markDirtyUnheard();
  refreshWorldBelow();
}

void SceneObject::updateWorld() const {
  if (!worldDirty_) return;
  if (parent_) {
    parent_->updateWorld();
    worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
    worldScale_ = Vec3::scale(parent_->worldScale_, localScale_);
    // A parent at x 10 with scale 2 and no rotation puts local x 3 at world x 16; setPosition runs
    // the same steps backwards.
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Vec3::scale(parent_->worldScale_, localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  worldDirty_ = false;
}

void SceneObject::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  markDirty();
}

void SceneObject::setLocalRotation(const Quat& q) {
  localRotation_ = q.normalized();
  markDirty();
}

void SceneObject::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markDirty();
}

Vec3 SceneObject::position() const {
  updateWorld();
  return worldPosition_;
}

Quat SceneObject::rotation() const {
  updateWorld();
  return worldRotation_;
}

Vec3 SceneObject::lossyScale() const {
  updateWorld();
  return worldScale_;
}

void SceneObject::setPosition(const Vec3& p) {
  if (!parent_) return setLocalPosition(p);
  parent_->updateWorld();
  setLocalPosition(safeDivide(parent_->worldRotation_.inverse() * (p - parent_->worldPosition_), parent_->worldScale_));
}

void SceneObject::setRotation(const Quat& q) {
  if (!parent_) return setLocalRotation(q);
  setLocalRotation(parent_->rotation().inverse() * q);
}

void SceneObject::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setRotation(q);
  setPosition(p);
}

Vec3 SceneObject::transformPoint(const Vec3& local) const {
  updateWorld();
  return worldPosition_ + worldRotation_ * Vec3::scale(worldScale_, local);
}

Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
  updateWorld();
  return safeDivide(worldRotation_.inverse() * (world - worldPosition_), worldScale_);
}

void SceneObject::translate(const Vec3& delta, bool inWorld) {
  // A local delta is turned by the object's rotation but not scaled, so its length stays in world
  // units.
  setPosition(position() + (inWorld ? delta : rotation() * delta));
}

void SceneObject::rotate(const Vec3& euler, bool inWorld) {
  if (inWorld)
    setRotation(Quat::euler(euler) * rotation());
  else
    setLocalRotation(localRotation_ * Quat::euler(euler));
}

void SceneObject::lookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // Squared length, so a target within about 0.00001 units leaves the rotation alone, having no
  // usable direction.
  if (d.sqrMagnitude() > 1e-10f) setRotation(Quat::lookRotation(d, up));
}

Component& SceneObject::attach(std::unique_ptr<Component> c) {
  // Taken before the move empties c; the component itself stays at the same address when the
  // vector grows.
  Component& ref = *c;
  c->object_ = this;
  components_.push_back(std::move(c));
  scene_->registerComponent(ref);
  return ref;
}

bool SceneObject::sendMessage(std::string_view name) {
  bool answered = false;
  // Walked by index because an operation may attach components, and growth of the vector would
  // invalidate iterators.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->enabled() || c->destroyed()) continue;
    // The call stands left of ||, so an earlier answer does not short-circuit the later
    // components.
    scene_->guarded([&] { answered = c->callOperation(name) || answered; });
  }
  return answered;
}
