#include <cmath>
#include <set>
#include <vector>

#include "../vehicles/vehicle_fixture.h"
#include "traffic/ObjColliderCar.h"
#include "traffic/Waypoint.h"
#include "vehicles/NewSystemLight.h"

namespace {

// A car at the origin facing +Z and lane points it drives to. AI steps are called one at
// a time where a test needs the exact step, or run through the physics for a drive.
struct AiDriverTest : VehicleTest {
  Waypoint& point(const Vec3& at, const char* name = "Waypoint") {
    SceneObject& o = object(name, at);
    return o.add<Waypoint>();
  }

  // A car settled on the floor, facing exactly +Z, with the AI about to drive it.
  Vehicle& aiCar(const Vec3& at = {0, 0.5f, 0}) {
    Vehicle& v = car(CarSedanPath, at);
    seconds(0.5f);
    v.object().setRotation(Quat::identity());
    v.IA = true;
    return v;
  }

  // One AI step with the car already at `wp`: the front reference point on the waypoint.
  void arriveAt(Vehicle& v, Waypoint& wp) {
    wp.object().setPosition(v.pivo->position());
    v.target = &wp.object();
    v.distance = 0;
    v.onPhysicsStep();
  }

  // A junction point with all three ways on.
  struct Junction {
    Waypoint* at;
    SceneObject *forward, *left, *right;
  };
  Junction junction(float z) {
    Junction j{&point({0, 0, z}, "Junction"), &point({0, 0, z + 14}).object(), &point({-10, 0, z + 8}).object(),
               &point({10, 0, z + 8}).object()};
    j.at->_forward = j.forward;
    j.at->_left = j.left;
    j.at->_right = j.right;
    return j;
  }
};

// Straight ahead is 0; beyond 90 degrees either side the target lies behind.
TEST_F(AiDriverTest, TargetAtNinetyDegreesBacksUpAndAtEightyNineDrivesOnWithFullLock) {
  const struct {
    float angle;
    bool backsUp;
    float steering;
  } cases[] = {{90, true, -1}, {-90, true, 1}, {89, false, 1}, {-89, false, -1}, {9, false, 0.5f}, {150, true, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle << " degrees");
    Vehicle& v = aiCar({c.angle * 3, 0.5f, 40});
    const float rad = c.angle * Mathf::Deg2Rad;
    Waypoint& wp = point(v.object().position() + Vec3{std::sin(rad), 0, std::cos(rad)} * 30.0f);
    v.target = &wp.object();
    v.IA_Acceleration = 0;
    v.onPhysicsStep();
    if (c.backsUp) {
      EXPECT_FLOAT_EQ(v.IA_Acceleration, -0.1f);  // standing: straight into reverse
      EXPECT_FLOAT_EQ(v.timeBack(), 0.2f);
    } else {
      EXPECT_FLOAT_EQ(v.IA_Acceleration, 0.05f);  // half the way to the full AI pedal
      EXPECT_FLOAT_EQ(v.timeBack(), 0.0f);
    }
    EXPECT_NEAR(v.IA_Direction, c.steering, 1e-3f);
  }
}

TEST_F(AiDriverTest, ABusAlwaysGoesStraightAndACarTurnsWithItsIndicator) {
  Vehicle& v = aiCar();
  v.bus = true;
  Junction j = junction(3);
  for (int i = 0; i < 30; ++i) {
    arriveAt(v, *j.at);
    EXPECT_EQ(v.target.get(), j.forward);
  }
  EXPECT_EQ(v.Lights->blinking(), -1);

  v.bus = false;
  std::set<SceneObject*> taken;
  for (int i = 0; i < 60 && taken.size() < 3; ++i) {
    Random::seed(100 + i);
    Vehicle& fresh = aiCar({i * 5.0f, 0.5f, -60});
    Junction k = junction(-57);
    const int started = NewSystemLight::indicatorsStarted();
    arriveAt(fresh, *k.at);
    taken.insert(fresh.target.get() == k.forward ? j.forward : fresh.target.get() == k.left ? j.left : j.right);
    if (fresh.target.get() == k.forward) continue;
    EXPECT_EQ(NewSystemLight::indicatorsStarted(), started + 1);
    EXPECT_EQ(fresh.Lights->blinking(), fresh.target.get() == k.left ? NewSystemLight::left : NewSystemLight::right);
    EXPECT_FLOAT_EQ(fresh.timeCorner(), 5.0f);
    EXPECT_TRUE(fresh.polaryAlert());
  }
  EXPECT_EQ(taken.size(), 3u) << "straight, left and right all come up";
}

// Within five seconds of a turn every junction is taken straight on, whatever the draw.
TEST_F(AiDriverTest, AfterATurnTheNextJunctionWithinFiveSecondsIsTakenStraight) {
  Vehicle& v = aiCar();
  Junction first = junction(3);
  for (int i = 0; i < 50 && v.timeCorner() <= 0; ++i) arriveAt(v, *first.at);
  ASSERT_GT(v.timeCorner(), 0.0f) << "the car never turned";
  Junction second = junction(40);
  for (int i = 0; i < 30; ++i) {
    arriveAt(v, *second.at);
    EXPECT_EQ(v.target.get(), second.forward);
  }
  steps(static_cast<int>(std::lround(v.timeCorner() / Time::fixedDeltaTime)) + 1);
  bool turned = false;
  for (int i = 0; i < 30 && !turned; ++i) {
    arriveAt(v, *second.at);
    turned = v.target.get() != second.forward;
  }
  EXPECT_TRUE(turned) << "five seconds later it may turn again";
}

TEST_F(AiDriverTest, ABrakePointSlowsTheCarForTwoSecondsAndTheEndOfTheRoadHoldsIt) {
  Vehicle& v = aiCar();
  Waypoint& brakePoint = point({0, 0, 10});
  brakePoint.brake = true;
  Waypoint& end = point({0, 0, 24});
  brakePoint._forward = &end.object();
  arriveAt(v, brakePoint);
  EXPECT_FLOAT_EQ(v.timeBrake, 2.0f);  // counted down from the next step on
  EXPECT_EQ(v.target.get(), &end.object());
  arriveAt(v, end);  // no way on
  EXPECT_EQ(v.target.get(), &end.object());
  EXPECT_EQ(v.IA_Acceleration, 0.0f);
  v.target = Ref<SceneObject>();
  v.IA_Acceleration = 0.1f;
  v.onPhysicsStep();
  EXPECT_EQ(v.IA_Acceleration, 0.0f) << "no target: the car stops";
}

// A lane of points 13 m apart; the fourth is held like a red light.
TEST_F(AiDriverTest, ABlockedPointHoldsTheCarWithinSevenMetresAndLetsItGoWhenFreed) {
  std::vector<Waypoint*> lane;
  for (int i = 0; i < 8; ++i) lane.push_back(&point({0, 0, 13.0f + i * 13.0f}));
  for (int i = 0; i + 1 < 8; ++i) lane[i]->_forward = &lane[i + 1]->object();
  Waypoint& red = *lane[3];
  red.block = true;
  Vehicle& v = aiCar();
  v.target = &lane[0]->object();
  seconds(20);
  EXPECT_EQ(v.target.get(), &red.object());
  EXPECT_TRUE(v.atvStopTraffic);
  EXPECT_LE(v.distance, 7.0f);
  EXPECT_GT(v.distance, 1.5f);
  EXPECT_LT(std::fabs(v.velocity), 0.3f);

  red.block = false;
  seconds(6);
  EXPECT_FALSE(v.atvStopTraffic);
  EXPECT_NE(v.target.get(), &red.object()) << "freed, the car drives past the point";

  // Held points behind the car do not matter: it heads for the next one.
  red.block = true;
  const Vec3 before = v.object().position();
  seconds(2);
  EXPECT_FALSE(v.atvStopTraffic);
  EXPECT_GT(v.object().position().z - before.z, 5.0f);
}

TEST_F(AiDriverTest, AHeldPointFarAwayDoesNotStopTheCarUntilItComesWithinSeven) {
  Vehicle& v = aiCar();
  Waypoint& red = point({0, 0, 40});
  red.block = true;
  v.target = &red.object();
  v.distance = 8;  // the distance of the step before
  v.onPhysicsStep();
  EXPECT_FALSE(v.atvStopTraffic);
  v.distance = 7;
  v.onPhysicsStep();
  EXPECT_TRUE(v.atvStopTraffic) << "7 m is within reach";
  EXPECT_EQ(v.IA_Acceleration, 0.0f);
}

// Something in front and something behind: no backing up and no driving on.
TEST_F(AiDriverTest, WallAheadAndCarBehindKeepPedalAndSteeringAndStopARollingBackCar) {
  const struct {
    float velocity, pedalAfter;
  } cases[] = {{0.5f, 0.07f}, {-2.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "velocity " << c.velocity);
    Vehicle& v = aiCar({c.velocity * 20, 0.5f, 80});
    Waypoint& ahead = point(v.object().position() + Vec3{0, 0, 20});
    v.target = &ahead.object();
    v.ColliderForward->atv = true;
    v.ColliderBack->atv = true;
    v.IA_Acceleration = 0.07f;
    v.IA_Direction = 0.3f;
    v.velocity = c.velocity;
    v.rb->velocity = v.object().forward() * c.velocity;
    v.onPhysicsStep();
    EXPECT_FLOAT_EQ(v.IA_Acceleration, c.pedalAfter);
    EXPECT_FLOAT_EQ(v.IA_Direction, 0.3f);
    EXPECT_FLOAT_EQ(v.timeImpactBack(), 0.0f) << "the front contact wins over the hit from behind";
  }
}

}  // namespace
