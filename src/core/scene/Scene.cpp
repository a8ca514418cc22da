#include "core/scene/Scene.h"

#include <algorithm>

#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/time/Time.h"

namespace {

bool earlierComponent(const Component* a, long order) { return a->order() < order; }
bool earlierObject(const SceneObject* a, long id) { return a->id() < id; }

}  // namespace

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {
  // The entry's address is kept for mainCamera and tagActivityChanged, so entries of tags_ must
  // not move or be erased.
  mainCameraTag_ = &tags_["MainCamera"];
  if (!current_) current_ = this;
}

Scene::~Scene() {
  // A scene going away tells its components as a destroy would (probes and registrations
  // come off in onDestroy), while every object is still there to be read.
  tearingDown_ = true;
  // Walks by index because a farewell hook may add components and make the vector reallocate.
  for (std::size_t i = 0; i < components_.size(); ++i) retire(*components_[i]);
  tasks_.clear();
  calls_.clear();
  for (Component* c : components_) {
    for (SceneObserver* o : observers_) o->componentRemoved(*c);
  }
  // Must come before objects_ is cleared: the objects own the components that this casts and
  // reads.
  forgetIgnoredPairs();
  components_.clear();
  objects_.clear();
  ReportProbes::forgetScene(*this);
  DebugCommands::forgetScene(*this);
  if (current_ == this) current_ = nullptr;
}

// The physics facade's ignore-pairs of this scene's colliders go with it (the physics
// service has usually let go of the scene before, so it does not hear of them).
void Scene::forgetIgnoredPairs() {
  if (!Physics::anyIgnores()) return;
  for (Component* c : components_)
    if (auto* s = dynamic_cast<CollisionShape*>(c)) Physics::forgetShape(*s);
}

SceneObject& Scene::create(std::string name, SceneObject* parent) {
  // Ids only rise, so objects_ stays sorted by id, which flushDestroyed relies on for its search.
  objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject(*this, nextObjectId_++)));
  SceneObject& obj = *objects_.back();
  obj.name = std::move(name);
  ++liveObjects_;
  if (parent) obj.setParent(parent, false);
  return obj;
}

std::vector<SceneObject*> Scene::roots() const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (!o->parent_ && !o->destroyed_) out.push_back(o.get());
  return out;
}

void Scene::registerComponent(Component& c) {
  // Rising order numbers keep components_ and the type lists sorted by simple appending.
  c.order_ = nextComponentOrder_++;
  components_.push_back(&c);
  // Type lists that were already asked for are kept up to date here; others are filled on their
  // first request.
  for (auto& [type, entry] : types_)
    if (entry.is(&c)) entry.members.push_back(&c);
  for (SceneObserver* o : observers_) o->componentAdded(c);
  // Inside a build scope onCreate waits until the outermost scope closes, so it can see the whole
  // finished structure.
  if (buildDepth_ > 0)
    pendingCreate_.push_back(&c);
  else
    notifyCreated(c);
}

void Scene::notifyCreated(Component& c) {
  if (c.destroyed_ || c.created_) return;
  c.created_ = true;
  guarded([&] { c.onCreate(); });
  // Checked after onCreate, which may have disabled or destroyed the component, or toggled it so
  // that onActivate was already sent.
  if (c.isActiveAndEnabled() && !c.activeNotified_) {
    markActive(c);
    guarded([&] { c.onActivate(); });
  }
}

void Scene::markActive(Component& c) {
  c.activeNotified_ = true;
  // A component that has not started waits for runStarts; one that started earlier goes straight
  // back to its hook lists.
  if (!c.started_)
    startQueue_.push_back(&c);
  else
    joinHooks(c);
}

void Scene::markInactive(Component& c) {
  c.activeNotified_ = false;
  leaveHooks(c);
}

void Scene::joinHooks(Component& c) {
  if (c.hooks_ & PhysicsStepHook) physicsHooks_.insert(&c);
  if (c.hooks_ & FrameHook) frameHooks_.insert(&c);
  if (c.hooks_ & LateFrameHook) lateHooks_.insert(&c);
}

