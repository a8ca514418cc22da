#include <algorithm>
#include <cmath>

#include "../vehicles/vehicle_fixture.h"
#include "content/pedestrians/PedestrianTemplates.h"
#include "content/traffic/LowDetailTemplates.h"
#include "core/anim/AnimController.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "pedestrians/IA.h"
#include "pedestrians/IA_low.h"
#include "pedestrians/IA_lowDriver.h"
#include "pedestrians/InstanceNPC.h"
#include "pedestrians/StartCrowd.h"
#include "traffic/WAY_NPC.h"
#include "traffic/CarPool.h"
#include "traffic/InstanceVehicle.h"
#include "traffic/Low_Vehicle.h"
#include "traffic/Pool.h"
#include "traffic/SpawnStats.h"
#include "traffic/LowTrafficGrid.h"
#include "traffic/SpawnerIndex.h"
#include "traffic/SystemPooling.h"
#include "traffic/Waypoint.h"
#include "core/physics/HingeJoint.h"
#include "vehicles/ObjDanoVehicle.h"
#include "vehicles/SystemDamageVehicle.h"
#include "vehicles/SystemDoor.h"
#include "world/AutoDestroy.h"

namespace {

// The vehicle test's floor and camera (at eye height 5, looking along +Z) with the
// city's five pools on the camera. Objects are placed at eye height, so distances are
// flat ones.
struct SpawningTest : VehicleTest {
  SystemPooling* pooling = nullptr;
  SceneObject* cam = nullptr;

  void SetUp() override {
    VehicleTest::SetUp();
    registerPedestrianTemplates();
    registerLowDetailTemplates();
    SpawnStats::reset();
    cam = scene->mainCamera();
    auto pool = [&](const char* name, const char* prefix, const std::vector<std::string>& names, const char* tag,
                    int amount) {
      SceneObject& o = object(name, {0, -50, 0});
      auto& p = o.add<Pool>();
      p.prefix = prefix;
      for (const std::string& n : names) p.obj.push_back({n, tag});
      p.amount = amount;
      p.onCreate();  // fill with the templates just given
      return Ref<Pool>(&p);
    };
    auto& pools = cam->add<SystemPooling>();
    pools.PoolVehicle = pool("PoolVehicle", LowDetailCarPrefix, lowCarNames(), LowCarTag, 6);
    pools.PoolBus = pool("PoolBus", LowDetailCarPrefix, lowBusNames(), LowBusTag, 2);
    pools.PoolNpcLow = pool("PoolNpcLow", "Npc/", lowWalkerNames(), LowWalkerTag, 4);
    pools.PoolNpc = pool("PoolNpc", "Npc/", pedestrianTemplateNames(), "NPC", 4);
    pools.PoolNpcLowDriver = pool("PoolNpcLowDriver", "Npc/", lowDriverNames(), LowDriverTag, 4);
    pooling = &pools;
    object("Spawners", {0, -70, 0}).add<SpawnerIndex>();
  }

