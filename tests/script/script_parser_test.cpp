/*
 * Feeds scripts to ScriptParser as text and checks either the actions it produces or the message
 * it refuses with. A refusal has the form file:line: reason, and the line has to point at the
 * action or value at fault, with comments and blank lines counted. The tables also cover extreme
 * input: deep nesting, huge numbers and very long scripts. Files come in only at the end, where an
 * unreadable path has to end in an error.
 */
#include <gtest/gtest.h>

#include "app/script/ScriptParser.h"

#include <string>

namespace {

using K = ScriptAction::Kind;

TEST(ScriptParser, ReadsEveryKindOfActionWithItsLineAndTiming) {
  const char* text = R"({
  // comments are fine, even with { braces } in them
  "name": "everything",
  "actions": [
    {"at": 0, "do": "hold", "key": "w"},
    {"at": 0.5, "do": "press", "button": "Jump"},
    {"after": 1, "do": "axis", "name": "Vertical", "value": -0.5},
    {"do": "press", "finger": 2, "x": 100, "y": 200},
    {"do": "drag", "finger": 2, "widget": "CameraArea", "over": 0.5},
    {"do": "release", "finger": 2},
    {"do": "tap", "widget": "Pause"},
    {"do": "release", "key": "w"},
    {"do": "wait", "until": "player.driving == true", "timeout": 20},
    {"do": "placePlayer", "near": "Sedan"},
    {"do": "setHour", "hour": 21.5},
    {"do": "startRain"},
    {"do": "damagePlayer", "amount": 30},
    {"do": "debug", "command": "spawnEnemy", "args": {"count": 2}},
    {"do": "quit"}
  ]
})";
  Script s;
  std::string error;
  ASSERT_TRUE(ScriptParser::parseText(text, "all.json", s, error)) << error;
  std::vector<K> kinds;
  for (auto& a : s.actions) kinds.push_back(a.kind);
  // One word can give different kinds: "press" with a button is PressKey and with a finger
  // FingerDown, and "release" splits the same way. placePlayer, setHour, startRain and
  // damagePlayer all become Debug.
  EXPECT_EQ(kinds, (std::vector<K>{K::Hold, K::PressKey, K::Axis, K::FingerDown, K::FingerMove, K::FingerUp, K::Tap,
                                   K::Release, K::Wait, K::Debug, K::Debug, K::Debug, K::Debug, K::Debug, K::Quit}));
  EXPECT_EQ(s.actions[0].line, 5);
  EXPECT_EQ(s.actions[14].line, 19);
  EXPECT_EQ(*s.actions[1].at, 0.5);
  // "at" stays empty when the action is timed by "after", so a reader of the action has to test it
  // before using it.
  EXPECT_FALSE(s.actions[2].at.has_value());
  EXPECT_EQ(s.actions[2].after, 1.0);
  EXPECT_EQ(s.actions[1].button, "Jump");
  EXPECT_EQ(s.actions[3].finger, 2);
  EXPECT_EQ(*s.actions[3].point, (Vec2{100, 200}));
  EXPECT_EQ(s.actions[4].widget, "CameraArea");
  // A command's short form keeps its own name as the command, and its other fields become the
  // arguments, without "do". The general "debug" form takes both from "command" and "args".
  EXPECT_EQ(s.actions[10].command, "setHour");
  EXPECT_EQ(s.actions[10].args, (nlohmann::json{{"hour", 21.5}}));
  EXPECT_EQ(s.actions[13].command, "spawnEnemy");
  EXPECT_EQ(s.actions[13].args, (nlohmann::json{{"count", 2}}));
}

// One script that must be refused. The text is a std::string because some cases are built from up
// to two million brackets.
struct Refusal {
  std::string text;
  // Counted from 1 and advanced by each \n in the text.
  int line;
  // Only a part of the message, so the rest of its wording may change.
  const char* reason;
};

