#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math/Vec3.h"

// Named values a run report shows ("player.life", "clock.hour"), each read by a probe
// that the subsystem owning the value registers. Dotted names nest in the report. A
// probe that reads objects of a scene must be removed when they go (or return null).
class ReportProbes {
 public:
  using Probe = std::function<nlohmann::json()>;

  // Registers (or replaces) the probe of a field.
  static void add(const std::string& field, Probe probe) { probes()[field] = std::move(probe); }
  static void remove(const std::string& field) { probes().erase(field); }
  static bool has(const std::string& field) { return probes().count(field) > 0; }
  static void clear() { probes().clear(); }

  // The field's value now; null when nothing probes it or its probe fails.
  static nlohmann::json read(const std::string& field) {
    auto it = probes().find(field);
    if (it == probes().end()) return nullptr;
    try {
      return it->second();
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

  static std::vector<std::string> fields() {
    std::vector<std::string> out;
    for (auto& [name, probe] : probes()) out.push_back(name);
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
  static std::map<std::string, Probe>& probes() {
    static std::map<std::string, Probe> p;
    return p;
  }
};
