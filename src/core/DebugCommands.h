#pragma once
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

// Commands a scripted run uses to set up a case ("placePlayer", "setHour", "startRain",
// "damagePlayer"), registered by the subsystems that can carry them out. A command gets
// its arguments as a JSON object and returns an empty string when it worked, else why not.
class DebugCommands {
 public:
  using Command = std::function<std::string(const nlohmann::json& args)>;

  static void add(const std::string& name, Command command) { commands()[name] = std::move(command); }
  static void remove(const std::string& name) { commands().erase(name); }
  static bool has(const std::string& name) { return commands().count(name) > 0; }
  static void clear() { commands().clear(); }

  // Runs the command; the error names what went wrong, an unregistered command included.
  static std::string run(const std::string& name, const nlohmann::json& args) {
    auto it = commands().find(name);
    if (it == commands().end())
      return "the debug command \"" + name + "\" is not available: nothing in this build registers it yet";
    try {
      return it->second(args);
    } catch (const std::exception& e) {
      return "the debug command \"" + name + "\" failed: " + e.what();
    }
  }

 private:
  static std::map<std::string, Command>& commands() {
    static std::map<std::string, Command> c;
    return c;
  }
};