  // A point `d` m from the camera, `angle` degrees right of its heading, at eye height.
  Vec3 ahead(float d, float angle = 0) const {
    const float r = angle * Mathf::Deg2Rad;
    return cam->position() + Vec3{std::sin(r), 0, std::cos(r)} * d;
  }
  // A spawner that has started, armed, with the draw `draw` for its next placement.
  InstanceVehicle& spawner(const Vec3& at, int draw = 0, bool parked = false) {
    SceneObject& o = object("Spawner", at);
    o.add<Waypoint>();
    auto& s = o.add<InstanceVehicle>();
    s.parked = parked;
    // The spawner is switched off for its first frame, so it cannot place anything while it
    // starts. The draw and the armed flag are written after that frame, because starting makes
    // draws of its own that would replace them. The caller runs the next frame to see the attempt.
    s.ATV = false;
    seconds(0.02f);  // started: its own draws are made
    s.ATV = true;
    s.RandomAtv = draw;
    s.atvLONG = true;
    return s;
  }
  long placed() const { return SpawnStats::get().carsLow; }
  // A low-detail car out of the pool, driving (or parked) at `at` facing +Z.
  Low_Vehicle& lowCar(const Vec3& at, bool driving = true) {
    Ref<SceneObject> o = pooling->PoolVehicle->GetInstance();
    o->setPositionAndRotation(at, Quat::identity());
    Low_Vehicle& low = *o->get<Low_Vehicle>();
    low.atv = driving;
    return low;
  }
  // The one full car handed over from `low`, if any.
  Vehicle* fullCarOf(const Low_Vehicle& low) const {
    for (SceneObject* o : scene->roots())
      if (Vehicle* v = o->get<Vehicle>(); v && o->activeInHierarchy() && v->MyLow.get() == &low.object()) return v;
    return nullptr;
  }
};

// The cases sit right at the limits: 50 and 250 m still place while 49 and 251 do not, and the
// cone ends between 34 and 36 degrees. The same 34 degrees to the left checks that the angle has
// no preferred side.
TEST_F(SpawningTest, ACarSpawnerPlacesOnlyBetweenFiftyAndTwoHundredFiftyMetresInsideItsCone) {
  const struct {
    float distance, angle;
    bool places;
  } cases[] = {{49, 0, false}, {50, 0, true}, {250, 0, true}, {251, 0, false}, {100, 34, true}, {100, -34, true},
               {100, 36, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " m at " << c.angle << " degrees");
    InstanceVehicle& s = spawner(ahead(c.distance, c.angle));
    const long before = placed();
    seconds(0.02f);
    EXPECT_EQ(placed() - before, c.places ? 1 : 0);
    EXPECT_EQ(s.atvLONG, !c.places);  // a placement attempt that passed every test disarms it
    // Switched off so that a spawner left armed by a refused case cannot place a car during the
    // next one.
    s.object().setActive(false);
  }
}

TEST_F(SpawningTest, BetweenFiftyAndFiftyFiveDegreesASpawnerRearmsAndBeyondItDoesNothing) {
  InstanceVehicle& rearming = spawner(ahead(100, 52));
  // The helper returns an armed spawner, so the flag is cleared to make rearming visible.
  rearming.atvLONG = false;
  seconds(0.1f);
  EXPECT_TRUE(rearming.atvLONG);
  EXPECT_FLOAT_EQ(rearming.timeLong(), 0.0f);

  InstanceVehicle& idle = spawner(ahead(100, 56));
  idle.atvLONG = false;
  const float distanceBefore = idle.distance;
  seconds(0.5f);
  EXPECT_FALSE(idle.atvLONG);
  EXPECT_FLOAT_EQ(idle.distance, distanceBefore);  // not even measured
  EXPECT_EQ(placed(), 0);
}

TEST_F(SpawningTest, OnlyTheDrawsZeroAndOnePlaceACarWhileABusPassAlwaysPlaces) {
  for (int draw = 0; draw <= 9; ++draw) {
    SCOPED_TRACE(testing::Message() << "draw " << draw);
    InstanceVehicle& s = spawner(ahead(100), draw);
    const long before = placed();
    seconds(0.02f);
    EXPECT_EQ(placed() - before, draw <= 1 ? 1 : 0);
    EXPECT_FALSE(s.atvLONG);  // the chance is spent either way
    s.object().setActive(false);
  }
  // A bus spawner's bus pass (about one frame in three) places whatever the draw.
  InstanceVehicle& bus = spawner(ahead(120), 9);
  // A frame spends the chance, so the losing draw and the armed flag are set again each time. At
  // about one bus pass in three, 60 misses in a row have a chance of roughly 3 in 100 billion. The
  // loop stops at the first bus, which keeps the count at exactly 1.
  bus.bus = true;
  for (int i = 0; i < 60 && SpawnStats::get().busesLow == 0; ++i) {
    bus.RandomAtv = 9;
    bus.atvLONG = true;
    seconds(0.02f);
  }
  EXPECT_EQ(SpawnStats::get().busesLow, 1);
}

TEST_F(SpawningTest, AParkedSpawnerIgnoresTheLaneAndItsCarNeverMoves) {
  const Vec3 at = ahead(100);
  SceneObject& wall = object("Wall", at + Vec3{0, 0, 3});
  wall.add<CollisionShape>().setBox({4, 4, 1});
  seconds(0.02f);
  InstanceVehicle& lane = spawner(at + Vec3{0, 0, 0.5f});
  EXPECT_FALSE(lane.Clear());
  InstanceVehicle& parked = spawner(at, 0, true);
  EXPECT_TRUE(parked.Clear());
  // The lane spawner was already armed with a winning draw during the frame the helper ran for the
  // parked one. It is switched off here, and the single placed car, which is not driving, shows
  // that the wall had held it back.
  lane.ATV = false;
  seconds(0.02f);
  ASSERT_EQ(placed(), 1);
  Low_Vehicle* car = nullptr;
  for (const auto& c : pooling->PoolVehicle->Instances)
    if (c->activeSelf()) car = c->get<Low_Vehicle>();
  ASSERT_NE(car, nullptr);
  EXPECT_FALSE(car->atv);
  const Vec3 where = car->object().position();
  seconds(2.0f);
  EXPECT_TRUE(car->object().activeSelf());
  EXPECT_LT((car->object().position() - where).magnitude(), 1e-4f);
}

// The gap between 30 and 35 m keeps a car near the limit from switching back and forth. The low
// car starts at 29.9 m and hands over; the full car then stays at 33 m and turns back at 36 m.
TEST_F(SpawningTest, ALowCarHandsOverBelowThirtyAndTheFullCarTurnsBackOnlyBeyondThirtyFive) {
  Low_Vehicle& low = lowCar(ahead(29.9f));
  seconds(0.02f);
  EXPECT_FALSE(low.object().activeSelf());
  Vehicle* full = fullCarOf(low);
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(full->IA);
  // Held in place a little farther off: 33 m keeps it, 36 m turns it back.
  for (float d : {33.0f, 36.0f}) {
    // NoDown protects the car while it is moved and settles. It is cleared only for the short run
    // in which the distance decides, with the body kinematic so that the car cannot drift. The
    // drop of 4.4 m from eye height 5 puts it at 0.6 m.
    full->NoDown = true;
    full->object().setPosition(ahead(d) + Vec3{0, -4.4f, 0});
    seconds(0.1f);
    full->NoDown = false;
    full->rb->isKinematic = true;
    seconds(0.04f);
    if (d < 35) {
      EXPECT_TRUE(full->object().activeInHierarchy()) << d;
      EXPECT_FALSE(low.object().activeSelf());
    }
  }
  EXPECT_TRUE(low.object().activeSelf());
  EXPECT_EQ(SpawnStats::get().carsTurnedBack, 1);
  EXPECT_EQ(fullCarOf(low), nullptr);
}

TEST_F(SpawningTest, WithNineFullTrafficCarsAnApproachingLowCarVanishes) {
  // The nine cars stand in a row from x = -40 to x = -88. IA makes them count as traffic, and
  // NoDown keeps them from being retired before the low car arrives.
  for (int i = 0; i < 9; ++i) {
    Vehicle& v = car(CarSedanPath, {-40.0f - 6.0f * static_cast<float>(i), 0.5f, 0});
    v.IA = true;
    v.NoDown = true;
  }
  seconds(0.04f);
  // At 29 m the car is close enough to hand over, so only the full count can explain why it is
  // dropped.
  Low_Vehicle& low = lowCar(ahead(29));
  seconds(0.02f);
  EXPECT_FALSE(low.object().activeSelf());
  EXPECT_EQ(fullCarOf(low), nullptr);
  EXPECT_EQ(SpawnStats::get().carsDropped, 1);
  EXPECT_EQ(SpawnStats::get().carsHandedOver, 0);
}

TEST_F(SpawningTest, ANoDownCarIsNeverRetiredAndAnAiCarBehindTheCameraIs) {
  Vehicle& kept = car(CarSedanPath, {0, 0.5f, -80});
  kept.IA = true;
  kept.NoDown = true;
  Vehicle& goes = car(CarSedanPath, {8, 0.5f, -80});
  goes.IA = true;
  // The reference to the component is no longer valid once the car is destroyed, so a Ref is taken
  // beforehand to ask whether the object still exists.
  const Ref<SceneObject> gone(goes.object());
  seconds(0.2f);
  EXPECT_TRUE(kept.object().activeInHierarchy());
  EXPECT_FALSE(gone);  // destroyed
  EXPECT_EQ(SpawnStats::get().carsRetired, 1);
}

TEST_F(SpawningTest, AParkedLowCarBecomesADriverlessParkedFullCarAndBack) {
  Low_Vehicle& low = lowCar(ahead(25), false);
  seconds(0.02f);
  Vehicle* full = fullCarOf(low);
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(full->IA);
  // A driving car has its figure seated within 0.04 s in the next test, so half a second is ample
  // to show that no driver comes here.
  seconds(0.5f);
  EXPECT_FALSE(full->DriverMan);
  full->rb->isKinematic = true;
  // 40 m is beyond the 35 m limit, so the car turns back, and its low car must still be marked as
  // not driving.
  full->object().setPosition(ahead(40) + Vec3{0, -4.4f, 0});
  seconds(0.04f);
  EXPECT_TRUE(low.object().activeSelf());
  EXPECT_FALSE(low.atv);
}

TEST_F(SpawningTest, AnAiFullCarSeatsAPooledFigureThatASwapReplacesByOneFullDriver) {
  Low_Vehicle& low = lowCar(ahead(29));
  seconds(0.02f);
  Vehicle* full = fullCarOf(low);
  ASSERT_NE(full, nullptr);
  full->NoDown = true;
  seconds(0.04f);
  ASSERT_TRUE(full->DriverMan);
  IA_lowDriver* figure = full->DriverMan->get<IA_lowDriver>();
  ASSERT_NE(figure, nullptr);
  EXPECT_TRUE(figure->driving());
  const AnimController* pose = full->DriverMan->get<AnimController>();
  ASSERT_NE(pose, nullptr);
  EXPECT_TRUE(pose->getCurrentState().is("driving")) << "the seated figure plays its driving state";
  // The camera comes to 9 m: after 1.5 s the figure is swapped, once.
  full->rb->isKinematic = true;
  const SystemDoor* door = full->object().get<SystemDoor>();
  cam->setPosition(door->chair->position() + Vec3{0, 0, -9});
  seconds(1.0f);
  EXPECT_TRUE(full->DriverMan->get<IA_lowDriver>());
  seconds(0.7f);
  ASSERT_TRUE(full->DriverMan);
  IA* driver = full->DriverMan->get<IA>();
  ASSERT_NE(driver, nullptr);
  EXPECT_FALSE(driver->atvDestroy) << "a copy of the pedestrian pool, not one built now";
  const auto& copies = pooling->PoolNpc->Instances;
  EXPECT_NE(std::find(copies.begin(), copies.end(), full->DriverMan), copies.end());
  EXPECT_EQ(SpawnStats::get().driversSwapped, 1);
}

TEST_F(SpawningTest, ALowWalkerHandsOverAtFortyLeavesAtThirtyAndOutsideItsCone) {
  // Turned by 180 degrees, the walker faces the camera. A stopped one keeps its distance while the
  // test runs.
  auto walker = [&](const Vec3& at, bool stopped) {
    Ref<SceneObject> w = pooling->PoolNpcLow->GetInstance();
    w->setPositionAndRotation(at, Quat::euler(0, 180, 0));
    w->get<IA_low>()->Stopped = stopped;
    return w->get<IA_low>();
  };
  IA_low* near = walker(ahead(39.5f), true);
  seconds(0.04f);
  EXPECT_EQ(SpawnStats::get().walkersHandedOver, 1);
  // Handing over does not put the walker away at once: it is disarmed and hidden first, and its
  // object stays active until the fade ends, which the 2.2 s below outlast.
  EXPECT_FALSE(near->armed());
  EXPECT_FALSE(near->visible());  // fading out over the full pedestrian
  int standing = 0;
  for (const auto& p : pooling->PoolNpc->Instances)
    if (p->activeSelf() && p->get<IA>()->Stopped) ++standing;
  EXPECT_EQ(standing, 1);  // a standing walker's replacement stands too
  seconds(2.2f);
  EXPECT_FALSE(near->object().activeSelf());  // gone after its fade

  // At 29.5 m the walker is inside the 30 m limit and leaves at once, without the fade seen at
  // 39.5 m.
  IA_low* close = walker(ahead(29.5f), false);
  seconds(0.04f);
  EXPECT_FALSE(close->object().activeSelf());
  IA_low* aside = walker(ahead(80, 36), false);
  seconds(0.04f);
  EXPECT_FALSE(aside->object().activeSelf());
  IA_low* far = walker(ahead(80, 20), true);
  seconds(0.5f);
  EXPECT_TRUE(far->object().activeSelf());
}

// When the city opens the view is filled once: walkers from the spawners seen 40 to 120 m
// away (within 35 degrees), full pedestrians from those nearer (within 55), nothing else.
TEST_F(SpawningTest, TheStartCrowdFillsTheViewByTheSpawnersDistancesAndCones) {
  // Two cases expect a walker and two a pedestrian. The one at 60 m and 40 degrees gets neither:
  // it is too far for a pedestrian, and the wider 55 degree cone does not apply to walkers.
  const struct {
    float d, angle;
    bool walker, pedestrian;
  } cases[] = {{20, 0, false, true}, {39, 50, false, true}, {20, 60, false, false}, {40, 0, true, false},
               {119, 30, true, false}, {60, 40, false, false}, {125, 0, false, false}};
  for (const auto& c : cases) {
    SceneObject& o = object("NpcSpawner", ahead(c.d, c.angle));
    o.add<WAY_NPC>();
    o.add<InstanceNPC>();
  }
  // Added after all the spawners, because the view is filled only once and has to find them in
  // place.
  auto& start = object("Pedestrians", {0, 0, 0}).add<StartCrowd>();
  seconds(0.02f);
  int walkers = 0, pedestrians = 0;
  for (const auto& c : cases) walkers += c.walker ? 1 : 0, pedestrians += c.pedestrian ? 1 : 0;
  EXPECT_EQ(start.walkers(), walkers);
  EXPECT_EQ(start.pedestrians(), pedestrians);
  EXPECT_EQ(SpawnStats::get().walkersLow, walkers);
}

// With the city's car pool, a hand-over takes a full car made at load and a retirement
// puts it back as new: a hundred of them build and destroy nothing, and each copy that
// comes back out drives off with the low car's target, at rest.
TEST_F(SpawningTest, AHundredHandOversInARowLeaveTheSceneObjectCountUnchanged) {
  SceneObject& holder = object("PoolCars", {0, -60, 0});
  auto& pool = holder.add<CarPool>();
  pool.models = {"Cars/Sedan", "Cars/Hatch", "Cars/Van"};
  pool.perModel = 2;
  pool.onCreate();
  SceneObject& way = object("Waypoint", ahead(60));
  way.add<Waypoint>();
  seconds(0.04f);
  const std::size_t before = scene->liveObjectCount();
  for (int i = 0; i < 100; ++i) {
    Low_Vehicle& low = lowCar(ahead(29.5f));
    low.target = &way;
    seconds(0.02f);
    Vehicle* full = fullCarOf(low);
    ASSERT_NE(full, nullptr) << i;
    EXPECT_EQ(scene->liveObjectCount(), before) << i;  // nothing built for it
    EXPECT_EQ(full->target.get(), &way);
    EXPECT_EQ(full->MyLow.get(), &low.object());
    EXPECT_TRUE(full->IA);
    EXPECT_FALSE(full->ATV);
    EXPECT_LT(full->object().get<RigidBody>()->velocity.magnitude(), 3.0f) << i;  // not the last one's speed
    full->object().setPosition(ahead(20, 180) + Vec3{0, -4.4f, 0});  // behind the camera
    seconds(0.04f);
    ASSERT_FALSE(full->object().activeInHierarchy()) << i;
  }
  EXPECT_EQ(SpawnStats::get().carsHandedOver, 100);
  EXPECT_EQ(SpawnStats::get().carsRetired, 100);
  EXPECT_EQ(scene->liveObjectCount(), before);
  EXPECT_EQ(pool.freeCopies("Cars/Sedan") + pool.freeCopies("Cars/Hatch") + pool.freeCopies("Cars/Van"), 6);
}

}  // namespace

