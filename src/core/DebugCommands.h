#pragma once
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Scene.h"

// Commands a scripted run uses to set up a case ("placePlayer", "setHour", "startRain",
// "damagePlayer"), registered by the subsystems that can carry them out. A command gets
// its arguments as a JSON object and returns an empty string when it worked, else why not.
// As with ReportProbes, a component's commands belong to its scene and go with it.
class DebugCommands {
 public:
  using Command = std::function<std::string(const nlohmann::json& args)>;

  static void add(const std::string& name, Command command) { table(nullptr)[name] = std::move(command); }
  static void add(const Component& owner, const std::string& name, Command command) {
    table(&owner.scene())[name] = std::move(command);
  }
  static void remove(const std::string& name) { table(nullptr).erase(name); }
  static void remove(const Component& owner, const std::string& name) { table(&owner.scene()).erase(name); }
  static bool has(const std::string& name) { return find(name) != nullptr; }
  static void clear() { tables().clear(); }
  static void forgetScene(const Scene& scene) { tables().erase(&scene); }

  // A point argument: [x, y, z] in metres. False leaves `out` as it was.
  static bool readPoint(const nlohmann::json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (const auto& c : v)
      if (!c.is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
  }

  // Runs the command; the error names what went wrong, an unregistered command included.
  static std::string run(const std::string& name, const nlohmann::json& args) {
    const Command* command = find(name);
    if (!command)
      return "the debug command \"" + name + "\" is not available: nothing in this build registers it yet";
    try {
      return (*command)(args);
    } catch (const std::exception& e) {
      return "the debug command \"" + name + "\" failed: " + e.what();
    }
  }

 private:
  using Table = std::map<std::string, Command>;
  // The current scene's command of that name, else the global one.
  static const Command* find(const std::string& name) {
    for (const Scene* s : {static_cast<const Scene*>(Scene::current()), static_cast<const Scene*>(nullptr)}) {
      auto t = tables().find(s);
      if (t == tables().end()) continue;
      if (auto it = t->second.find(name); it != t->second.end()) return &it->second;
    }
    return nullptr;
  }
  static Table& table(const Scene* scene) { return tables()[scene]; }
  static std::map<const Scene*, Table>& tables() {
    static std::map<const Scene*, Table> t;
    return t;
  }
};
