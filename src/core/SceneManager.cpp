#include "core/SceneManager.h"

#include <cstdio>
#include <map>

#include "core/scene/Scene.h"

namespace {

struct Entry {
  std::string name;
  std::vector<SceneManager::Stage> stages;
};

struct Pending {
  int index = -1;
  std::unique_ptr<Scene> scene;
  std::size_t nextStage = 0;
  std::shared_ptr<SceneLoad> record;
};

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

void runStage(Pending& p) {
  Entry& e = scenes().at(p.index);
  Scene* previous = Scene::current();
  Scene::setCurrent(p.scene.get());  // builders find their own scene as the current one
  {
    Scene::BuildScope scope(*p.scene);
    e.stages[p.nextStage](*p.scene);
  }
  Scene::setCurrent(previous);
  ++p.nextStage;
  p.record->progress = 0.9f * static_cast<float>(p.nextStage) / static_cast<float>(e.stages.size());
}

}  // namespace

void SceneManager::registerScene(int index, const std::string& name, std::vector<Stage> stages) {
  scenes()[index] = Entry{name, std::move(stages)};
}

bool SceneManager::has(int index) { return scenes().count(index) > 0; }

int SceneManager::indexOf(const std::string& name) {
  for (auto& [i, e] : scenes())
    if (e.name == name) return i;
  return -1;
}

int SceneManager::sceneCount() { return static_cast<int>(scenes().size()); }

std::unique_ptr<Scene> SceneManager::build(int index) {
  if (!has(index)) return nullptr;
  Pending p{index, std::make_unique<Scene>(scenes().at(index).name, index), 0, std::make_shared<SceneLoad>()};
  while (p.nextStage < scenes().at(index).stages.size()) runStage(p);
  return std::move(p.scene);
}

void SceneManager::loadScene(int index) {
  if (!has(index)) {
    std::fprintf(stderr, "boulevard: there is no scene with index %d\n", index);
    return;
  }
  pending().reset();
  ready() = build(index);
  readyRecord().reset();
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
    return record;
  }
  pending() = std::make_unique<Pending>(Pending{index, std::make_unique<Scene>(scenes().at(index).name, index), 0, record});
  return record;
}

void SceneManager::advanceLoads() {
  auto& p = pending();
  if (!p) return;
  runStage(*p);
  if (p->nextStage >= scenes().at(p->index).stages.size()) {
    ready() = std::move(p->scene);
    readyRecord() = p->record;
    p.reset();
  }
}

std::unique_ptr<Scene> SceneManager::takeReadyScene() {
  if (!ready()) return nullptr;
  if (auto& r = readyRecord()) {
    r->progress = 1.0f;
    r->isDone = true;
    r.reset();
  }
  return std::move(ready());
}

void SceneManager::clear() {
  pending().reset();
  ready().reset();
  readyRecord().reset();
  scenes().clear();
}