void Scene::leaveHooks(Component& c) {
  // A component that has not started is in no hook list. During teardown the lists are left alone,
  // as no phase will walk them again.
  if (tearingDown_ || !c.started_) return;
  if (c.hooks_ & PhysicsStepHook) physicsHooks_.erase(&c);
  if (c.hooks_ & FrameHook) frameHooks_.erase(&c);
  if (c.hooks_ & LateFrameHook) lateHooks_.erase(&c);
}

void Scene::HookList::insert(Component* c) {
  auto at = items.end();
  // Appending is the usual case; the search is needed only when an older component comes back.
  if (!items.empty() && items.back()->order() >= c->order())
    at = std::lower_bound(items.begin(), items.end(), c->order(), earlierComponent);
  if (at != items.end() && *at == c) return;
  const std::ptrdiff_t pos = at - items.begin();
  items.insert(at, c);
  // With the walk at 3 and an insert at 1, the running component shifts to 4, so the cursor
  // follows; otherwise it would run twice.
  if (running && pos <= cursor) ++cursor;  // joined behind the walk: keep its place
}

void Scene::HookList::erase(Component* c) {
  auto at = std::lower_bound(items.begin(), items.end(), c->order(), earlierComponent);
  if (at == items.end() || *at != c) return;
  const std::ptrdiff_t pos = at - items.begin();
  items.erase(at);
  // With the walk at 3 and item 3 erased, the next one slides into 3. The cursor steps back to 2
  // and the loop's increment lands on 3, so none is skipped.
  if (running && pos <= cursor) --cursor;  // the walk goes on with the one after it
}

Scene::BuildScope::BuildScope(Scene& s) : scene_(s) { ++scene_.buildDepth_; }

Scene::BuildScope::~BuildScope() {
  // Only the outermost scope delivers the hooks; inner ones just lower the count.
  if (--scene_.buildDepth_ > 0) return;
  std::vector<Component*> pending;
  // Swapped out first, because an onCreate below may open a scope of its own and fill
  // pendingCreate_ again.
  pending.swap(scene_.pendingCreate_);
  for (Component* c : pending) {
    if (c->destroyed_ || c->created_) continue;
    c->created_ = true;
    scene_.guarded([&] { c->onCreate(); });
  }
  // A second pass, so every onCreate of the batch has run before the first onActivate. Components
  // destroyed meanwhile are still allocated and fail the check.
  for (Component* c : pending) {
    if (c->isActiveAndEnabled() && !c->activeNotified_) {
      scene_.markActive(*c);
      scene_.guarded([&] { c->onActivate(); });
    }
  }
}

void Scene::notifyActivation(SceneObject& obj, bool active) {
  auto& comps = obj.components_;
  // An index is used because a hook may add a component to this object and move the vector's
  // storage.
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->created_ || c->destroyed_) continue;
    if (active && c->enabled_ && !c->activeNotified_) {
      markActive(*c);
      guarded([&] { c->onActivate(); });
    } else if (!active && c->activeNotified_) {
      markInactive(*c);
      guarded([&] { c->onDeactivate(); });
    }
  }
  // Tasks end with deactivation, while delayed calls stay in calls_ and still come due.
  if (!active) stopTasksOf(obj);
}

void Scene::stopTasksOf(const SceneObject& obj) {
  // Entries are emptied rather than erased, since this can be called from a task that
  // runDelayedCallsAndTasks is resuming out of the same list.
  for (auto& t : tasks_)
    if (Component* c = t.owner.get(); c && &c->object() == &obj) t.owner.reset();
}

void Scene::stopTasksOf(const Component& comp) {
  for (auto& t : tasks_)
    if (t.owner.get() == &comp) t.owner.reset();
}

void Scene::retire(Component& c) {
  if (c.destroyed_) return;
  // Farewell hooks run before the component is marked dead, so handles to it still work inside
  // them. One that never got onCreate gets no onDestroy.
  if (c.activeNotified_) {
    markInactive(c);
    guarded([&] { c.onDeactivate(); });
  }
  if (c.created_) guarded([&] { c.onDestroy(); });
  c.destroyed_ = true;
  c.markDead();
  stopTasksOf(c);
  // In teardown the destructor tells the observers itself, so nothing is queued for
  // flushDestroyed.
  if (!tearingDown_) goneComponents_.push_back(&c);
  pendingRemoval_ = true;
}

