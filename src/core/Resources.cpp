/*
 * Keeps a map from path to factory, and makes an object tree by running the factory inside a build
 * scope and then placing its root.
 */
#include "core/Resources.h"

#include <cstdio>
#include <map>
#include <set>

#include "core/scene/Scene.h"

namespace {

// Made on first use, so templates can be registered during static initialisation.
std::map<std::string, Resources::Factory>& registry() {
  static std::map<std::string, Resources::Factory> r;
  return r;
}

}  // namespace

void Resources::add(const std::string& path, Factory factory) { registry()[path] = std::move(factory); }

bool Resources::has(const std::string& path) { return registry().count(path) > 0; }

std::vector<std::string> Resources::pathsWithPrefix(const std::string& prefix) {
  std::vector<std::string> out;
  // The map's order makes the result sorted; an empty prefix matches every path.
  for (auto& [path, f] : registry())
    if (path.rfind(prefix, 0) == 0) out.push_back(path);
  return out;
}

Ref<SceneObject> Resources::instantiate(const std::string& path, Scene& scene, const Vec3& pos, const Quat& rot) {
  auto it = registry().find(path);
  if (it == registry().end()) {
    static std::set<std::string> reported;
    if (reported.insert(path).second)
      std::fprintf(stderr, "boulevard: no template is registered at \"%s\"; nothing was made\n", path.c_str());
    return {};
  }
  // Stays open until the return, so the root is already at pos when the scope closes.
  Scene::BuildScope scope(scene);
  SceneObject& root = it->second(scene);
  root.setPositionAndRotation(pos, rot);
  return Ref<SceneObject>(root);
}

void Resources::clear() { registry().clear(); }