TEST(ScriptParser, RefusesBadScriptsWithTheLineAndTheReason) {
  const Refusal cases[] = {
      {"{\"actions\":[\n{\"at\":0,\"do\":\"hold\",\"key\":\"w\"},\n{\"at\":2 \"do\":\"release\"}\n]}", 3, "not valid JSON"},
      {"{\"actions\":[\n{\"at\":0,\"do\":\"hold\",\"key\":\"w\"}\n", 3, "not valid JSON"},
      {"{\"actions\":[\n{\"do\":\"hold\",\"key\":\"w\"},\n\n  {\"do\":\"jump\"}]}", 4, "unknown action \"jump\""},
      {"{\"actions\":[\n\"hold\",\n{\"do\":\"jump\"}]}", 2, "must be an object"},
      {"{\"actions\":[\n{\"do\":\"hold\",\"key\":\"w\"},\n3,\n{\"do\":\"jump\"}]}", 3, "must be an object"},
      {"{\"actions\":[\n/* a { brace */ {\"do\":\"hold\",\"key\":\"w\"},\n{\"do\":\"hold\",\"kye\":\"w\"}]}", 3, "takes no \"kye\""},
      {"{\"actions\":[{\"do\":\"hold\"}]}", 1, "give a \"key\" or a \"button\""},
      {"{\"actions\":[{\"do\":\"hold\",\"key\":\"w\",\"button\":\"Jump\"}]}", 1, "give a \"key\" or a \"button\""},
      {"{\"actions\":[\n{\"at\":-1,\"do\":\"hold\",\"key\":\"w\"}]}", 2, "\"at\" must not be negative"},
      {"{\"actions\":[\n{\"at\":1,\"after\":1,\"do\":\"hold\",\"key\":\"w\"}]}", 2, "not both"},
      {"{\"actions\":[\n{\"at\":\"soon\",\"do\":\"hold\",\"key\":\"w\"}]}", 2, "\"at\" must be a number"},
      {"{\"actions\":[\n{\"do\":\"axis\",\"name\":\"Vertical\",\"value\":2}]}", 2, "from -1 to 1"},
      {"{\"actions\":[\n{\"do\":\"tap\"}]}", 2, "give a point"},
      {"{\"actions\":[\n{\"do\":\"press\",\"x\":5}]}", 2, "both \"x\" and \"y\""},
      {"{\"actions\":[\n{\"do\":\"wait\",\"until\":\"player.life <\"}]}", 2, "bad condition"},
      {"{\"actions\":[\n{\"do\":\"wait\",\"until\":\"clock.rain\",\"timeout\":0}]}", 2, "\"timeout\" must be a positive"},
      {"{\"actions\":[\n{\"do\":\"setHour\",\"hour\":24.5}]}", 2, "\"hour\" must be"},
      {"{\"actions\":[\n{\"do\":\"placePlayer\",\"position\":[1,2]}]}", 2, "[x, y, z]"},
      {"{\"actions\":[\n{\"do\":\"damagePlayer\"}]}", 2, "\"amount\" must be"},
      {"{\"actions\":[\n{\"do\":\"debug\"}]}", 2, "\"command\" is missing"},
      {"[{\"do\":\"hold\",\"key\":\"w\"}]", 1, "an \"actions\" list"},
      {"{\"actions\":[], \"speed\":2}", 1, "unknown top-level field \"speed\""},
      // Inputs that once crashed the reader or the run, and values that make no sense.
      {"{\"actions\":[\n{\"at\":1e400,\"do\":\"quit\"}]}", 2, "not valid JSON: number overflow"},
      {"{\"actions\":[\n{\"do\":\"placePlayer\",\n\"position\":" + std::string(1000000, '[') + std::string(1000000, ']') + "}]}",
       3, "values nest deeper than 64 levels"},
      {"{\"actions\":[\n{\"do\":\"debug\",\"command\":\"x\",\"args\":{\"a\":" + std::string(10000, '[') + "1" +
           std::string(10000, ']') + "}}]}",
       2, "values nest deeper than 64 levels"},
      {"{\"actions\":[\n{\"do\":\"wait\",\"until\":\"" + std::string(20000, '(') + "time\"}]}", 2, "nest deeper than 64"},
      {"{\"actions\":[\n{\"do\":\"wait\"}]}", 2, "\"until\" is missing"},
      {"{\"actions\":[\n{\"do\":\"axis\",\"value\":1}]}", 2, "\"name\" is missing"},
      {"{\"actions\":[\n{\"do\":\"placePlayer\",\"position\":[1e300,0,0]}]}", 2, "\"position\" must be within 100000 m"},
      {"{\"actions\":[\n{\"do\":\"damagePlayer\",\"amount\":1e300}]}", 2, "\"amount\" must be from 0 to 1000000"},
      {"{\"actions\":[\n{\"at\":1e300,\"do\":\"quit\"}]}", 2, "\"at\" must be from 0 to 1000000"},
      {"{\"actions\":[\n{\"do\":\"tap\",\"x\":1e30,\"y\":0}]}", 2, "\"x\" must be from"},
      {"{\"actions\":[\n{\"do\":\"tap\",\"finger\":4294967297,\"x\":1,\"y\":0}]}", 2, "\"finger\" must be a whole number"},
      {"{\"actions\":[\n{\"do\":\"wait\",\"until\":\"time\",\"timeout\":1e300}]}", 2, "\"timeout\" must be from"},
      {"{\"actions\":[\n{\"do\":\"startRain\",\"timeout\":-1}]}", 2, "\"timeout\" must be a positive"},
      {"{\"actions\":[\n{\"do\":\"debug\",\"command\":\"placePlayer\",\"args\":{\"position\":[1e300,0,0]}}]}", 2,
       "\"args\": \"position\" holds 1e+300, beyond the largest number a command takes"},
      {"{\"actions\":[\n{\"do\":\"debug\",\"command\":\"parkCar\",\"args\":{\"paint\":-18446744073709551615}}]}", 2,
       "\"paint\" holds -1.8446744073709552e+19"},
  };
  for (const Refusal& c : cases) {
    Script s;
    std::string error;
    // Only the first 80 characters are shown, as the nested cases would flood the log.
    EXPECT_FALSE(ScriptParser::parseText(c.text, "case.json", s, error)) << c.text.substr(0, 80);
    // rfind at position 0 tests that the message starts with the file and line, not just that it
    // contains them.
    EXPECT_EQ(error.rfind("case.json:" + std::to_string(c.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(ScriptParser, ReadsALongScriptWithEveryLineRight) {
  // One pass over the text: a hundred thousand actions read in well under a second (the
  // reader once rescanned the file per action and took minutes).
  std::string text = "{\"actions\":[\n";
  const int count = 100000;
  // The comma and line break go before each action but the first, so the list has no trailing
  // comma. Action i stands on line i + 2.
  for (int i = 0; i < count; ++i) text += std::string(i ? ",\n" : "") + "{\"after\":0.01,\"do\":\"press\",\"key\":\"w\"}";
  text += "\n]}";
  Script s;
  std::string error;
  ASSERT_TRUE(ScriptParser::parseText(text, "long.json", s, error)) << error;
  ASSERT_EQ(s.actions.size(), static_cast<std::size_t>(count));
  // The last index is 99999, so its line is 100001. A line count that drifted anywhere on the way
  // would show here.
  EXPECT_EQ(s.actions.back().line, count + 1);
}

TEST(ScriptParser, TakesEveryHourTheClockTakes) {
  // Both ends of the range are included: 24 is accepted here, while the table above has 24.5
  // refused. The hours are strings so that they enter the script exactly as written.
  for (const char* hour : {"0", "23.99", "24"}) {
    Script s;
    std::string error;
    const std::string text = std::string("{\"actions\":[{\"do\":\"setHour\",\"hour\":") + hour + "}]}";
    EXPECT_TRUE(ScriptParser::parseText(text, "case.json", s, error)) << hour << ": " << error;
  }
}

// Both paths have to fail with an error that names the path. The second can be opened but has no
// end, so it must be turned down by its file type and not by reading it.
TEST(ScriptParser, SaysWhenTheFileCannotBeRead) {
  Script s;
  std::string error;
  EXPECT_FALSE(ScriptParser::parseFile("/nonexistent/walk.json", s, error));
  EXPECT_NE(error.find("/nonexistent/walk.json: cannot read"), std::string::npos) << error;
  // A device or a pipe in place of the file is refused at once, never read forever.
  EXPECT_FALSE(ScriptParser::parseFile("/dev/zero", s, error));
  // The whole message is compared here, not a part of it.
  EXPECT_EQ(error, "/dev/zero: cannot read the script file: it is not a regular file");
}

}  // namespace
