#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Scene;
struct TagEntry;

// An object of the scene hierarchy. Transforms are local to the parent; world values
// are cached and recomputed when something above changes.
class SceneObject : public Tracked {
 public:
  std::string name;

  const std::string& tag() const { return tag_; }
  // The scene indexes objects by tag, so finding by tag costs the matches only.
  void setTag(std::string tag);

  Scene& scene() const { return *scene_; }
  long id() const { return id_; }
  bool destroyed() const { return destroyed_; }

  bool activeSelf() const { return activeSelf_; }
  // The cached flag covers the ancestors' switches as well; a destroyed object reads inactive
  // whatever that flag holds.
  bool activeInHierarchy() const { return activeInHierarchy_ && !destroyed_; }
  void setActive(bool on);

  SceneObject* parent() const { return parent_; }
  // With keepWorldPose the local values are recomputed to hold the world pose; without it they
  // stay as they are and the object moves with its new parent. Null makes it a root.
  void setParent(SceneObject* newParent, bool keepWorldPose = true);
  std::size_t childCount() const { return children_.size(); }
  // Throws std::out_of_range past the last child.
  SceneObject& child(std::size_t index) const { return *children_.at(index); }
  const std::vector<SceneObject*>& children() const { return children_; }
  // A descendant by name, or by a path of names such as "Body/Head".
  SceneObject* find(std::string_view path) const;
  SceneObject& root();
  int siblingIndex() const;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Quat::euler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setEulerAngles(const Vec3& e) { setRotation(Quat::euler(e)); }
  void setPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(const Vec3& world) const { return rotation().inverse() * world; }
  void translate(const Vec3& delta, bool inWorld = false);
  void rotate(const Vec3& euler, bool inWorld = false);
  void lookAt(const Vec3& target, const Vec3& up = Vec3::up());
  // From now on the scene's observers hear each time this object's world pose changes.
  void reportMoves() { reportsMoves_ = true; }
  // For one picture only: the world pose it is drawn at, which the scene's observers do
  // not hear of; restoreLocalPose puts back the local pose it had, bit for bit.
  void setDrawnPose(const Vec3& p, const Quat& q);
  void restoreLocalPose(const Vec3& localPosition, const Quat& localRotation);

  template <class T, class... Args>
  T& add(Args&&... args);

  // First component of class T (or derived), or null.
  template <class T>
  T* get() const;
  template <class T>
  T* getInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getAllInChildren(bool includeInactive = false) const;
  // Starts at this object and climbs, looking on inactive objects too.
  template <class T>
  T* getInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the operation `name` on every enabled component; true if one answered.
  bool sendMessage(std::string_view name);

 private:
  friend class Scene;
  friend class Component;
  SceneObject(Scene& scene, long id) : scene_(&scene), id_(id) {}
  Component& attach(std::unique_ptr<Component> c);
  void markDirty();
  void markDirtyUnheard();
  void refreshWorldBelow() const;
  void updateWorld() const;
  void refreshActivation(bool notify);

  Scene* scene_;
  long id_;
  std::string tag_;
  TagEntry* tagEntry_ = nullptr;  // the scene's index entry for tag_, null when untagged
  bool activeSelf_ = true;
  // Own switch combined with the parent's cached flag; refreshActivation keeps it in step.
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool reportsMoves_ = false;
  SceneObject* parent_ = nullptr;
  // Not owned; the order here sets siblingIndex and the order of searches.
  std::vector<SceneObject*> children_;
  // Held by pointer, so a component's address stays put when the list grows.
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  // When this is set it is set on every descendant too, which lets markDirty stop early. Mutable,
  // as const readers refresh the cache.
  mutable bool worldDirty_ = true;
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Vec3 worldScale_{1, 1, 1};
};

template <class T, class... Args>
T& SceneObject::add(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  // T is known only here, so the hook mask is taken now, before attach registers the component
  // with the scene.
  static_cast<Component&>(*c).hooks_ = hookMaskOf<T>();
  return static_cast<T&>(attach(std::move(c)));
}

template <class T>
T* SceneObject::get() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
  return nullptr;
}

template <class T>
T* SceneObject::getInChildren(bool includeInactive) const {
  // An inactive object cuts off its whole subtree, as nothing below it can be active.
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = get<T>()) return t;
  for (SceneObject* c : children_)
    if (T* t = c->getInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getAllInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
  // Own components come first, then each child's subtree in turn: A with children B and C, B
  // holding D, gives A, B, D, C.
  for (SceneObject* ch : children_) {
    auto more = ch->getAllInChildren<T>(includeInactive);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

template <class T>
T* SceneObject::getInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* t = o->get<T>()) return t;
  return nullptr;
}