// A low-detail car's rays see the low-detail cars too: one ahead in its lane holds it up,
// one met across its way (turning through a junction) does not; and a spawner never puts
// a car where one stands, nor a parked spawner a second car on its place.
struct LowTrafficTest : SpawningTest {
  void SetUp() override {
    SpawningTest::SetUp();
    object("LowTraffic", {0, -70, 0}).add<LowTrafficGrid>();
    seconds(0.02f);
  }
};

TEST_F(LowTrafficTest, ALowCarQueuesBehindOneAheadButNotBehindOneCrossing) {
  const struct {
    float otherYaw;
    bool holds;
  } cases[] = {{0, true}, {20, true}, {90, false}, {180, false}};
  for (const auto& c : cases) {
    Low_Vehicle& front = lowCar(ahead(100));
    front.object().setRotation(Quat::euler(0, c.otherYaw, 0));
    front.atv = false;  // stands
    SceneObject& way = object("Waypoint", ahead(200));
    way.add<Waypoint>();
    Low_Vehicle& back = lowCar(ahead(94));
    back.target = &way;
    seconds(0.02f);
    const Vec3 before = back.object().position();
    seconds(0.5f);
    EXPECT_EQ((back.object().position() - before).magnitude() < 0.01f, c.holds) << c.otherYaw;
    front.object().setActive(false);
    back.object().setActive(false);
  }
}

