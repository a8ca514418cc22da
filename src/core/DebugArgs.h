#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math/Vec3.h"

// The checked reader of a debug command's arguments. A script hands a command whatever it
// wrote, so every number is read finite, within the range the command gives and whole
// where it must be, every field of the kind asked, and a field the command does not take
// is refused. The first fault becomes the command's answer, named by the command:
//
//   DebugArgs a("spawnEnemy", args, {"ahead", "life"});
//   const float ahead = a.number("ahead", 0, 1000, 5);
//   if (!a.ok()) return a.error();  // spawnEnemy: "ahead" must be a number from 0 to 1000, not 1e+300
//
// After a fault every reader returns its fallback (or 0), so nothing read is ever out of range.
class DebugArgs {
 public:
  static constexpr double maxMagnitude = 1e6;  // no number of any command goes beyond this
  static constexpr double maxMetres = 1e5;     // nor a point's coordinate beyond this, in metres

  DebugArgs(std::string command, const nlohmann::json& args, std::initializer_list<const char*> takes);

  bool has(const char* key) const;
  // A number in [low, high]: required, or the fallback when the field is absent.
  float number(const char* key, double low, double high);
  float number(const char* key, double low, double high, float fallback);
  // A whole number in [low, high] (1.0 counts as 1).
  int whole(const char* key, int low, int high);
  int whole(const char* key, int low, int high, int fallback);
  // [x, y, z], each within maxMetres.
  Vec3 point(const char* key);
  // A non-empty string.
  std::string text(const char* key);
  std::string text(const char* key, const std::string& fallback);
  bool flag(const char* key, bool fallback);

  // A rule of the command's own was broken ("give \"near\" or \"position\"").
  void refuse(const std::string& why);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  // What no command takes: a number anywhere in args that is not finite or beyond
  // maxMagnitude, or args that are neither an object nor null (none). Empty, or why not (without a command name).
  static std::string checkNumbers(const nlohmann::json& args);

 private:
  const nlohmann::json* field(const char* key, bool required);
  void fault(const char* key, const std::string& why);

  std::string command_;
  nlohmann::json args_;
  std::string error_;
};
