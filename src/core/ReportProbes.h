#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Scene.h"

// Named values a run report shows ("player.life", "clock.hour"), each read by a probe
// that the subsystem owning the value registers. Dotted names nest in the report. The
// program's own fields are global; a component's belong to its scene: they show while
// that scene is the current one and go with it, so a scene built in stages behind the
// shown one neither replaces nor removes the shown one's fields.
class ReportProbes {
 public:
  using Probe = std::function<nlohmann::json()>;

  // Registers (or replaces) the probe of a field, globally or for the owner's scene.
  static void add(const std::string& field, Probe probe) { table(nullptr)[field] = std::move(probe); }
  static void add(const Component& owner, const std::string& field, Probe probe) {
    table(&owner.scene())[field] = std::move(probe);
  }
  static void remove(const std::string& field) { table(nullptr).erase(field); }
  static void remove(const Component& owner, const std::string& field) { table(&owner.scene()).erase(field); }
  static bool has(const std::string& field) { return find(field) != nullptr; }
  static void clear() { tables().clear(); }
  // The scene's fields go with it.
  static void forgetScene(const Scene& scene) { tables().erase(&scene); }

  // The field's value now; null when nothing probes it or its probe fails.
  static nlohmann::json read(const std::string& field) {
    const Probe* probe = find(field);
    if (!probe) return nullptr;
    try {
      return (*probe)();
    } catch (const std::exception&) {
      return nullptr;
    }
  }

  // A dotted path read through the probe of its longest registered prefix, then into the
  // value: "player.position.y" reads the "player.position" probe's "y". Null when none.
  static nlohmann::json lookup(const std::string& path) {
    std::string prefix = path;
    std::vector<std::string> rest;
    while (!prefix.empty()) {
      if (has(prefix)) return descend(read(prefix), rest);
      auto dot = prefix.rfind('.');
      if (dot == std::string::npos) break;
      rest.insert(rest.begin(), prefix.substr(dot + 1));
      prefix.resize(dot);
    }
    return nullptr;
  }

  // The global fields and the current scene's, in name order.
  static std::vector<std::string> fields() {
    std::map<std::string, bool> names;
    for (const Scene* s : {static_cast<const Scene*>(nullptr), static_cast<const Scene*>(Scene::current())})
      if (auto it = tables().find(s); it != tables().end())
        for (auto& [name, probe] : it->second) names[name] = true;
    std::vector<std::string> out;
    for (auto& [name, any] : names) out.push_back(name);
    return out;
  }

  // The way positions are written: {"x":..,"y":..,"z":..}, so a condition can name one axis.
  static nlohmann::json vec3(const Vec3& v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

 private:
  static nlohmann::json descend(nlohmann::json value, const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      if (!value.is_object() || !value.contains(k)) return nullptr;
      value = nlohmann::json(value[k]);
    }
    return value;
  }
  using Table = std::map<std::string, Probe>;
  // The current scene's probe of a field, else the global one.
  static const Probe* find(const std::string& field) {
    for (const Scene* s : {static_cast<const Scene*>(Scene::current()), static_cast<const Scene*>(nullptr)}) {
      auto t = tables().find(s);
      if (t == tables().end()) continue;
      if (auto it = t->second.find(field); it != t->second.end()) return &it->second;
    }
    return nullptr;
  }
  static Table& table(const Scene* scene) { return tables()[scene]; }
  static std::map<const Scene*, Table>& tables() {
    static std::map<const Scene*, Table> t;
    return t;
  }
};
