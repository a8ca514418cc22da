/*
 * Lets a component switch itself on and off, schedule delayed calls and run timed tasks. The calls
 * and tasks are stored in the scene's lists, each tagged with a Ref to its owner, which is how
 * they are found again.
 */
#include "core/scene/Component.h"

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

Scene& Component::scene() const { return object_->scene(); }

const std::string& Component::tag() const { return object_->tag(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before creation, or on an inactive object, only the flag changes and no hook runs here.
  if (!created_ || destroyed_ || !object_->activeInHierarchy()) return;
  Scene& s = scene();
  // activeNotified_ keeps the two hooks paired, so neither runs twice in a row.
  if (on && !activeNotified_) {
    s.markActive(*this);
    s.guarded([&] { onActivate(); });
  } else if (!on && activeNotified_) {
    s.markInactive(*this);
    s.guarded([&] { onDeactivate(); });
  }
}

void Component::invoke(const std::string& name, float delay, std::function<void()> fn) {
  Scene& s = scene();
  s.calls_.push_back({Ref<Component>(this), name, Time::time() + delay, s.nextCallSeq_++, std::move(fn)});
}

// The call keeps the name and runs the operation by it when due: a function holding the
// name would take memory at every call (a car's plate, a door's hand-over).
void Component::invoke(const std::string& name, float delay) { invoke(name, delay, nullptr); }

void Component::cancelInvoke(const std::string& name) {
  for (auto& c : scene().calls_)
    if (c.owner.get() == this && c.name == name) c.owner.reset();
}

void Component::cancelInvoke() {
  for (auto& c : scene().calls_)
    if (c.owner.get() == this) c.owner.reset();
}

bool Component::isInvoking(const std::string& name) const {
  for (auto& c : scene().calls_)
    if (c.owner.get() == this && c.name == name) return true;
  return false;
}

void Component::startTask(TimedTask task) {
  // On an inactive object the task is dropped, not postponed.
  if (destroyed_ || !object_->activeInHierarchy()) return;
  Scene& s = scene();
  task.start(Time::frameCount());
  // A task that finishes in its first run is never stored.
  if (!task.done()) s.tasks_.push_back({Ref<Component>(this), std::move(task)});
}

void Component::stopAllTasks() { scene().stopTasksOf(*this); }