TEST_F(LowTrafficTest, NoSpawnerPutsACarWhereOneStandsAndAParkedPlaceHoldsOne) {
  Low_Vehicle& standing = lowCar(ahead(100));
  standing.atv = false;
  seconds(0.02f);
  EXPECT_FALSE(spawner(ahead(100) + Vec3{0, -0.1f, 0}).Clear()) << "over the car";
  EXPECT_FALSE(spawner(ahead(104)).Clear()) << "just ahead of it";
  standing.object().setActive(false);
  for (InstanceVehicle* s : scene->findObjectsOfType<InstanceVehicle>()) s->ATV = false;
  InstanceVehicle& parked = spawner(ahead(230), 0, true);
  for (int i = 0; i < 5; ++i) {
    parked.RandomAtv = 0;
    parked.atvLONG = true;
    seconds(0.02f);
  }
  EXPECT_EQ(placed(), 1) << "one parked car, not a stack of copies";
}

// A low-detail car stands closer behind another one (a queue at a light packs up and a
// green lets more of it through) than behind anything solid, such as a full car, which
// needs the room a full car made behind it takes; and it sees a full car's body, which
// stands on its wheels clear of the road.
TEST_F(LowTrafficTest, ALowCarQueuesCloserBehindALowCarThanBehindAnythingSolid) {
  SceneObject& way = object("Waypoint", ahead(400));
  way.add<Waypoint>();
  const struct {
    bool solid;
    float clearance;  // m from the road up to the solid's underside
    float gapAtLeast, gapAtMost;  // m between the back car's nose and the obstacle
  } cases[] = {{false, 0, 2.0f, 3.6f}, {true, 0, 5.0f, 6.6f}, {true, 0.3f, 5.0f, 6.6f}};
  for (const auto& c : cases) {
    Low_Vehicle& back = lowCar(ahead(60));
    back.target = &way;
    const float nose = back.length * 0.5f;
    SceneObject* wall = nullptr;
    Low_Vehicle* front = nullptr;
    float obstacleAt = 0;  // m from the camera to the obstacle's near face
    if (c.solid) {
      wall = &object("Wall", ahead(90) + Vec3{0, c.clearance, 0});
      wall->add<CollisionShape>().setBox({2, 0.9f, 1}, {0, 0.45f, 0});
      obstacleAt = 89.5f;
    } else {
      front = &lowCar(ahead(90));
      front->atv = false;
      obstacleAt = 90.0f - front->length * 0.5f;
    }
    seconds(8.0f);
    const float gap = obstacleAt - ((back.object().position() - cam->position()).magnitude() + nose);
    EXPECT_GE(gap, c.gapAtLeast) << (c.solid ? "solid " : "low car ") << c.clearance;
    EXPECT_LE(gap, c.gapAtMost) << (c.solid ? "solid " : "low car ") << c.clearance;
    back.object().setActive(false);
    if (front) front->object().setActive(false);
    if (wall) scene->destroy(*wall);
    seconds(0.02f);
  }
}

