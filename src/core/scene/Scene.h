#pragma once
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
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

// Hears when an object of a watched tag becomes active or inactive (a destroy counts as
// inactive); see Scene::watchTag.
class TagWatcher {
 public:
  virtual ~TagWatcher() = default;
  virtual void tagActivityChanged(SceneObject& obj, bool active) = 0;
};

// The scene's index of one tag: every live object carrying it, in creation order.
struct TagEntry {
  std::vector<SceneObject*> members;
  std::vector<TagWatcher*> watchers;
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

  // Finds among active objects (and active, enabled components). Both cost the matches:
  // tags are indexed, and so is each class asked for (from its first look-up on).
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  SceneObject* findByName(std::string_view name) const;
  template <class T>
  T* findObjectOfType() const;
  template <class T>
  std::vector<T*> findObjectsOfType() const;
  // Calls fn(T&) for each of them, building no list.
  template <class T, class F>
  void forEachOfType(F&& fn) const;
  // The active object tagged "MainCamera" (kept until its tag, activation or life changes).
  SceneObject* mainCamera() const;

  // Tells w of every later activity change of objects tagged tag, until unwatchTag.
  void watchTag(const std::string& tag, TagWatcher* w);
  void unwatchTag(const std::string& tag, TagWatcher* w);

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
  // Physics-step, frame and late hooks called so far, for tests and benchmarks.
  long hookCalls() const { return hookCalls_; }
  // Runs fn as a hook invocation: a missing reference or bad index ends it quietly.
  template <class F>
  void guarded(F&& fn);

 private:
  friend class Component;
  friend class SceneObject;

  struct DelayedCall {
    Ref<Component> owner;
    std::string name;
    double due;
    long seq;
    std::function<void()> fn;
  };
  struct RunningTask {
    Ref<Component> owner;
    TimedTask task;
  };
  // The components a phase visits: overriding its hook, started, active and enabled, in
  // creation order. Joining or leaving during the phase keeps the walk's place, so a
  // component ahead of it that comes on is still visited this phase.
  // Every component of one class (or derived), in creation order.
  struct TypeEntry {
    bool (*is)(const Component*);
    std::vector<Component*> members;
  };
  template <class T>
  static bool isA(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }
  const std::vector<Component*>& componentsOfType(std::type_index type, bool (*is)(const Component*)) const;

  struct HookList {
    std::vector<Component*> items;
    std::ptrdiff_t cursor = 0;  // the walk's place while running
    bool running = false;
    void insert(Component* c);
    void erase(Component* c);
  };

  void registerComponent(Component& c);
  void markActive(Component& c);
  void markInactive(Component& c);
  void joinHooks(Component& c);
  void leaveHooks(Component& c);
  void retag(SceneObject& obj, std::string tag);
  void tagActivityChanged(SceneObject& obj, bool active);
  void unindexTag(SceneObject& obj);
  void takeDueCalls(double now);
  void forgetIgnoredPairs();
  void notifyCreated(Component& c);
  void notifyActivation(SceneObject& obj, bool active);
  void stopTasksOf(const SceneObject& obj);
  void stopTasksOf(const Component& c);
  void markDestroyed(SceneObject& obj);
  void retire(Component& c);
  template <class Hook>
  void runHook(HookList& list, Hook hook);

  std::string name_;
  int buildIndex_;
  long nextObjectId_ = 1;
  long nextComponentOrder_ = 1;
  long nextCallSeq_ = 1;
  std::size_t liveObjects_ = 0;
  int buildDepth_ = 0;
  long endedInvocations_ = 0;
  long hookCalls_ = 0;
  bool pendingRemoval_ = false;
  bool tearingDown_ = false;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;
  std::vector<Component*> pendingCreate_;
  std::vector<Component*> startQueue_;  // activated but not yet started
  std::vector<DelayedCall> calls_;
  std::vector<RunningTask> tasks_;
  std::vector<SceneObserver*> observers_;
  std::vector<DelayedCall> dueCalls_;  // scratch of the delayed-call phase
  std::vector<Component*> startBatch_;  // scratch of the start phase
  std::vector<SceneObject*> trimmed_;    // live objects that lost a component or child this frame
  std::vector<Component*> goneComponents_;  // destroyed this frame, memory not yet gone
  static constexpr long NoneGone = std::numeric_limits<long>::max();
  long firstGoneObject_ = NoneGone;          // id of the earliest object destroyed this frame
  mutable std::unordered_map<std::type_index, TypeEntry> types_;
  HookList physicsHooks_, frameHooks_, lateHooks_;
  std::map<std::string, TagEntry, std::less<>> tags_;
  TagEntry* mainCameraTag_ = nullptr;
  mutable SceneObject* mainCamera_ = nullptr;
  mutable bool mainCameraKnown_ = false;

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
  for (Component* c : componentsOfType(typeid(T), &isA<T>))
    if (c->isActiveAndEnabled()) return static_cast<T*>(c);
  return nullptr;
}

template <class T, class F>
void Scene::forEachOfType(F&& fn) const {
  for (Component* c : componentsOfType(typeid(T), &isA<T>))
    if (c->isActiveAndEnabled()) fn(*static_cast<T*>(c));
}

template <class T>
std::vector<T*> Scene::findObjectsOfType() const {
  std::vector<T*> out;
  for (Component* c : componentsOfType(typeid(T), &isA<T>))
    if (c->isActiveAndEnabled()) out.push_back(static_cast<T*>(c));
  return out;
}
