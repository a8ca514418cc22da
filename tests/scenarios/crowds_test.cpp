#include <gtest/gtest.h>

#include <string>

#include "support/BoulevardRun.h"

namespace {

using json = nlohmann::json;

// Ten minutes of the camera touring the streets: the spawners keep the city busy ahead of
// it, the full cars stay capped, full pedestrians come and go, and nothing piles up.
TEST(Crowds, TenMinutesOfTourKeepTheCityBusyAndBounded) {
  BoulevardRun run("crowds_tour");
  ASSERT_TRUE(run.play("--scene 2 --seconds 600 --tour --report-every 10")) << run.output();
  const json r = run.report();
  double liveAt2 = 0, liveAt10 = 0;
  int withLowCars = 0, withLowWalkers = 0, samples = 0;
  for (const json& s : r["samples"]) {
    const double t = s["time"].get<double>();
    SCOPED_TRACE(testing::Message() << "at " << t);
    if (t < 5) continue;
    ++samples;
    EXPECT_LE(s["spawn"]["fullCars"].get<int>(), 9);
    EXPECT_LE(s["objects"]["pedestriansFull"].get<int>(), 40);  // the full-pedestrian pool's size
    withLowCars += s["objects"]["carsLow"].get<int>() > 0 ? 1 : 0;
    withLowWalkers += s["objects"]["pedestriansLow"].get<int>() > 0 ? 1 : 0;
    const double live = s["spawn"]["liveObjects"].get<double>();
    if (t >= 119 && t <= 121) liveAt2 = live;
    if (t >= 585) liveAt10 = live;  // the last sample
  }
  ASSERT_GT(samples, 50);
  EXPECT_GT(withLowCars, samples / 2) << "low-detail cars are about most of the time";
  EXPECT_GT(withLowWalkers, samples / 4) << "low-detail walkers are about often";
  ASSERT_GT(liveAt2, 0);
  ASSERT_GT(liveAt10, 0);
  EXPECT_NEAR(liveAt10, liveAt2, liveAt2 * 0.1) << "live objects stay bounded";

  const json& spawn = r["spawn"];
  EXPECT_GT(spawn["carsLow"]["cars"].get<int>(), 20);
  EXPECT_GT(spawn["walkersLow"].get<int>(), 10);
  EXPECT_GT(spawn["handedOver"]["cars"].get<int>(), 5);
  EXPECT_GT(spawn["handedOver"]["walkers"].get<int>(), 0);  // most walkers leave the view cone first
  EXPECT_GT(spawn["retired"]["cars"].get<int>() + spawn["retired"]["turnedBack"].get<int>(), 5);
  EXPECT_NE(run.output().find("boulevard: spawned "), std::string::npos) << run.output();
}

// No one is placed by hand: the people in view when the city opens come from its walker
// spawners, low-detail ones farther off and full ones near the camera.
TEST(Crowds, TheCityOpensWithPeopleInViewFromItsSpawners) {
  BoulevardRun run("crowds_start");
  ASSERT_TRUE(run.play("--scene 2 --seconds 1 --report-every 0.5")) << run.output();
  const json first = run.report()["samples"].at(0);
  EXPECT_GE(first["objects"]["pedestriansLow"].get<int>(), 3);
  EXPECT_GE(first["objects"]["pedestriansFull"].get<int>(), 1);
  EXPECT_EQ(first["spawn"]["walkersLow"], first["objects"]["pedestriansLow"]) << "every walker came from a spawner";
}

}  // namespace
