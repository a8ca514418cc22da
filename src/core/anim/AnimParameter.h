#pragma once
#include <string>

// A named value the game writes and the transitions read. A trigger is a bool that the
// transition which uses it clears again.
struct AnimParameter {
  enum class Type { Float, Int, Bool, Trigger };

  std::string name;
  Type type = Type::Float;
  float floatValue = 0.0f;
  int intValue = 0;
  bool boolValue = false;  // bools and triggers
};
