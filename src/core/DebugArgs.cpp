/*
 * Checks a command's JSON arguments as a whole first, then field by field as the command asks for
 * them. The constructor keeps its own copy and refuses bad numbers, then unknown keys. The readers
 * go through field, which gives nothing once an error is set, so the earliest fault is the one
 * reported. The required forms of number, whole and text only test for presence, then hand over to
 * the forms with a fallback, which check kind and range.
 */
#include "core/DebugArgs.h"

#include <cmath>
#include <cstdio>

using nlohmann::json;

namespace {

// Fifteen significant digits without trailing zeros: a limit of 1000 reads "1000", where
// std::to_string would give "1000.000000".
std::string numberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

std::string quoted(const char* key) { return std::string("\"") + key + "\""; }

// A value as the script wrote it, cut short: the refusal names what was given.
std::string given(const json& v) {
  // The replace handler keeps dump from throwing on invalid UTF-8. A text over 40 bytes keeps its
  // first 37 and gets three dots.
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

bool within(const json& v, double low, double high) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && d >= low && d <= high;
}

}  // namespace

DebugArgs::DebugArgs(std::string command, const json& args, std::initializer_list<const char*> takes)
    : command_(std::move(command)), args_(args.is_null() ? json::object() : args) {
  if (!args_.is_object()) {
    error_ = command_ + ": the arguments must be an object";
    return;
  }
  if (std::string why = checkNumbers(args_); !why.empty()) {
    error_ = command_ + ": " + why;
    return;
  }
  for (auto& [key, value] : args_.items()) {
    bool known = false;
    for (const char* t : takes) known = known || key == t;
    if (known) continue;
    std::string list;
    for (const char* t : takes) list += (list.empty() ? "" : ", ") + quoted(t);
    error_ = command_ + " takes no \"" + key + "\"" + (list.empty() ? std::string(" (it takes no arguments)") : " (it takes " + list + ")");
    return;
  }
}

bool DebugArgs::has(const char* key) const { return args_.is_object() && args_.contains(key); }

const json* DebugArgs::field(const char* key, bool required) {
  if (!ok()) return nullptr;
  // The has test must come first: operator[] on this non-const object would insert a null under a
  // missing key.
  if (has(key)) return &args_[key];
  if (required) fault(key, "is missing");
  return nullptr;
}

void DebugArgs::fault(const char* key, const std::string& why) {
  if (ok()) error_ = command_ + ": " + quoted(key) + " " + why;
}

void DebugArgs::refuse(const std::string& why) {
  if (ok()) error_ = command_ + ": " + why;
}

float DebugArgs::number(const char* key, double low, double high) {
  if (field(key, true)) return number(key, low, high, 0.0f);
  return 0.0f;
}

float DebugArgs::number(const char* key, double low, double high, float fallback) {
  const json* v = field(key, false);
  // The fallback is returned as given, not held to low and high, so keeping it in range is up to
  // the caller.
  if (!v) return fallback;
  if (within(*v, low, high)) return static_cast<float>(v->get<double>());
  fault(key, "must be a number from " + numberText(low) + " to " + numberText(high) + ", not " + given(*v));
  return fallback;
}

int DebugArgs::whole(const char* key, int low, int high) {
  if (field(key, true)) return whole(key, low, high, 0);
  return 0;
}

int DebugArgs::whole(const char* key, int low, int high, int fallback) {
  const json* v = field(key, false);
  if (!v) return fallback;
  // The range test comes first, so the cast to int cannot overflow. With limits 1 to 5, 3.0 gives
  // 3, 2.5 fails the floor test and 6 fails the range.
  if (within(*v, low, high) && std::floor(v->get<double>()) == v->get<double>()) return static_cast<int>(v->get<double>());
  fault(key, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not " + given(*v));
  return fallback;
}

Vec3 DebugArgs::point(const char* key) {
  const json* v = field(key, true);
  if (!v) return {};
  // The size is tested before the elements are indexed, and one bad coordinate refuses the whole
  // point.
  if (v->is_array() && v->size() == 3 && within((*v)[0], -maxMetres, maxMetres) &&
      within((*v)[1], -maxMetres, maxMetres) && within((*v)[2], -maxMetres, maxMetres))
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
  fault(key, "must be [x, y, z] in metres, each from " + numberText(-maxMetres) + " to " + numberText(maxMetres) +
                 ", not " + given(*v));
  return {};
}

std::string DebugArgs::text(const char* key) {
  if (field(key, true)) return text(key, "");
  return "";
}

std::string DebugArgs::text(const char* key, const std::string& fallback) {
  const json* v = field(key, false);
  if (!v) return fallback;
  if (v->is_string() && !v->get_ref<const std::string&>().empty()) return v->get<std::string>();
  fault(key, "must be a name (a non-empty string), not " + given(*v));
  return fallback;
}

bool DebugArgs::flag(const char* key, bool fallback) {
  const json* v = field(key, false);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  fault(key, "must be true or false, not " + given(*v));
  return fallback;
}

std::string DebugArgs::checkNumbers(const json& args) {
  if (args.is_null()) return "";  // no arguments at all
  if (!args.is_object()) return "the arguments must be an object";
  // Walked with a list of its own, so a deeply nested value costs no stack.
  std::vector<std::pair<const json*, std::string>> open{{&args, ""}};
  while (!open.empty()) {
    // Copied out, not referenced, because pop_back destroys the entry.
    auto [v, where] = open.back();
    open.pop_back();
    if (v->is_object() || v->is_array()) {
      // The top-level key is kept all the way down: in {"at": [0, {"x": 2e6}]} the refusal names
      // "at", not "x".
      for (auto& [k, child] : v->items()) open.emplace_back(&child, where.empty() ? k : where);
    } else if (v->is_number() && !within(*v, -maxMagnitude, maxMagnitude)) {
      return "\"" + where + "\" holds " + given(*v) + ", beyond the largest number a command takes (" +
             numberText(maxMagnitude) + ")";
    }
  }
  return "";
}