// Spawners a step apart on a lane, all armed and drawing a placement in the same frame,
// put down one car, not a pile of cars inside each other.
TEST_F(LowTrafficTest, NeighbouringSpawnersPlacingInOneFrameLeaveOneCar) {
  std::vector<InstanceVehicle*> all;
  for (float d : {100.0f, 101.0f, 102.5f, 104.0f}) {
    SceneObject& o = object("Spawner", ahead(d));
    o.add<Waypoint>();
    all.push_back(&o.add<InstanceVehicle>());
    all.back()->ATV = false;
  }
  seconds(0.02f);  // started
  for (InstanceVehicle* s : all) {
    s->ATV = true;
    s->RandomAtv = 0;
    s->atvLONG = true;
  }
  seconds(0.02f);
  EXPECT_EQ(placed(), 1);
}

// However often a low-detail car becomes a full car and back, it stays at its height on
// the lane (the full car rides on its springs, higher or lower than the low car's origin).
TEST_F(SpawningTest, HandOversAndTurnBacksInARowKeepALowCarOnItsLane) {
  Low_Vehicle& low = lowCar(ahead(29.9f));
  const float lane = low.object().position().y;
  for (int cycle = 0; cycle < 5; ++cycle) {
    Vec3 at = ahead(29.9f);
    at.y = low.object().position().y;
    low.object().setPosition(at);
    seconds(0.02f);
    Vehicle* full = fullCarOf(low);
    ASSERT_NE(full, nullptr) << cycle;
    seconds(0.04f);  // its body is made as it starts
    ASSERT_TRUE(full->rb) << cycle;
    full->rb->isKinematic = true;
    full->object().setPosition(ahead(40) + Vec3{0, -4.4f, 0});
    seconds(0.04f);
    ASSERT_TRUE(low.object().activeSelf()) << cycle;
    EXPECT_NEAR(low.object().position().y, lane, 0.01f) << cycle;
  }
}

