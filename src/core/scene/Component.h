#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/scene/Ref.h"
#include "core/time/TimedTask.h"

class SceneObject;
class Scene;
class CollisionShape;
struct Collision;
struct PointerEvent;

// The per-frame hooks a class overrides. A phase visits only the components whose class
// overrides its hook, so a component with nothing to do per frame costs nothing.
enum HookMask : std::uint8_t {
  NoHooks = 0,
  PhysicsStepHook = 1,
  FrameHook = 2,
  LateFrameHook = 4,
};

// Base of every behaviour. The runtime calls the hooks at the moments their names say;
// disabled components and those on inactive objects get no frame hooks.
class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Scene& scene() const;
  const std::string& tag() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and on an object active in the hierarchy (and not destroyed).
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }
  bool started() const { return started_; }
  // The per-frame hooks this component's class overrides (read from its type when added).
  std::uint8_t hooks() const { return hooks_; }
  long order() const { return order_; }  // creation order within the scene

  // Calls `fn` after `delay` seconds of game time under `name`. Survives deactivation;
  // ends with the object.
  void invoke(const std::string& name, float delay, std::function<void()> fn);
  // The same with the operation bound to `name` (see callOperation).
  void invoke(const std::string& name, float delay);
  void cancelInvoke(const std::string& name);
  void cancelInvoke();
  bool isInvoking(const std::string& name) const;

  // Runs the task at once up to its first wait, then in the task phase of later frames.
  void startTask(TimedTask task);
  void stopAllTasks();

  // Operations that content names: clip events, buttons, delayed calls by name.
  // Override to answer the names this class offers; returns false for unknown names.
  virtual bool callOperation(std::string_view name) { return false; }

  virtual void onCreate() {}
  virtual void onActivate() {}
  virtual void onDeactivate() {}
  virtual void onStart() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onLateFrame() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(CollisionShape& other) {}
  virtual void onTriggerStay(CollisionShape& other) {}
  virtual void onTriggerExit(CollisionShape& other) {}
  virtual void onCollision(const Collision& collision) {}
  virtual void onPress(const PointerEvent& e) {}
  virtual void onRelease(const PointerEvent& e) {}
  virtual void onDrag(const PointerEvent& e) {}

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool created_ = false;
  bool activeNotified_ = false;  // onActivate seen without a matching onDeactivate
  bool destroyed_ = false;
  long order_ = 0;               // creation order within the scene
  std::uint8_t hooks_ = NoHooks;
};

// A class keeps a hook of the base when naming it finds the base's own, public one; an
// override (public or not) is found in the class instead.
template <class T>
concept KeepsBaseFrame = requires {
  { &T::onFrame } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept KeepsBasePhysicsStep = requires {
  { &T::onPhysicsStep } -> std::same_as<void (Component::*)()>;
};
template <class T>
concept KeepsBaseLateFrame = requires {
  { &T::onLateFrame } -> std::same_as<void (Component::*)()>;
};

template <class T>
constexpr std::uint8_t hookMaskOf() {
  std::uint8_t m = NoHooks;
  if constexpr (!KeepsBasePhysicsStep<T>) m |= PhysicsStepHook;
  if constexpr (!KeepsBaseFrame<T>) m |= FrameHook;
  if constexpr (!KeepsBaseLateFrame<T>) m |= LateFrameHook;
  return m;
}
