#pragma once
#include <string>

// One test of a parameter; a transition fires when all of its conditions hold.
struct AnimCondition {
  enum class Mode {
    If,        // bool or trigger is set
    IfNot,     // bool is clear
    Greater,   // float or int above threshold
    Less,      // float or int below threshold
    Equals,    // int equals threshold
    NotEqual,  // int differs from threshold
  };

  std::string parameter;
  Mode mode = Mode::If;
  float threshold = 0.0f;
};
