/*
 * Keeps a table of scene builders and turns an entry into a scene, either at once or one stage per
 * call. A load at once puts its scene straight into the ready slot. A staged load waits in the
 * pending slot while advanceLoads runs its stages, then moves there with its record and render
 * environment. takeReadyScene empties the ready slot and gives the scene's ownership to the
 * caller. Each slot holds one load, so a newer one replaces the older.
 */
#include "core/SceneManager.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"

namespace {

// The render environment a scene's builder sets (fog, ambient, reflections, sky). A scene
// built in stages behind the shown one keeps its own until it takes over.
struct RenderEnvironment {
  bool fog;
  Rgba fogColor;
  FogMode fogMode;
  float fogDensity, fogStartDistance, fogEndDistance;
  Rgba ambientLight;
  float ambientIntensity, reflectionIntensity;
  MaterialRef skybox;

  static RenderEnvironment current() {
    using R = RenderSettings;
    return {R::fog,        R::fogColor,         R::fogMode,          R::fogDensity,          R::fogStartDistance,
            R::fogEndDistance, R::ambientLight, R::ambientIntensity, R::reflectionIntensity, R::skybox};
  }
  void apply() const {
    using R = RenderSettings;
    R::fog = fog;
    R::fogColor = fogColor;
    R::fogMode = fogMode;
    R::fogDensity = fogDensity;
    R::fogStartDistance = fogStartDistance;
    R::fogEndDistance = fogEndDistance;
    R::ambientLight = ambientLight;
    R::ambientIntensity = ambientIntensity;
    R::reflectionIntensity = reflectionIntensity;
    R::skybox = skybox;
  }
};

struct Entry {
  std::string name;
  std::vector<SceneManager::Stage> stages;
};

// The record is shared with the caller, who can go on polling it after this object is gone.
// nextStage is both the stage to run next and the number already run.
struct Pending {
  int index = -1;
  std::unique_ptr<Scene> scene;
  std::size_t nextStage = 0;
  std::shared_ptr<SceneLoad> record;
  std::optional<RenderEnvironment> environment;  // the new scene's, once a stage set it
};

// The function-local statics here are made on first use, so scenes can be registered during static
// initialization of other files.
std::map<int, Entry>& scenes() {
  static std::map<int, Entry> s;
  return s;
}

std::unique_ptr<Pending>& pending() {
  static std::unique_ptr<Pending> p;
  return p;
}

std::unique_ptr<Scene>& ready() {
  static std::unique_ptr<Scene> r;
  return r;
}

std::shared_ptr<SceneLoad>& readyRecord() {
  static std::shared_ptr<SceneLoad> r;
  return r;
}

std::optional<RenderEnvironment>& readyEnvironment() {
  static std::optional<RenderEnvironment> e;
  return e;
}

void runStage(Pending& p) {
  Entry& e = scenes().at(p.index);
  Scene* previous = Scene::current();
  Scene::setCurrent(p.scene.get());  // builders find their own scene as the current one
  {
    Scene::BuildScope scope(*p.scene);
    e.stages[p.nextStage](*p.scene);
  }
  // The shown scene becomes current again before control returns to the frame.
  Scene::setCurrent(previous);
  ++p.nextStage;
  // With four stages the record reads 0.225 after the first and 0.9 after the last; the rest is
  // left for the services and the take-over.
  p.record->progress = 0.9f * static_cast<float>(p.nextStage) / static_cast<float>(e.stages.size());
}

// One stage of a load behind the shown scene: the stage sees and sets the new scene's
// environment; the shown scene keeps its own.
void runStageBehind(Pending& p) {
  const RenderEnvironment shown = RenderEnvironment::current();
  // Before the first stage there is nothing to apply, so that stage starts from the shown scene's
  // values; later stages continue from what the one before left.
  if (p.environment) p.environment->apply();
  runStage(p);
  p.environment = RenderEnvironment::current();
  shown.apply();
}

}  // namespace

void SceneManager::registerScene(int index, const std::string& name, std::vector<Stage> stages) {
  // Registering an index again replaces its entry.
  scenes()[index] = Entry{name, std::move(stages)};
}

bool SceneManager::has(int index) { return scenes().count(index) > 0; }

int SceneManager::indexOf(const std::string& name) {
  // The map is ordered by index, so of two scenes with one name the lowest index wins.
  for (auto& [i, e] : scenes())
    if (e.name == name) return i;
  return -1;
}

int SceneManager::sceneCount() { return static_cast<int>(scenes().size()); }

// Runs all stages in one go, without swapping environments: what they set in RenderSettings is in
// force at once. The load record is a throwaway that runStage needs. An unknown index gives null.
std::unique_ptr<Scene> SceneManager::build(int index) {
  if (!has(index)) return nullptr;
  Pending p{index, std::make_unique<Scene>(scenes().at(index).name, index), 0, std::make_shared<SceneLoad>(), std::nullopt};
  while (p.nextStage < scenes().at(index).stages.size()) runStage(p);
  return std::move(p.scene);
}

void SceneManager::loadScene(int index) {
  if (!has(index)) {
    std::fprintf(stderr, "boulevard: there is no scene with index %d\n", index);
    return;
  }
  // An unfinished staged load is dropped; its record stays with the caller and never becomes done.
  pending().reset();
  ready() = build(index);
  readyRecord().reset();
  // An environment left by an earlier staged load would otherwise be applied at take-over, on top
  // of the one this build has just set.
  readyEnvironment().reset();
}

void SceneManager::loadScene(const std::string& name) {
  int index = indexOf(name);
  if (index < 0) {
    std::fprintf(stderr, "boulevard: there is no scene named \"%s\"\n", name.c_str());
    return;
  }
  loadScene(index);
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(int index) {
  auto record = std::make_shared<SceneLoad>();
  record->index = index;
  if (!has(index)) {
    std::fprintf(stderr, "boulevard: there is no scene with index %d\n", index);
    // The caller still gets a record, which stays at progress 0 and not done.
    return record;
  }
  pending() = std::make_unique<Pending>(Pending{index, std::make_unique<Scene>(scenes().at(index).name, index), 0, record, std::nullopt});
  return record;
}

void SceneManager::advanceLoads() {
  auto& p = pending();
  if (!p) return;
  runStageBehind(*p);
  if (p->nextStage >= scenes().at(p->index).stages.size()) {
    ready() = std::move(p->scene);
    readyRecord() = p->record;
    readyEnvironment() = p->environment;
    // Last, because the record and environment above are read from it.
    p.reset();
  }
}

Scene* SceneManager::readyScene() { return ready().get(); }

void SceneManager::noteServicesPrepared(float share) {
  // A share of 0.5 gives 0.945 and a full one 0.99. The max keeps the bar from falling back when a
  // smaller share is reported later.
  if (auto& r = readyRecord()) r->progress = std::max(r->progress, 0.9f + 0.09f * std::clamp(share, 0.0f, 1.0f));
}

std::unique_ptr<Scene> SceneManager::takeReadyScene() {
  if (!ready()) return nullptr;
  if (auto& e = readyEnvironment()) {
    e->apply();
    e.reset();
  }
  if (auto& r = readyRecord()) {
    r->progress = 1.0f;
    r->isDone = true;
    r.reset();
  }
  // The move leaves the slot null, so the next call returns null until another load finishes.
  return std::move(ready());
}

void SceneManager::clear() {
  pending().reset();
  ready().reset();
  readyRecord().reset();
  readyEnvironment().reset();
  scenes().clear();
}
