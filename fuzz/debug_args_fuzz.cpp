// Any bytes as a debug command's arguments: every reader of DebugArgs, on every field the
// arguments hold, either refuses with the command's name or gives a value that is finite
// and in its range; what checkNumbers lets through holds no number past every range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DebugArgs.h"

namespace {

using nlohmann::json;

void check(bool holds) {
  if (!holds) std::abort();
}

bool finiteWithin(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

// Every number anywhere in v, within the bound.
bool numbersWithin(const json& v, double bound) {
  if (v.is_number()) return finiteWithin(v.get<double>(), -bound, bound);
  if (v.is_object() || v.is_array())
    for (const auto& [key, child] : v.items())
      if (!numbersWithin(child, bound)) return false;
  return true;
}

// A command that takes nothing, then each field alone read as every kind in turn (a
// fresh reader each time: after a fault the readers give only their fallbacks).
void readAll(const json& args) {
  std::vector<std::string> keys;
  if (args.is_object())
    for (const auto& [key, value] : args.items()) keys.push_back(key);
  DebugArgs none("fuzzCommand", args, {});
  check(none.ok() == (keys.empty() && DebugArgs::checkNumbers(args).empty()));
  if (!none.ok()) check(none.error().rfind("fuzzCommand", 0) == 0);
  for (const std::string& k : keys) {
    const json one{{k, args[k]}};
    auto reader = [&] { return DebugArgs("fuzzCommand", one, {k.c_str()}); };
    auto refusedByName = [](const DebugArgs& r) { return r.ok() || r.error().rfind("fuzzCommand", 0) == 0; };
    DebugArgs n = reader();
    check(finiteWithin(n.number(k.c_str(), -10.5, 1000), -10.5, 1000) && refusedByName(n));
    DebugArgs w = reader();
    const int whole = w.whole(k.c_str(), -3, 7);
    check(whole >= -3 && whole <= 7 && refusedByName(w));
    DebugArgs p = reader();
    const Vec3 at = p.point(k.c_str());
    for (float c : {at.x, at.y, at.z}) check(finiteWithin(c, -DebugArgs::maxMetres, DebugArgs::maxMetres));
    check(refusedByName(p));
    DebugArgs t = reader();
    const std::string text = t.text(k.c_str());
    check((t.ok() ? !text.empty() : text.empty()) && refusedByName(t));
    DebugArgs f = reader();
    f.flag(k.c_str(), false);
    check(f.ok() == args[k].is_boolean() && refusedByName(f));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const json args = json::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
  if (args.is_discarded()) return 0;
  const std::string why = DebugArgs::checkNumbers(args);
  if (why.empty()) check(args.is_null() || (args.is_object() && numbersWithin(args, DebugArgs::maxMagnitude)));
  readAll(args);
  return 0;
}
