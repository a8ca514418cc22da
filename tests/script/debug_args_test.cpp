/*
 * Hands bad arguments to the debug commands inside the test process and checks that each is
 * refused with a message naming the command and the field. A table lists the fields of every
 * command; for each row, the values that are wrong for the field's kind are joined with the ones
 * just outside its own range. The fixture builds the city scene and steps it a few frames, because
 * the commands come from the running scene. After all the refusals the world is stepped again and
 * checked for values that are not finite. The last test needs no scene: it registers a command of
 * its own and tests the checks made before a command is called.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Services.h"
#include "app/script/SoakCheck.h"
#include "content/scenes/GameScenes.h"
#include "core/Application.h"
#include "core/DebugCommands.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "player/InputManager.h"
#include "player/Player.h"

namespace {

using nlohmann::json;

// Selects the set of bad values in hostile(). Number and Whole share one set; fractions, which
// only Whole must refuse, are listed in the rows themselves, such as 0.5 for "paint".
enum class Kind { Point, Number, Whole, Text, Flag };

// One field of one command: the arguments it goes with, and values in its own range's
// way besides the ones every field of its kind is given.
struct Field {
  const char* command;
  // Valid arguments sent along with the bad one, so that the refusal is about the tested field and
  // not about another that is missing: "heading" of parkCar is tried with a good "position".
  json base;
  const char* name;  // null: the command takes nothing
  Kind kind = Kind::Number;
  std::vector<json> outOfRange = {};
};

// Each value must be wrong for every field of the kind, whatever its range; anything that some
// field could accept belongs in that row's outOfRange.
std::vector<json> hostile(Kind kind) {
  // Kept as integers and not as doubles: the first does not fit a signed 64-bit integer, and
  // neither fits an int, so a careless conversion would wrap.
  const json huge = std::numeric_limits<std::uint64_t>::max();
  const json hugeNegative = std::numeric_limits<std::int64_t>::min();
  switch (kind) {
    case Kind::Point:
      // 2e5 is below the general limit of 1000000 for numbers in arguments, so it has to be
      // refused by a tighter limit on positions. The lists of two and four numbers test the
      // length.
      return {{1e300, 0, 0}, {0, -1e300, 0}, {0, 0, "NaN"}, {huge, 0, 0}, {2e5, 0, 0}, {1, 2}, {1, 2, 3, 4},
              1e300, "here", nullptr, json::object()};
    case Kind::Number:
    case Kind::Whole:
      // 1e7 is an ordinary finite number but lies above the general limit of 1000000, so it is
      // wrong for every numeric field.
      return {1e300, -1e300, "NaN", "-Infinity", "1e300", huge, hugeNegative, 1e7, true, nullptr, {1}, json::object()};
    case Kind::Text:
      return {1e300, 42, "", {"Sedan"}, json::object(), nullptr, true};
    case Kind::Flag:
      // Only a JSON true or false is a flag; neither the word in quotes nor 1 may stand in for it.
      return {"true", 1, 1e300, nullptr};
  }
  return {};
}

// Built once, on first use. A command added to the city needs a row here, with a null name if it
// takes no arguments, or the coverage check below fails. The extra values sit close to the limits
// where they can: for "ahead", which runs from 0 to 1000, they are -1 and 1001.
const std::vector<Field>& fields() {
  static const std::vector<Field> f = {
      {"placePlayer", json::object(), "position", Kind::Point},
      {"placePlayer", json::object(), "near", Kind::Text},
      {"placePlayerAtDoor", json::object(), nullptr},
      {"damagePlayer", json::object(), "amount", Kind::Number, {0, -1, 1e6 + 1}},
      {"placePlayerAtLedge", json::object(), "distance", Kind::Number, {-1, 1001}},
      {"placePlayerAtLedge", {{"distance", 3}}, "name", Kind::Text},
      {"setHour", json::object(), "hour", Kind::Number, {-0.1, 24.5}},
      {"startRain", json::object(), nullptr},
      {"parkCar", json::object(), "position", Kind::Point},
      {"parkCar", {{"position", {0, 0, 0}}}, "paint", Kind::Whole, {-1, 0.5, 1000}},
      {"parkCar", {{"position", {0, 0, 0}}}, "heading", Kind::Number, {361, -361}},
      {"parkCar", {{"position", {0, 0, 0}}}, "template", Kind::Text},
      {"spawnPedestrian", json::object(), "position", Kind::Point},
      {"spawnPedestrian", json::object(), "near", Kind::Text},
      {"spawnPedestrian", json::object(), "courage", Kind::Whole, {-1, 102, 50.5}},
      {"spawnPedestrian", json::object(), "template", Kind::Text},
      {"spawnPedestrian", json::object(), "stopped", Kind::Flag},
      {"damagePedestrian", json::object(), "amount", Kind::Number, {-1}},
      {"damagePedestrian", {{"amount", 1}}, "type", Kind::Whole, {-1, 0.5, 2}},
      {"seatPedestrian", json::object(), nullptr},
      {"seedPedestrians", json::object(), "count", Kind::Whole, {-1, 2.5, 1001}},
      {"seedPedestrians", json::object(), "refill", Kind::Flag},
      {"spawnEnemy", json::object(), "ahead", Kind::Number, {-1, 1001}},
      {"spawnEnemy", json::object(), "position", Kind::Point},
      {"spawnEnemy", json::object(), "near", Kind::Text},
      {"spawnEnemy", json::object(), "courage", Kind::Whole, {-1, 102}},
      {"spawnEnemy", json::object(), "life", Kind::Number, {0, -5}},
      {"placePlayerAtMission", json::object(), "index", Kind::Whole, {-1, 0.5, 1001}},
      {"placeAiCar", json::object(), "position", Kind::Point},
      {"placeAiCar", json::object(), "near", Kind::Text},
      {"placeAiCar", {{"position", {0, 0, 0}}}, "heading", Kind::Number, {-361}},
      {"clearAiCars", json::object(), nullptr},
      {"placeStartTraffic", json::object(), nullptr},
      {"placeCarBefore", json::object(), "obstacle", Kind::Text},
      {"placeCarBefore", {{"obstacle", "wall"}}, "distance", Kind::Number, {-1, 1001}},
  };
  return f;
}

// The city as the program runs it headless, with its commands registered.
struct City : ::testing::Test {
  std::filesystem::path config = std::filesystem::temp_directory_path() / ("boulevard_debug_args_" + std::to_string(::getpid()));
  // Destroyed with the fixture, which happens after TearDown has already deleted the config
  // folder.
  Runtime runtime;

  void SetUp() override {
    // The settings folder and the random seed are set before the services and the scene are made,
    // so whatever these read or draw while being built comes from the scratch folder and the fixed
    // seed. The scenes are registered before one is built by its number.
    SettingsStore::openGlobal(config);
    Random::seed(1);
    Options options;
    options.headless = true;
    Application::setHeadless(true);
    installServices(runtime, options);
    registerGameScenes();
    runtime.setScene(SceneManager::build(2));
    // The test reads the command registry straight after this, so the city has to have registered
    // its commands within these three frames.
    for (int i = 0; i < 3; ++i) runtime.frame(1.0f / 60.0f);
  }
  void TearDown() override { std::filesystem::remove_all(config); }
};

// Hostile arguments — numbers past any range, NaN written as a string, whole numbers too big
// for any int, values of the wrong kind, fields a command does not take — for every command
// the city registers: each is refused, naming the command and the field, and the world
// stays finite.
TEST_F(City, EveryCommandRefusesHostileArgumentsAndTheWorldStaysFinite) {
  // Compared in both directions: a registered command without a row fails, and so does a row whose
  // command the city no longer registers.
  std::set<std::string> covered;
  for (const Field& f : fields()) covered.insert(f.command);
  for (const std::string& name : DebugCommands::names())
    EXPECT_TRUE(covered.count(name)) << "the command \"" << name << "\" has no hostile arguments in this table";
  for (const std::string& name : covered) EXPECT_TRUE(DebugCommands::has(name)) << name << " is not registered by the city";

  // A command that succeeds returns an empty string, which cannot start with the command's name,
  // so accepting a bad argument fails here as well.
  auto refused = [](const std::string& command, const json& args, const std::string& field) {
    const std::string why = DebugCommands::run(command, args);
    EXPECT_EQ(why.rfind(command, 0), 0u) << command << " " << args.dump() << ": \"" << why << "\"";
    EXPECT_NE(why.find("\"" + field + "\""), std::string::npos) << command << " " << args.dump() << ": \"" << why << "\"";
  };
  for (const Field& f : fields()) {
    json unknown = f.base;
    unknown["bogus"] = 1;
    refused(f.command, unknown, "bogus");
    // Has to come after the "bogus" check, which also applies to commands without arguments, and
    // before the name is used as a key, which must not be null.
    if (!f.name) continue;
    std::vector<json> values = hostile(f.kind);
    values.insert(values.end(), f.outOfRange.begin(), f.outOfRange.end());
    for (const json& v : values) {
      // Starts from a fresh copy of the base each time, so one bad value does not linger and cause
      // the next refusal.
      json args = f.base;
      args[f.name] = v;
      refused(f.command, args, f.name);
    }
  }

  // Half a second of game time, so that a bad value that slipped into the world has a chance to
  // spread before the check.
  for (int i = 0; i < 30; ++i) runtime.frame(1.0f / 60.0f);
  SoakCheck soak(1.0);
  soak.start();
  soak.afterFrame(runtime, static_cast<double>(Time::time()));
  EXPECT_FALSE(soak.failed()) << soak.failure();
  // An assertion that stops the test, because the next line goes through the player.
  ASSERT_TRUE(InputManager::player);
  const Vec3 p = InputManager::player->object().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// A command that reads its arguments itself still never sees a number past every range.
TEST(DebugCommandArguments, NoCommandIsHandedANumberPastEveryRange) {
  // Counts the calls that really reach the command, which tells a refusal made beforehand from one
  // made by the command itself.
  int ran = 0;
  DebugCommands::add("test.count", [&](const json&) { return ++ran, std::string(); });
  // The bad number sits in a list inside an object inside "x", so the check has to search nested
  // values; the message names the outermost field, "x".
  EXPECT_EQ(DebugCommands::run("test.count", {{"x", {{"y", {1, -1e300}}}}}),
            "test.count: \"x\" holds -1e+300, beyond the largest number a command takes (1000000)");
  EXPECT_EQ(DebugCommands::run("test.count", {{"x", 3}}), "");
  // A null json counts as no arguments and is accepted, while a list in place of an object, as in
  // the next call, is refused.
  EXPECT_EQ(DebugCommands::run("test.count", json()), "");
  EXPECT_NE(DebugCommands::run("test.count", json::array({1})), "");
  // Only the calls with 3 and with null got through; the other two were turned away before the
  // command ran.
  EXPECT_EQ(ran, 2);
  // The command holds a reference to the local counter, so it must be gone from the shared
  // registry before this function returns.
  DebugCommands::remove("test.count");
}

}  // namespace
