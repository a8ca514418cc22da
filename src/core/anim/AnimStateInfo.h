#pragma once
#include <string>
#include <string_view>

// What a layer is playing. normalizedTime counts loops in its whole part (1.5 is halfway
// through the second loop, or past the end of a clip that does not loop).
struct AnimStateInfo {
  std::string name;          // empty when nothing plays
  float normalizedTime = 0;
  float length = 0;          // seconds of one loop at speed 1
  bool loop = false;
  int layer = 0;

  bool valid() const { return !name.empty(); }
  bool is(std::string_view state) const { return name == state; }
  // Position within the current loop, 0..1 (held at 1 past the end of a clip that does not loop).
  float loopTime() const;
};
