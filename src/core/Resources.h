#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/scene/Ref.h"

class Scene;
class SceneObject;

// Templates registered by path ("Cars/Sedan", "sangue", ...). Instantiating one builds a
// fresh object tree with its designer values; live objects are never cloned.
class Resources {
 public:
  using Factory = std::function<SceneObject&(Scene&)>;

  static void add(const std::string& path, Factory factory);
  static bool has(const std::string& path);
  // Registered paths that start with prefix, sorted.
  static std::vector<std::string> pathsWithPrefix(const std::string& prefix);
  // Builds the template at pos and rot; hooks run once the whole tree is built. An
  // unknown path gives an empty handle and one line on stderr naming it.
  static Ref<SceneObject> instantiate(const std::string& path, Scene& scene, const Vec3& pos = Vec3::zero(),
                                      const Quat& rot = Quat::identity());
  static void clear();
};
