// The census behind the pedestrians' report fields and commands.
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/DebugCommands.h"
#include "core/anim/AnimController.h"
#include "core/ReportProbes.h"
#include "core/physics/RigidBody.h"
#include "pedestrian_fixture.h"
#include "pedestrians/PedestrianCensus.h"
#include "vehicles/SystemDoor.h"
#include "vehicles/Vehicle.h"

namespace {

// Two way points lead only to each other, which gives the tests one known walk line, and the
// census is added after them. Tests then read its figures through the report probes or drive it
// through the debug commands.
struct Census : PedestrianFixture {
  PedestrianCensus* census = nullptr;
  SceneObject *a = nullptr, *b = nullptr;

  void SetUp() override {
    PedestrianFixture::SetUp();
    a = &point("A", inView(10, -20));
    b = &point("B", inView(10, 20));
    way(*a).way1 = way(*a).way2 = b;
    way(*b).way1 = way(*b).way2 = a;
    census = &scene->create("Pedestrians").add<PedestrianCensus>();
    frames(1);
  }
  // Probes and commands are reached through static calls, so they are cleared before the scene
  // goes; otherwise the next test could find entries from this one.
  void TearDown() override {
    ReportProbes::clear();
    DebugCommands::clear();
    PedestrianFixture::TearDown();
  }
};

TEST_F(Census, CountsWalkersStuckForTwentySecondsAndThoseOffTheWalks) {
  IA& walker = townsperson(inView(10, -10), b, 90.0f);
  IA& held = townsperson(inView(10, 5), b, 90.0f);
  // This one has no target and is stopped, so it counts as live and off the walk but must not
  // count as stuck later.
  IA& astray = townsperson(inView(10) + Vec3{0, 0, 6}, nullptr, 0.0f, true);
  EXPECT_EQ(ReportProbes::read("pedestrians.offWalk"), 1) << "6 m off the walk line";
  EXPECT_EQ(ReportProbes::read("pedestrians.live"), 3);
  const Vec3 spot = held.object().position();
  // At sixty frames a second this is 22 seconds, two more than the twenty it takes to count as
  // stuck.
  for (int f = 0; f < 22 * 60; ++f) {
    held.object().setPosition(spot);  // something holds it where it is
    frames(1);
    // TimeImportance is put back to 10 for all three each frame, so it cannot run down during the
    // long wait and upset the count.
    walker.TimeImportance = held.TimeImportance = astray.TimeImportance = 10;
  }
  EXPECT_EQ(census->stuckCount(), 1) << "the walker moves; the one held does not, and one standing does not count";
  // The held one has stood long enough to count, so the drop to zero after one frame comes from
  // the hit and not from any movement.
  held.Damage(player->object(), 1.0f, 1);
  frames(1);
  EXPECT_EQ(census->stuckCount(), 0) << "a stunned one is not a walker";
}

TEST_F(Census, CommandsSpawnDamageAndSeatAndRefuseBadArguments) {
  EXPECT_EQ(DebugCommands::run("spawnPedestrian", {{"courage", 101}, {"stopped", true}}), "");
  ASSERT_EQ(PedestrianCensus::live().size(), 1u);
  IA& ia = *PedestrianCensus::live().front();
  EXPECT_EQ(ia.courage, 101);
  EXPECT_TRUE(ia.Stopped);
  // Only x and z enter the distance, so a difference in height between the two does not matter.
  const Vec3 to = ia.object().position() - player->object().position();
  EXPECT_NEAR(std::hypot(to.x, to.z), 2.0f, 0.05f) << "two metres in front of the player";
  // Opposite forward directions give a dot product of -1; the limit allows a few degrees.
  EXPECT_LT(Vec3::dot(ia.object().forward(), player->object().forward()), -0.99f) << "facing the player";
  EXPECT_EQ(DebugCommands::run("damagePedestrian", {{"amount", 2}, {"type", 1}}), "");
  // A pedestrian starts with a life of 7, and the command takes 2.
  EXPECT_FLOAT_EQ(ia.life, 5.0f);
  // Courage is 101, enough to answer a blow with a fight, so fear here is due to the damage type
  // being 1.
  EXPECT_EQ(ia.Myemotion, IA::emotion::fear) << "a car never starts a fight";
  const nlohmann::json nearest = ReportProbes::read("pedestrians.nearest");
  EXPECT_EQ(nearest["emotion"], "fear");
  EXPECT_EQ(nearest["life"], 5.0);
  EXPECT_EQ(nearest["dead"], false);
  EXPECT_EQ(DebugCommands::run("spawnPedestrian", {{"template", "Walker3"}, {"position", {1, 0, 30}}}), "");
  EXPECT_EQ(PedestrianCensus::live().size(), 2u);

  // Each request has one fault: a position of two numbers, a courage that is a word, a template
  // that does not exist and a place that does not exist.
  for (const nlohmann::json& bad : {nlohmann::json{{"position", {1, 2}}}, nlohmann::json{{"courage", "brave"}},
                                    nlohmann::json{{"template", "Nobody"}}, nlohmann::json{{"near", "Nowhere"}}})
    EXPECT_NE(DebugCommands::run("spawnPedestrian", bad), "") << bad;
  // The amount is missing here; in the next call the type is out of range.
  EXPECT_NE(DebugCommands::run("damagePedestrian", {{"type", 0}}), "");
  EXPECT_NE(DebugCommands::run("damagePedestrian", {{"amount", 1}, {"type", 3}}), "");
  EXPECT_NE(DebugCommands::run("seatPedestrian", nlohmann::json::object()), "") << "no car here";
}

// The traffic's start cars get their drivers through this; the door pulls them out.
TEST_F(Census, ASeatedDriverRidesTheSeatAndTheDoorSendsItRunning) {
  // The seat and the door point are children of the car, so their local offsets follow it.
  // SystemDoor ties seat, door point and vehicle together and has to be filled in before the
  // driver is seated.
  SceneObject& car = scene->create("Car");
  car.setPosition(inView(12));
  SceneObject& seat = scene->create("Seat", &car);
  seat.setLocalPosition({0.4f, 0.5f, 0});
  SceneObject& doorPoint = scene->create("DoorPoint", &car);
  doorPoint.setLocalPosition({-1.5f, 0, 0});
  auto& door = car.add<SystemDoor>();
  door.chair = &seat;
  door.door = &doorPoint;
  auto& vehicle = car.add<Vehicle>();
  door.scriptCar = &vehicle;
  frames(1);
  IA* driver = seatPedestrianDriver(vehicle);
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(vehicle.DriverMan.get(), &driver->object());
  frames(3);
  EXPECT_TRUE(driver->driving);
  // The driver must sit on the seat itself to within a millimetre, not merely near the car.
  EXPECT_LT(Vec3::distance(driver->object().position(), seat.position()), 1e-3f);
  EXPECT_TRUE(driver->ani->getBool("Driving"));
  EXPECT_EQ(ReportProbes::read("pedestrians.driving"), 1);

  // Set by hand so that the check after ExitingCar sees it being cleared.
  vehicle.IA = true;
  driver->ExitingCar();
  EXPECT_FALSE(vehicle.IA) << "the car no longer drives itself";
  EXPECT_EQ(driver->Myemotion, IA::emotion::fear);
  // The two waits bracket the exit: after 1.5 s the driver is still in the car, after 1.8 s it is
  // out and the vehicle has let go of it.
  seconds(1.5f);
  EXPECT_TRUE(driver->driving) << "still getting out";
  seconds(0.3f);
  EXPECT_FALSE(driver->driving);
  EXPECT_FALSE(vehicle.DriverMan);
  EXPECT_TRUE(driver->automatic()) << "running off on the agent";
  EXPECT_EQ(driver->target->tag, "wayNPC");
}

}  // namespace
