#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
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
//
// A field read every frame (the autopilot reads a dozen) may have an in-place probe
// instead: it writes its value into one the reader keeps, so an object keeps its members
// and a string its buffer, and the reading allocates nothing once the value's shape has
// been seen.
class ReportProbes {
 public:
  using Probe = std::function<nlohmann::json()>;
  // Writes the value into `into` and returns true, or returns false for null, leaving
  // `into` as it was (so the storage waits for the value's return).
  using Fill = std::function<bool(nlohmann::json& into)>;

  // Registers (or replaces) the probe of a field, globally or for the owner's scene.
  static void add(const std::string& field, Probe probe) { table(nullptr)[field] = {std::move(probe), nullptr}; }
  static void add(const Component& owner, const std::string& field, Probe probe) {
    table(&owner.scene())[field] = {std::move(probe), nullptr};
  }
  static void addInPlace(const std::string& field, Fill fill) { table(nullptr)[field] = entryOf(std::move(fill)); }
  static void addInPlace(const Component& owner, const std::string& field, Fill fill) {
    table(&owner.scene())[field] = entryOf(std::move(fill));
  }
  static void remove(const std::string& field) { table(nullptr).erase(field); }
  static void remove(const Component& owner, const std::string& field) { table(&owner.scene()).erase(field); }
  static bool has(std::string_view field) { return find(field) != nullptr; }
  static void clear() { tables().clear(); }
  // The scene's fields go with it.
  static void forgetScene(const Scene& scene) { tables().erase(&scene); }

  // The field's value now; null when nothing probes it or its probe fails.
  static nlohmann::json read(std::string_view field) {
    const Entry* entry = find(field);
    if (!entry) return nullptr;
    try {
      return entry->probe();
    } catch (const std::exception&) {
      return nullptr;
    }
  }

  // The field's value now, into a value the caller keeps from read to read; false (and
  // `into` as it may have been left) when it is null, unprobed or its probe fails.
  static bool readInto(std::string_view field, nlohmann::json& into) {
    const Entry* entry = find(field);
    if (!entry) return false;
    try {
      if (entry->fill) return entry->fill(into);
      into = entry->probe();
      return !into.is_null();
    } catch (const std::exception&) {
      return false;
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

  // Writing in place: a member of an object (made an object first if it is not one),
  // a position as vec3 writes it, and a text.
  static void put(nlohmann::json& into, const char* key, const nlohmann::json& value) {
    if (!into.is_object()) into = nlohmann::json::object();
    into[key] = value;
  }
  static void putVec3(nlohmann::json& into, const Vec3& v) {
    put(into, "x", v.x);
    put(into, "y", v.y);
    put(into, "z", v.z);
  }
  static void putText(nlohmann::json& into, std::string_view text) {
    if (!into.is_string()) into = "";
    into.get_ref<std::string&>().assign(text);
  }
  static void putText(nlohmann::json& into, const char* key, std::string_view text) {
    if (!into.is_object()) into = nlohmann::json::object();
    putText(into[key], text);
  }

 private:
  static nlohmann::json descend(nlohmann::json value, const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      if (!value.is_object() || !value.contains(k)) return nullptr;
      value = nlohmann::json(value[k]);
    }
    return value;
  }
  struct Entry {
    Probe probe;
    Fill fill;
  };
  static Entry entryOf(Fill fill) {
    Probe probe = [fill] {
      nlohmann::json value;
      return fill(value) ? value : nlohmann::json(nullptr);
    };
    return {std::move(probe), std::move(fill)};
  }
  using Table = std::map<std::string, Entry, std::less<>>;
  // The current scene's probe of a field, else the global one.
  static const Entry* find(std::string_view field) {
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
