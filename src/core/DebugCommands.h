#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DebugArgs.h"
#include "core/scene/Component.h"
#include "core/scene/Scene.h"

// Commands a scripted run uses to set up a case ("placePlayer", "setHour", "startRain",
// "damagePlayer"), registered by the subsystems that can carry them out. A command gets
// its arguments as a JSON object, reads them with DebugArgs, and returns an empty string
// when it worked, else why not.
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

  // Every command registered now (the running scene's and the global ones), by name.
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const Scene* s : {static_cast<const Scene*>(Scene::current()), static_cast<const Scene*>(nullptr)})
      if (auto t = tables().find(s); t != tables().end())
        for (auto& [name, command] : t->second)
          if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    return out;
  }

  // Runs the command; the error names what went wrong, an unregistered command included.
  static std::string run(const std::string& name, const nlohmann::json& args) {
    const Command* command = find(name);
    if (!command)
      return "the debug command \"" + name + "\" is not available: nothing in this build registers it yet";
    // A command reads its own fields with DebugArgs; no number past these limits reaches any.
    if (std::string why = DebugArgs::checkNumbers(args); !why.empty()) return name + ": " + why;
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