// The index visits only the spawners whose cells reach into their working distance and
// cone of the camera: a car spawner within 250 m and 55 degrees, a walker spawner within
// 120 m and 35 degrees.
TEST_F(SpawningTest, TheSpawnerIndexVisitsOnlyTheSpawnersThatCanActForTheCamera) {
  const struct {
    float distance, angle;
    bool car, visited;
  } cases[] = {{100, 0, true, true},   {240, 30, true, true},  {100, 120, true, false}, {400, 0, true, false},
               {100, 0, false, true},  {60, 20, false, true},  {200, 0, false, false},  {80, 90, false, false}};
  SpawnerIndex* index = SpawnerIndex::of(*scene);
  ASSERT_NE(index, nullptr);
  int expected = 0;
  for (const auto& c : cases) {
    SceneObject& o = object("Spawner", ahead(c.distance, c.angle));
    if (c.car) {
      o.add<Waypoint>();
      o.add<InstanceVehicle>().ATV = false;  // counted, never placing
    } else {
      o.add<WAY_NPC>();
      o.add<InstanceNPC>().pool = nullptr;
    }
    expected += c.visited ? 1 : 0;
  }
  seconds(0.04f);
  EXPECT_EQ(index->spawners(), 8);
  EXPECT_EQ(index->visited(), expected);
}

