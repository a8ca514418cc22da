#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/BoulevardRun.h"

namespace {

using json = nlohmann::json;

constexpr const char* Noon = R"({"actions":[{"at":0,"do":"setHour","hour":12}]})";

struct InView {
  double cars = 0, people = 0;
  int samples = 0;
  double nearestCarInFirstMinute = 1e9;
  int spawners = 0, mostVisited = 0;
};

// The view.* counts averaged over a run's samples, and how close a moving car came to
// the player in its first minute.
InView averageInView(const json& report) {
  InView v;
  for (const json& s : report["samples"]) {
    const double t = s["time"].get<double>();
    if (t < 1) continue;
    ++v.samples;
    v.cars += s["view"]["cars"].get<double>();
    v.people += s["view"]["people"].get<double>();
    if (t <= 60 && !s["view"]["nearestCar"].is_null())
      v.nearestCarInFirstMinute = std::min(v.nearestCarInFirstMinute, s["view"]["nearestCar"].get<double>());
    v.spawners = s["spawn"]["spawners"]["filed"].get<int>();
    v.mostVisited = std::max(v.mostVisited, s["spawn"]["spawners"]["visited"].get<int>());
    EXPECT_LE(s["spawn"]["fullCars"].get<int>(), 9) << "at " << t;
  }
  if (v.samples > 0) v.cars /= v.samples, v.people /= v.samples;
  return v;
}

InView runAtNoon(const std::string& flags) {
  BoulevardRun run("busy_street");
  EXPECT_TRUE(run.play("--scene 2 --report-every 1 " + flags, Noon)) << run.output();
  return averageInView(run.report());
}

// Standing at the start at noon the street is busy: people all about, cars passing the
// player within the first minute, and the spawners visited are the few near the camera,
// not the thousands of the city.
TEST(BusyStreet, StandingAtTheStartAtNoonPeopleAndPassingCarsAreInView) {
  const InView v = runAtNoon("--seconds 150");
  ASSERT_GT(v.samples, 140);
  EXPECT_GE(v.people, 25.0);
  EXPECT_GE(v.cars, 6.0);
  EXPECT_LT(v.nearestCarInFirstMinute, 15.0) << "a car passed the player";
  EXPECT_GT(v.spawners, 3000);
  EXPECT_LT(v.mostVisited, v.spawners / 3) << "only the spawners near the camera are visited";
}

// On a tour the street ahead is busy all the way. Four times the density brings at least
// two and a half times the people into view, and over one and a half times the moving
// cars (the lanes fill up towards what their lights let through), the full cars capped.
TEST(BusyStreet, ATourAtNoonIsBusyAndFourTimesTheDensityShowsMorePeople) {
  const InView one = runAtNoon("--seconds 100 --tour");
  ASSERT_GT(one.samples, 90);
  EXPECT_GE(one.cars, 8.0);
  EXPECT_GE(one.people, 25.0);
  const InView four = runAtNoon("--seconds 100 --tour --density 4");
  EXPECT_GE(four.people, 2.5 * one.people) << four.people << " people at density 4, " << one.people << " at 1";
  EXPECT_GE(four.cars, 1.6 * one.cars) << four.cars << " cars at density 4, " << one.cars << " at 1";
}

// Quiet streets open the city with nobody and nothing on the move; the start traffic and
// the start crowd commands still bring theirs.
TEST(BusyStreet, QuietStreetsHoldOnlyWhatAScriptPutsDown) {
  BoulevardRun run("quiet_streets");
  ASSERT_TRUE(run.play("--scene 2 --quiet-streets --seconds 6 --report-every 1", R"({"actions":[
    {"at":3,"do":"debug","command":"placeStartTraffic"},
    {"at":3,"do":"debug","command":"seedPedestrians","args":{"count":10,"refill":false}}
  ]})")) << run.output();
  const json r = run.report();
  const json before = sampleAt(r, 2.0);
  EXPECT_EQ(before["objects"]["carsLow"], 0);
  EXPECT_EQ(before["objects"]["pedestriansLow"], 0);
  EXPECT_EQ(before["objects"]["pedestriansFull"], 0);
  EXPECT_EQ(r["spawn"]["carsLow"]["cars"], 0);
  EXPECT_EQ(r["spawn"]["walkersLow"], 0);
  EXPECT_GE(r["traffic"]["cars"].get<int>(), 12);
  EXPECT_GE(r["pedestrians"]["live"].get<int>(), 10);
}

}  // namespace
