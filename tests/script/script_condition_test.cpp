/*
 * Parses short conditions such as "clock.hour >= 20 && !clock.rain" and evaluates them through a
 * callback that turns a field name into a JSON value. Parsing comes first in each case, and a
 * condition is evaluated or asked for its fields only after parse has returned true. Texts that
 * must be refused are judged by that return value and the error string. The cases share no
 * condition, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "app/script/ScriptCondition.h"

namespace {

using nlohmann::json;

// Membership is checked first because operator[] on a const json object has no defined result for
// a missing key.
json fields(const std::string& f) {
  static const json values = {{"player.driving", true}, {"player.life", 40},    {"clock.hour", 21.5},
                              {"clock.rain", false},   {"scene", "City"},      {"player.car", nullptr}};
  return values.contains(f) ? values[f] : json(nullptr);
}

TEST(ScriptCondition, EvaluatesComparisonsAndLogicOverFields) {
  const std::pair<const char*, bool> cases[] = {
      {"player.driving == true", true},
      {"player.driving", true},
      {"!player.driving", false},
      {"player.life < 50", true},
      {"player.life >= 40.0", true},
      {"player.life > 40", false},
      {"clock.hour >= 20 && !clock.rain", true},
      {"clock.rain || player.life <= 39", false},
      {"(clock.rain || player.driving) && scene == \"City\"", true},
      {"scene != \"Start\"", true},
      {"player.car == null", true},
      {"player.car", false},
      {"mission.state == null", true},   // unprobed fields read null
      {"mission.state > 0", false},      // order is only between numbers
      {"scene < 3", false},
      {"player.life == clock.hour", false},
  };
  for (auto [text, expected] : cases) {
    ScriptCondition c;
    std::string error;
    ASSERT_TRUE(ScriptCondition::parse(text, c, error)) << error;
    EXPECT_EQ(c.evaluate(fields), expected) << text;
  }
}

TEST(ScriptCondition, ListsTheFieldsItReads) {
  ScriptCondition c;
  std::string error;
  ASSERT_TRUE(ScriptCondition::parse("clock.hour >= 20 && player.position.y < 0", c, error));
  // Names come in the order of the text, a dotted path stays one name, and the literals 20 and 0
  // are not listed.
  EXPECT_EQ(c.fields(), (std::vector<std::string>{"clock.hour", "player.position.y"}));
}

TEST(ScriptCondition, RefusesBrokenText) {
  for (const char* text : {"", "player.life <", "(clock.rain", "clock.rain)", "scene == \"City", "a..b", "x = 1", "1 2"}) {
    ScriptCondition c;
    std::string error;
    EXPECT_FALSE(ScriptCondition::parse(text, c, error)) << text;
    EXPECT_NE(error.find("bad condition"), std::string::npos);
  }
}

TEST(ScriptCondition, NestingAndLengthAreBoundedSoNothingRunsOutOfStack) {
  auto repeat = [](const std::string& part, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += part;
    return s;
  };
  // Joins the terms with alternating operators, || first: chain(3) gives "time || time && time".
  auto chain = [](int terms) {
    std::string s = "time";
    for (int i = 1; i < terms; ++i) s += i % 2 ? " || time" : " && time";
    return s;
  };
  struct Case {
    std::string text;
    const char* reason;  // empty: accepted
  };
  // The limits are inclusive: 64 levels and 256 terms still pass. 1e400 is refused because it lies
  // beyond the range of a double.
  const Case cases[] = {
      {repeat("(", 20000) + "time" + repeat(")", 20000), "nest deeper than 64 levels"},
      {repeat("!", 50000) + "time", "nest deeper than 64 levels"},
      {chain(200000), "at most 256 fields and values"},
      {"1e400 == time", "bad number"},
      {"-inf == time", "bad number"},
      {repeat("(", 64) + "time" + repeat(")", 64), ""},
      {repeat("!", 64) + "time", ""},
      {chain(256), ""},
  };
  for (const Case& c : cases) {
    ScriptCondition cond;
    std::string error;
    bool ok = ScriptCondition::parse(c.text, cond, error);
    if (!*c.reason) {
      ASSERT_TRUE(ok) << error;
      // Fields read 1 here, so the accepted texts are true; 64 negations cancel out, where 63
      // would give false.
      EXPECT_TRUE(cond.evaluate([](const std::string&) { return nlohmann::json(1); })) << c.text.substr(0, 40);
      continue;
    }
    EXPECT_FALSE(ok) << c.text.substr(0, 40);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_LT(error.size(), 300u) << "the message shows the start of the text, not all of it";
  }
}

}  // namespace