// A car spawner the camera turned its back on at once (no frame in the re-arming band
// between 50 and 55 degrees) is armed again when the camera looks back, as the long wait
// it was away for would have armed it.
TEST_F(SpawningTest, ACarSpawnerLeftOutByTheIndexIsArmedWhenTheCameraLooksBack) {
  InstanceVehicle& s = spawner(ahead(220), 9);
  seconds(0.02f);
  ASSERT_FALSE(s.atvLONG) << "it made its draw";
  const Quat looking = cam->rotation();
  cam->setRotation(looking * Quat::euler(0, 180, 0));
  seconds(30.0f);
  EXPECT_FALSE(s.atvLONG) << "left out, it does nothing";
  cam->setRotation(looking);
  bool rearmed = false;
  for (int i = 0; i < 6 && !rearmed; ++i) {
    s.RandomAtv = 9;  // no car: only the arming is watched
    seconds(0.017f);
    rearmed = s.atvLONG;
  }
  EXPECT_TRUE(rearmed);
}

namespace {

// The city's car pool, two copies of each model (the bus too).
struct CarPoolTest : SpawningTest {
  CarPool* pool = nullptr;
  void SetUp() override {
    SpawningTest::SetUp();
    auto& p = object("PoolCars", {0, -60, 0}).add<CarPool>();
    p.models = fullCarPaths();
    p.perModel = 2;
    p.onCreate();
    pool = &p;
    seconds(0.04f);
  }
  int freeCopies() const {
    int n = 0;
    for (const std::string& path : fullCarPaths()) n += pool->freeCopies(path);
    return n;
  }
  // A low bus out of its pool at `at`, facing +Z.
  Low_Vehicle& lowBus(const Vec3& at) {
    Ref<SceneObject> o = pooling->PoolBus->GetInstance();
    o->setPositionAndRotation(at, Quat::identity());
    return *o->get<Low_Vehicle>();
  }
};

// A low car leaving the view where its full car would retire at once (beyond 15 m, a bus
// beyond 25 m) just vanishes and wakes no pooled car; nearer, or coming close in view, it
// hands over.
TEST_F(CarPoolTest, ALowCarLeavingTheViewBeyondTheRetiringDistanceVanishesWithoutAFullCar) {
  const struct {
    const char* what;
    float d, angle;
    bool bus, handsOver;
  } cases[] = {{"car behind at 20 m", 20, 180, false, false}, {"car beside at 16 m", 16, 90, false, false},
               {"car behind at 12 m", 12, 180, false, true},  {"car ahead at 29 m", 29, 0, false, true},
               {"bus behind at 20 m", 20, 180, true, true},   {"bus behind at 30 m", 30, 180, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SpawnStats::reset();
    const int freeBefore = freeCopies();
    Low_Vehicle& low = c.bus ? lowBus(ahead(c.d, c.angle)) : lowCar(ahead(c.d, c.angle));
    seconds(0.02f);
    EXPECT_FALSE(low.object().activeSelf());
    Vehicle* full = fullCarOf(low);
    EXPECT_EQ(full != nullptr, c.handsOver);
    EXPECT_EQ(SpawnStats::get().carsHandedOver, c.handsOver ? 1 : 0);
    EXPECT_EQ(SpawnStats::get().carsVanished, c.handsOver ? 0 : 1);
    EXPECT_EQ(freeCopies(), freeBefore - (c.handsOver ? 1 : 0));
    if (!full) continue;
    full->object().setPosition(ahead(40, 180) + Vec3{0, -4.4f, 0});  // far behind: retires
    seconds(0.04f);
    EXPECT_FALSE(full->object().activeInHierarchy());
    EXPECT_EQ(freeCopies(), freeBefore);
  }
}

// A copy that comes back dented, a panel fallen off into the street and the car wrecked,
// goes back whole into the pool: the same car, nothing built or destroyed.
TEST_F(CarPoolTest, ADentedAndWreckedCarGoesBackWholeIntoThePool) {
  const std::size_t objects = scene->liveObjectCount();
  Low_Vehicle& low = lowCar(ahead(29.5f));
  seconds(0.02f);
  Vehicle* full = fullCarOf(low);
  ASSERT_NE(full, nullptr);
  full->NoDown = true;  // stays out while it is hit
  seconds(0.1f);        // started
  auto* damage = full->object().get<SystemDamageVehicle>();
  ASSERT_NE(damage, nullptr);
  ASSERT_GE(damage->Fragment.size(), 4u);
  ObjDanoVehicle& first = *damage->Fragment[0];
  SceneObject& panel = *first._object;
  const std::string panelTag = panel.tag();
  for (int hit = 1; hit <= 3; ++hit) {  // every part dented, the first one until it falls off
    for (std::size_t i = 0; i < damage->Fragment.size(); ++i)
      if (hit == 1 || i == 0) damage->Fragment[i]->Dano();
    seconds(3.1f);  // a part moves at most one stage per three seconds
  }
  ASSERT_EQ(first.stage(), ObjDanoVehicle::Loose);
  ASSERT_TRUE(damage->wrecked());
  ASSERT_EQ(panel.parent(), nullptr);  // lies in the street
  const Ref<SceneObject> panelRef(panel);
  const Ref<Vehicle> same(*full);

  full->NoDown = false;
  full->object().setPosition(ahead(40, 180) + Vec3{0, -4.4f, 0});  // far behind: retires
  seconds(0.04f);
  ASSERT_TRUE(same);
  EXPECT_FALSE(same->object().activeInHierarchy());
  ASSERT_TRUE(panelRef);
  EXPECT_EQ(panel.parent(), &same->object());
  EXPECT_EQ(panel.tag(), panelTag);
  EXPECT_FALSE(damage->wrecked());
  EXPECT_EQ(damage->damagedParts(), 0);
  for (const Ref<ObjDanoVehicle>& part : damage->Fragment) EXPECT_EQ(part->stage(), ObjDanoVehicle::Norm);
  ASSERT_NE(panel.get<HingeJoint>(), nullptr);
  EXPECT_TRUE(panel.get<HingeJoint>()->enabled());
  EXPECT_TRUE(panel.get<RigidBody>()->isKinematic);
  EXPECT_FALSE(panel.get<CollisionShape>()->enabled());
  EXPECT_FALSE(panel.get<AutoDestroy>()->enabled());
  EXPECT_EQ(scene->liveObjectCount(), objects);
  EXPECT_EQ(freeCopies(), 2 * static_cast<int>(fullCarPaths().size()));
}

}  // namespace