void Scene::markDestroyed(SceneObject& obj) {
  if (obj.destroyed_) return;
  // Children go first, then the object's own components, then the object, so a child's onDestroy
  // still finds its parent alive.
  for (std::size_t i = 0; i < obj.children_.size(); ++i) markDestroyed(*obj.children_[i]);
  for (std::size_t i = 0; i < obj.components_.size(); ++i) retire(*obj.components_[i]);
  obj.destroyed_ = true;
  obj.markDead();
  unindexTag(obj);
  // Remembers the lowest id gone, so flushDestroyed can skip the older objects before it.
  firstGoneObject_ = std::min(firstGoneObject_, obj.id_);
  --liveObjects_;
}

void Scene::destroy(SceneObject& obj) {
  // Only the top object's parent needs trimming; descendants are freed along with the parents that
  // list them.
  if (obj.parent_ && !obj.destroyed_) trimmed_.push_back(obj.parent_);
  markDestroyed(obj);
  pendingRemoval_ = true;
}

void Scene::destroy(Component& c) {
  if (!c.destroyed_) trimmed_.push_back(c.object_);
  retire(c);
}

void Scene::destroyAfter(SceneObject& obj, float seconds) {
  // Kept by the object's first component when it has one, so the call ends with it.
  Ref<SceneObject> target(obj);
  // A bare component is added to an object without one, because a delayed call needs an owner.
  // Cancelling that owner's calls also cancels the destruction.
  if (obj.components_.empty()) {
    obj.add<Component>();
  }
  obj.components_.front()->invoke("Destroy", seconds, [this, target] {
    if (target) destroy(*target);
  });
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
  auto it = tags_.find(tag);
  if (it == tags_.end()) return nullptr;
  // Members are sorted by id, so the earliest created active object wins.
  for (SceneObject* o : it->second.members)
    if (o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  auto it = tags_.find(tag);
  if (it == tags_.end()) return out;
  for (SceneObject* o : it->second.members)
    if (o->activeInHierarchy()) out.push_back(o);
  return out;
}

void Scene::retag(SceneObject& obj, std::string tag) {
  // The old entry is left before the tag changes, so its watchers hear of the departure first. An
  // empty tag is not indexed.
  unindexTag(obj);
  obj.tag_ = std::move(tag);
  if (obj.tag_.empty()) return;
  TagEntry& e = tags_[obj.tag_];
  auto& m = e.members;
  // A newly made object has the highest id and is appended; an older one that is tagged later is
  // placed by search.
  auto at = m.empty() || m.back()->id() < obj.id() ? m.end() : std::lower_bound(m.begin(), m.end(), obj.id(), earlierObject);
  m.insert(at, &obj);
  obj.tagEntry_ = &e;
  if (obj.activeInHierarchy()) tagActivityChanged(obj, true);
}

void Scene::unindexTag(SceneObject& obj) {
  TagEntry* e = obj.tagEntry_;
  if (!e) return;
  auto& m = e->members;
  auto at = std::lower_bound(m.begin(), m.end(), obj.id(), earlierObject);
  if (at != m.end() && *at == &obj) m.erase(at);
  // Watchers are told while tagEntry_ is still set, because tagActivityChanged finds them through
  // it.
  if (obj.activeInHierarchy_) tagActivityChanged(obj, false);
  obj.tagEntry_ = nullptr;
}

void Scene::tagActivityChanged(SceneObject& obj, bool active) {
  TagEntry* e = obj.tagEntry_;
  // Drops the cached camera; the next mainCamera call searches again. The object must have a tag
  // entry when this is called.
  if (e == mainCameraTag_) mainCameraKnown_ = false;
  for (std::size_t i = 0; i < e->watchers.size(); ++i) e->watchers[i]->tagActivityChanged(obj, active);
}

void Scene::watchTag(const std::string& tag, TagWatcher* w) {
  // Creates the entry even when no object has the tag yet, so the watcher hears of the first one.
  if (!tag.empty()) tags_[tag].watchers.push_back(w);
}

void Scene::unwatchTag(const std::string& tag, TagWatcher* w) {
  auto it = tags_.find(tag);
  if (it != tags_.end()) std::erase(it->second.watchers, w);
}

SceneObject* Scene::findByName(std::string_view name) const {
  // Goes through all objects in creation order and gives the first active match, so its cost grows
  // with the scene.
  for (auto& o : objects_)
    if (o->name == name && o->activeInHierarchy()) return o.get();
  return nullptr;
}

SceneObject* Scene::mainCamera() const {
  // The separate flag lets "no active main camera" be cached too, as null.
  if (!mainCameraKnown_) {
    mainCamera_ = nullptr;
    for (SceneObject* o : mainCameraTag_->members)
      if (o->activeInHierarchy()) {
        mainCamera_ = o;
        break;
      }
    mainCameraKnown_ = true;
  }
  return mainCamera_;
}

const std::vector<Component*>& Scene::componentsOfType(std::type_index type, bool (*is)(const Component*)) const {
  auto it = types_.find(type);
  if (it != types_.end()) return it->second.members;
  // The first request scans the scene and stores the test, which registerComponent then applies to
  // newcomers. Destroyed components stay in the list until flushDestroyed.
  TypeEntry& e = types_[type];
  e.is = is;
  for (Component* c : components_)
    if (is(c)) e.members.push_back(c);
  return e.members;
}

void Scene::addObserver(SceneObserver* o) {
  observers_.push_back(o);
  // An observer that comes late is told of the existing components as if they had just been added.
  for (Component* c : components_)
    if (!c->destroyed_) o->componentAdded(*c);
}

void Scene::removeObserver(SceneObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

template <class Hook>
void Scene::runHook(HookList& list, Hook hook) {
  // Components made during the phase are not in the list: they wait for their start.
  auto& items = list.items;
  std::ptrdiff_t& i = list.cursor;
  list.running = true;
  i = 0;
  long calls = 0;
  // The try sits outside the loop so the loop itself stays tight; a fault ends only the
  // invocation that raised it and the loop goes on with the next component. The hook is a
  // pointer to the member: a call through a lambda let the compiler test each component's
  // hook against the empty base one before calling it, which cost a sixth of the frame.
  while (i < static_cast<std::ptrdiff_t>(items.size())) {
    try {
      for (; i < static_cast<std::ptrdiff_t>(items.size()); ++i, ++calls) (items[static_cast<std::size_t>(i)]->*hook)();
    } catch (const MissingReference&) {
      ++endedInvocations_;
      ++i;
      ++calls;
    } catch (const std::out_of_range&) {
      ++endedInvocations_;
      ++i;
      ++calls;
    }
  }
  hookCalls_ += calls;
  list.running = false;
}

void Scene::runStarts() {
  if (startQueue_.empty()) return;
  // Swapped with a scratch list so both keep their room: a steady frame allocates nothing.
  std::vector<Component*>& queue = startBatch_;
  queue.clear();
  // Components activated by an onStart below land in the emptied startQueue_ and wait for the next
  // runStarts.
  queue.swap(startQueue_);
  std::sort(queue.begin(), queue.end(), [](Component* a, Component* b) { return a->order_ < b->order_; });
  for (Component* c : queue) {
    // A component switched off and on before its start is queued twice; the started_ test skips
    // the second entry.
    if (c->started_ || !c->activeNotified_) continue;  // left again before its start: queued anew on return
    c->started_ = true;
    // Joined before onStart, so that if onStart disables the component, leaveHooks finds it and
    // takes it off again.
    joinHooks(*c);
    guarded([&] { c->onStart(); });
  }
  queue.clear();
}

void Scene::runPhysicsHooks() {
  runHook(physicsHooks_, &Component::onPhysicsStep);
}

void Scene::runFrameHooks() {
  runHook(frameHooks_, &Component::onFrame);
}

void Scene::runLateHooks() {
  runHook(lateHooks_, &Component::onLateFrame);
}

// Moves the due calls into the phase's scratch list and drops cancelled ones, keeping
// the rest in order (in place, so a steady frame allocates nothing).
void Scene::takeDueCalls(double now) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    DelayedCall& c = calls_[i];
    // An empty owner means the call was cancelled or its component destroyed; not counting it as
    // kept drops it.
    if (!c.owner) continue;
    // The small tolerance lets a call run in the frame that reaches its time despite rounding.
    if (c.due > now + 1e-6f) {
      if (kept != i) calls_[kept] = std::move(c);
      ++kept;
    } else {
      dueCalls_.push_back(std::move(c));
    }
  }
  calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(kept), calls_.end());
}

