// Any text as a wait's condition, tested against fields of every kind of value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script/ScriptCondition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ScriptCondition c;
  std::string error;
  if (!ScriptCondition::parse(text, c, error)) {
    if (error.rfind("bad condition", 0) != 0) std::abort();
    return 0;
  }
  const nlohmann::json values[] = {nullptr, true, 0, -2.5, "City", nlohmann::json::object()};
  for (const nlohmann::json& v : values) c.evaluate([&](const std::string&) { return v; });
  c.evaluate([](const std::string& f) { return nlohmann::json(f); });
  return 0;
}
