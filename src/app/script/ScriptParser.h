#pragma once
#include <cstddef>
#include <string>

#include "app/script/Script.h"

// Reads a script file (JSON, comments allowed) and checks every action before the run:
// {"actions":[{"at":0,"do":"hold","key":"w"},{"at":2,"do":"release","key":"w"}]}.
// Errors read "FILE:LINE: reason" so a person can go straight to the spot.
class ScriptParser {
 public:
  // What a script may hold; past these it is refused, not run.
  static constexpr std::size_t maxFileBytes = 16 * 1024 * 1024;
  static constexpr std::size_t maxDepth = 64;         // nesting of [ ] and { }
  static constexpr double maxSeconds = 1e6;           // at, after, timeout, over
  static constexpr double maxMetres = 1e5;            // placePlayer's position
  static constexpr double maxPixels = 1e5;            // finger points
  static constexpr double maxMagnitude = 1e6;         // any other number
  static constexpr int maxFinger = 99;
  static constexpr int mouseFinger = -1;              // the mouse is a finger too
  static constexpr int maxPadAxis = 5;                // left stick x y, right stick x y, triggers

  static bool parseFile(const std::string& path, Script& out, std::string& error);
  static bool parseText(const std::string& text, const std::string& path, Script& out, std::string& error);
};