void Scene::runDelayedCallsAndTasks() {
  const double now = Time::time();
  if (!calls_.empty()) takeDueCalls(now);
  if (!dueCalls_.empty()) {
    // Due order, then the order they were asked for (seq is unique, so a plain sort is stable).
    std::sort(dueCalls_.begin(), dueCalls_.end(), [](const DelayedCall& a, const DelayedCall& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& call : dueCalls_) {
      if (!call.owner) continue;
      if (call.fn)
        guarded(call.fn);
      else  // bound by name
        guarded([&call] { call.owner->callOperation(call.name); });
    }
    dueCalls_.clear();
  }

  const long frame = Time::frameCount();
  const std::size_t n = tasks_.size();  // tasks started now already ran their first slice
  for (std::size_t i = 0; i < n; ++i) {
    if (!tasks_[i].owner) continue;
    TimedTask::Handle h = tasks_[i].task.handle();
    if (!h || h.done()) continue;
    auto& p = h.promise();
    if (frame > p.suspendFrame && now + 1e-6f >= p.wakeTime) h.resume();
  }
  std::erase_if(tasks_, [](const RunningTask& t) { return !t.owner || t.task.done(); });
}

void Scene::flushDestroyed() {
  if (!pendingRemoval_) return;
  pendingRemoval_ = false;
  std::erase_if(tasks_, [](const RunningTask& t) { return !t.owner; });
  // The queue holds raw pointers, so dead components must leave it before their memory is freed
  // below.
  std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
  // Services hear of the gone components in creation order, as they were made.
  std::sort(goneComponents_.begin(), goneComponents_.end(),
            [](Component* a, Component* b) { return a->order_ < b->order_; });
  for (Component* c : goneComponents_)
    for (SceneObserver* o : observers_) o->componentRemoved(*c);
  // The lists are in creation order: only their part from the first gone one on is walked,
  // which is short when what goes was made late (pooled effects, spawned copies).
  if (!goneComponents_.empty()) {
    // With orders 1, 2, 5, 7, 9 and 7 the first gone, the search starts the removal at 7 and
    // leaves the first three untouched.
    const long first = goneComponents_.front()->order_;
    auto dead = [](Component* c) { return c->destroyed_; };
    auto tail = [first](std::vector<Component*>& v) {
      return std::lower_bound(v.begin(), v.end(), first, earlierComponent);
    };
    components_.erase(std::remove_if(tail(components_), components_.end(), dead), components_.end());
    for (auto& [type, entry] : types_)
      entry.members.erase(std::remove_if(tail(entry.members), entry.members.end(), dead), entry.members.end());
  }
  goneComponents_.clear();
  // Only the objects that lost a component or a child need trimming.
  for (SceneObject* obj : trimmed_) {
    // A destroyed object is freed whole further down, so trimming it would be wasted work.
    if (obj->destroyed_) continue;
    // This frees the components, so it must follow the observer calls and the clean-up of the raw
    // pointer lists.
    std::erase_if(obj->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    std::erase_if(obj->children_, [](SceneObject* ch) { return ch->destroyed_; });
  }
  // Emptied before objects are freed, since it holds raw pointers to them.
  trimmed_.clear();
  if (firstGoneObject_ != NoneGone) {
    // objects_ is sorted by id, so everything before the lowest gone id can be skipped.
    auto from = std::lower_bound(objects_.begin(), objects_.end(), firstGoneObject_,
                                 [](const std::unique_ptr<SceneObject>& o, long id) { return o->id() < id; });
    objects_.erase(std::remove_if(from, objects_.end(), [](const std::unique_ptr<SceneObject>& o) { return o->destroyed_; }),
                   objects_.end());
    firstGoneObject_ = NoneGone;
  }
}
