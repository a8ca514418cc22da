#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/scene/Component.h"
#include "core/scene/SceneObject.h"
#include "core/time/TimedTask.h"

// Services that keep engine state beside the scene's plain data hear of components
// coming and going through this.
class SceneObserver {
 public:
  virtual ~SceneObserver() = default;
  virtual void componentAdded(Component& c) {}
  virtual void componentRemoved(Component& c) {}
  // The world pose of an object that reports its moves changed (it or something above moved).
  virtual void objectMoved(SceneObject& o) {}
};

// Owns the objects of one loaded scene, runs their hooks in creation order, and keeps
// their delayed calls and timed tasks.
class Scene {
 public:
  explicit Scene(std::string name = "", int buildIndex = -1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  // The scene the runtime is running (the newest one made when no runtime runs).
  static Scene* current() { return current_; }
  static void setCurrent(Scene* s) { current_ = s; }

  SceneObject& create(std::string name, SceneObject* parent = nullptr);
  // Handles empty at once; the memory goes at the end of the frame.
  void destroy(SceneObject& obj);
  void destroy(Component& c);
  void destroyAfter(SceneObject& obj, float seconds);

  // Finds among active objects (and active, enabled components).
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  SceneObject* findByName(std::string_view name) const;
  template <class T>
  T* findObjectOfType() const;
  template <class T>
  std::vector<T*> findObjectsOfType() const;
  // The active object tagged "MainCamera".
  SceneObject* mainCamera() const;

  std::size_t liveObjectCount() const { return liveObjects_; }
  const std::vector<Component*>& components() const { return components_; }
  std::vector<SceneObject*> roots() const;

  // While a scope is open, onCreate and onActivate wait, so builders can set designer
  // values first. Scopes nest; the outermost one fires the hooks in creation order.
  class BuildScope {
   public:
    explicit BuildScope(Scene& s);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Scene& scene_;
  };
  bool building() const { return buildDepth_ > 0; }

  // The frame's phases, called by the runtime in order.
  void runStarts();
  void runPhysicsHooks();
  void runFrameHooks();
  void runDelayedCallsAndTasks();
  void runLateHooks();
  void flushDestroyed();

  void addObserver(SceneObserver* o);
  void removeObserver(SceneObserver* o);

  // Invocations that ended early on a missing reference or a bad index, for tests.
  long endedInvocations() const { return endedInvocations_; }
  // Runs fn as a hook invocation: a missing reference or bad index ends it quietly.
  template <class F>
  void guarded(F&& fn);

 private:
  friend class Component;
  friend class SceneObject;

  struct DelayedCall {
    Ref<Component> owner;
    std::string name;
    float due;
    long seq;
    std::function<void()> fn;
  };
  struct RunningTask {
    Ref<Component> owner;
    TimedTask task;
  };

  void registerComponent(Component& c);
  void markActive(Component& c);
  void notifyCreated(Component& c);
  void notifyActivation(SceneObject& obj, bool active);
  void stopTasksOf(const SceneObject& obj);
  void stopTasksOf(const Component& c);
  void markDestroyed(SceneObject& obj);
  void retire(Component& c);
  template <class Hook>
  void runHook(Hook hook);

  std::string name_;
  int buildIndex_;
  long nextObjectId_ = 1;
  long nextComponentOrder_ = 1;
  long nextCallSeq_ = 1;
  std::size_t liveObjects_ = 0;
  int buildDepth_ = 0;
  long endedInvocations_ = 0;
  bool pendingRemoval_ = false;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;
  std::vector<Component*> pendingCreate_;
  std::vector<Component*> startQueue_;  // activated but not yet started
  std::vector<DelayedCall> calls_;
  std::vector<RunningTask> tasks_;
  std::vector<SceneObserver*> observers_;
  std::vector<std::unique_ptr<Component>> retiredComponents_;

  static inline Scene* current_ = nullptr;
};

template <class F>
void Scene::guarded(F&& fn) {
  try {
    fn();
  } catch (const MissingReference&) {
    ++endedInvocations_;
  } catch (const std::out_of_range&) {
    ++endedInvocations_;
  }
}

template <class T>
T* Scene::findObjectOfType() const {
  for (Component* c : components_)
    if (auto* t = dynamic_cast<T*>(c); t && c->isActiveAndEnabled()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Scene::findObjectsOfType() const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (auto* t = dynamic_cast<T*>(c); t && c->isActiveAndEnabled()) out.push_back(t);
  return out;
}
