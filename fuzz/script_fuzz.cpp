// Any bytes as a script file: the reader either accepts them or says "FILE:LINE: reason";
// an accepted script's conditions can be tested, and its debug commands' arguments hold no
// number that no command takes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/script/ScriptParser.h"
#include "core/DebugArgs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Script script;
  std::string error;
  if (!ScriptParser::parseText(text, "fuzz.json", script, error)) {
    if (error.rfind("fuzz.json:", 0) != 0) std::abort();  // every refusal names the place
    return 0;
  }
  for (const ScriptAction& a : script.actions) {
    if (a.line < 1) std::abort();
    if (a.kind == ScriptAction::Kind::Debug && !DebugArgs::checkNumbers(a.args).empty()) std::abort();
    if (a.kind == ScriptAction::Kind::Wait) a.until.evaluate([](const std::string& f) { return nlohmann::json(f.size()); });
  }
  return 0;
}
