#pragma once
#include <string>

#include "app/script/Script.h"

// Reads a script file (JSON, comments allowed) and checks every action before the run:
// {"actions":[{"at":0,"do":"hold","key":"w"},{"at":2,"do":"release","key":"w"}]}.
// Errors read "FILE:LINE: reason" so a person can go straight to the spot.
class ScriptParser {
 public:
  static bool parseFile(const std::string& path, Script& out, std::string& error);
  static bool parseText(const std::string& text, const std::string& path, Script& out, std::string& error);
};
