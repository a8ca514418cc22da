#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// A machine with no GL context skips the picture tests; under CI a missing context
// means the offscreen set-up broke, and that must fail the run, not pass unseen.
inline bool glContextRequired() {
  const char* ci = std::getenv("CI");
  if (!ci || !*ci) return false;
  const std::string v = ci;
  return v != "0" && v != "false" && v != "no";
}

#define SKIP_OR_FAIL_WITHOUT_GL(why)                                                   \
  do {                                                                                \
    if (glContextRequired()) {                                                        \
      GTEST_FAIL() << "no GL context, and CI needs one: " << (why);                   \
    } else {                                                                          \
      GTEST_SKIP() << "no GL context here: " << (why);                                \
    }                                                                                 \
  } while (0)
