#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/audio/SoundClip.h"

// The game's clips by name. A clip can be registered ready made or as a generator that
// runs the first time somebody asks for it, so content pays only for the sounds it uses.
class SoundBank {
 public:
  using Generator = std::function<SoundClipPtr()>;

  static void add(SoundClipPtr clip);  // under the clip's own name; replaces
  static void addGenerated(const std::string& name, Generator generator);
  static bool has(std::string_view name);
  // The clip, generated now if need be. An unknown name gives null and one line on
  // stderr naming it.
  static SoundClipPtr get(std::string_view name);
  // Registered names, sorted.
  static std::vector<std::string> names();
  static void clear();
};
