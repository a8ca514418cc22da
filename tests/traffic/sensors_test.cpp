#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Runtime.h"
#include "core/audio/AudioChannel.h"
#include "core/audio/SoundClip.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/Scene.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "traffic/BrakeArea.h"
#include "traffic/ObjCollider.h"
#include "traffic/ObjColliderCar.h"
#include "vehicles/Vehicle.h"

namespace {

// Sensors and brake areas told of colliders by hand, one frame of 0.02 s at a time.
struct SensorTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;

  void SetUp() override {
    TimeControl::reset();
    Random::seed(5);
    runtime.setScene(std::make_unique<Scene>("sensors"));
    scene = runtime.scene();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(0.02f);
  }
  CollisionShape& collider(const std::string& tag, SceneObject* parent = nullptr) {
    SceneObject& o = scene->create("Collider", parent);
    o.setTag(tag);
    return o.add<CollisionShape>();
  }
  // A car root (no body needed here) with a collider on a child, as car parts are.
  Vehicle& carRoot() {
    Scene::BuildScope scope(*scene);
    SceneObject& o = scene->create("Car");
    return o.add<Vehicle>();
  }
  ObjColliderCar& carSensor() {
    SceneObject& o = scene->create("Sensor");
    auto& s = o.add<ObjColliderCar>();
    s.S = &o.add<AudioChannel>();
    s.buzina1 = SoundClip::make("horn_a", 8000, std::vector<float>(800, 0.1f));
    s.buzina2 = SoundClip::make("horn_b", 8000, std::vector<float>(800, 0.2f));
    return s;
  }
};

// What each kind of collider means to the car sensor and to the poles' simpler sensor.
TEST_F(SensorTest, PeopleCarsAndObstaclesByTag) {
  Vehicle& car = carRoot();
  const struct {
    const char* what;
    std::string tag;
    bool onCar, trigger;
    bool impact, carTraffic, poleTraffic;
    bool person;  // waited for, not backed away from
  } cases[] = {
      {"the player", "Body", false, false, true, true, true, true},
      {"a pedestrian", "NPC", false, false, true, true, false, true},
      {"a far walker", "NpcLow", false, false, true, true, false, true},
      {"a wall", "", false, false, true, false, false, false},
      {"a car's part", "", true, false, true, true, true, false},
      {"a dead body", "corpse", false, false, false, false, false, false},
      {"a car's no-obstacle part", "FalseCollision", true, false, false, false, false, false},
      {"another volume", "brakearea", false, true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ObjColliderCar& sensor = carSensor();
    ObjCollider& pole = scene->create("Pole").add<ObjCollider>();
    CollisionShape& other = collider(c.tag, c.onCar ? &car.object() : nullptr);
    other.isTrigger = c.trigger;
    sensor.onTriggerEnter(other);
    pole.onTriggerEnter(other);
    frames(1);
    EXPECT_EQ(sensor.atv, c.impact);
    EXPECT_EQ(sensor.transito, c.carTraffic);
    EXPECT_EQ(sensor.personInWay(), c.person);
    EXPECT_EQ(pole.atv, c.impact);
    EXPECT_EQ(pole.transito, c.poleTraffic);
    EXPECT_EQ(pole.obj.get(), c.onCar && c.carTraffic ? &car.object() : nullptr);
    frames(25);  // half a second later both have forgotten
    EXPECT_FALSE(sensor.atv);
    EXPECT_FALSE(sensor.transito);
    EXPECT_FALSE(pole.transito);
  }
}

// Someone standing in front of the car: the first honk one or two seconds after they step
// in, then one every two to four seconds, each with one of the two horns.
TEST_F(SensorTest, HonkingAtAPersonStandingInTheWay) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Random::seed(seed);
    ObjColliderCar& sensor = carSensor();
    const char* tags[] = {"Body", "NPC", "NpcLow"};
    CollisionShape& person = collider(tags[seed % 3]);
    const float start = Time::time();
    sensor.onTriggerEnter(person);
    std::vector<float> honks;
    for (int i = 0; i < 1000; ++i) {  // 20 s
      const int before = ObjColliderCar::hornsSounded();
      frames(1);
      sensor.onTriggerStay(person);
      if (ObjColliderCar::hornsSounded() != before) {
        honks.push_back(Time::time() - start);
        EXPECT_TRUE(sensor.S->clip == sensor.buzina1 || sensor.S->clip == sensor.buzina2);
        EXPECT_TRUE(sensor.S->isPlaying());
      }
      EXPECT_TRUE(sensor.transito);
    }
    ASSERT_GE(honks.size(), 5u);
    EXPECT_GE(honks[0], 1.0f);
    EXPECT_LE(honks[0], 2.05f);
    for (std::size_t k = 1; k < honks.size(); ++k) {
      EXPECT_GE(honks[k] - honks[k - 1], 1.99f);
      EXPECT_LE(honks[k] - honks[k - 1], 4.05f);
    }
  }
}

// A brake area slows the cars that run into it, never the car that carries it.
TEST_F(SensorTest, ACarsOwnBrakeAreaNeverSlowsIt) {
  Vehicle& owner = carRoot();
  Vehicle& follower = carRoot();
  SceneObject& area = scene->create("BrakeArea", &owner.object());
  auto& brakeArea = area.add<BrakeArea>();
  owner.mybrake = &area;
  for (Vehicle* v : {&owner, &follower}) {
    v->velocity = 8;
    v->IA_Acceleration = 0.1f;
  }
  brakeArea.onTriggerEnter(collider("", &owner.object()));
  brakeArea.onTriggerEnter(owner.object().add<CollisionShape>());
  EXPECT_FLOAT_EQ(owner.IA_Acceleration, 0.1f);
  EXPECT_FLOAT_EQ(owner.gasBrake(), 0.0f);
  brakeArea.onTriggerEnter(collider("", &follower.object()));
  EXPECT_FLOAT_EQ(follower.IA_Acceleration, 0.05f);
  EXPECT_FLOAT_EQ(follower.gasBrake(), 0.05f);
  brakeArea.onTriggerEnter(collider("Body"));  // not a car: nothing to slow
}

}  // namespace
