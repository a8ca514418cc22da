/*
 * Drives a four-wheeled car on flat and sloping ground and checks springs, motor, brakes,
 * steering, sleep and tyre slip, then tests the friction curve by itself. The ground comes first,
 * then build makes the car, and most tests let it settle before they set torques, steering or
 * speed. Those inputs are plain fields on the wheels that stay set over the following steps, so a
 * test changes them once and lets time pass. Ground contact, pose and slip are read back from the
 * wheels.
 */
#include <array>
#include <cmath>

#include "core/physics/PhysicsWheel.h"
#include "physics_fixture.h"

namespace {

struct WheelTest : PhysicsTest {
  RigidBody* car = nullptr;
  std::array<PhysicsWheel*, 4> wheels{};  // front left, front right, rear left, rear right

  void build(const Vec3& at, float yaw = 0, float pitch = 0) {
    SceneObject& root = object("car", at);
    root.setEulerAngles({pitch, yaw, 0});
    // Raised by 0.2, the hull reaches from -0.05 to 0.45 around the root, so the wheels of radius
    // 0.35 stand well below it.
    root.add<CollisionShape>().setBox({1.8f, 0.5f, 4.2f}, {0, 0.2f, 0});
    car = &root.add<RigidBody>();
    car->mass = 1200;
    car->setCenterOfMass({0, -0.1f, 0});
    const Vec3 spots[4] = {{-0.8f, 0, 1.35f}, {0.8f, 0, 1.35f}, {-0.8f, 0, -1.35f}, {0.8f, 0, -1.35f}};
    for (int i = 0; i < 4; ++i) {
      SceneObject& w = scene->create("wheel", &root);
      // A local position, so the wheels follow the yaw and pitch already given to the root.
      w.setLocalPosition(spots[i]);
      wheels[i] = &w.add<PhysicsWheel>();
      wheels[i]->radius = 0.35f;
    }
  }
  float forwardSpeed() const { return Vec3::dot(car->velocity, car->object().forward()); }
  void rollAt(float speed) {
    car->velocity = car->object().forward() * speed;
    // The spin has to match the speed, 15 / 0.35 = 42.9 rad/s at 15 m/s; wheels left still would
    // start out skidding and slow the car.
    for (auto* w : wheels) w->state.spin = speed / w->radius;
  }
  void brakes(float torque) {
    for (auto* w : wheels) w->brakeTorque = torque;
  }
};

TEST_F(WheelTest, CarSettlesOnItsSpringsAndAcceleratesUnderMotorTorque) {
  floor();
  build({0, 0.7f, 0});
  seconds(1.5f);
  EXPECT_LT(car->velocity.magnitude(), 0.05f);
  for (auto* w : wheels) {
    EXPECT_TRUE(w->isGrounded());
    Vec3 p;
    Quat q;
    w->getWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.35f, 0.03f);
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    // A quarter of the weight, 1200 * 9.81 / 4 = 2943 N. The slack leaves room for a centre of
    // mass or springs that do not share it evenly.
    EXPECT_NEAR(hit.force, 1200 * 9.81f / 4, 400.0f);
  }
  wheels[0]->motorTorque = wheels[1]->motorTorque = 400;
  seconds(3);
  EXPECT_GT(forwardSpeed(), 3.5f);
  EXPECT_NEAR(car->object().position().x, 0.0f, 0.2f);
  EXPECT_GT(car->object().up().y, 0.95f);
  EXPECT_GT(wheels[0]->rpm(), 60.0f);
}

TEST_F(WheelTest, ACarAtRestSleepsOnItsWheelsUntilAMotorOrAPushWakesIt) {
  floor();
  build({0, 0.7f, 0});
  brakes(1000);
  seconds(4);
  ASSERT_TRUE(car->isSleeping());
  const Vec3 restingAt = car->object().position();
  seconds(1);
  // Compared exactly: a sleeping body must not drift at all.
  EXPECT_EQ(car->object().position(), restingAt);
  for (auto* w : wheels) EXPECT_TRUE(w->isGrounded()) << "asleep, the wheels keep their ground";

  car->addForce({0, 0, 6000});
  steps(1);
  EXPECT_FALSE(car->isSleeping()) << "a push wakes it";
  seconds(4);
  ASSERT_TRUE(car->isSleeping());
  // The brakes go first, as their 1000 on each wheel would outweigh the motor's 400.
  brakes(0);
  wheels[0]->motorTorque = wheels[1]->motorTorque = 400;
  seconds(1);
  EXPECT_FALSE(car->isSleeping()) << "so does a motor";
  EXPECT_GT(forwardSpeed(), 0.5f);
}

TEST_F(WheelTest, AccelerationForceInBodyAxesDrivesAlongTheCarsHeading) {
  floor();
  build({0, 0.7f, 0}, 90);
  seconds(1);
  // 100 steps at 12 m/s2 would give 24 m/s without losses. A yaw of 90 turns the car's forward
  // axis to world +X, so the speed must show up there.
  for (int i = 0; i < 100; ++i) {
    car->addRelativeForce({0, -5, 12}, ForceMode::Acceleration);
    steps(1);
  }
  EXPECT_GT(car->velocity.x, 15.0f);
  EXPECT_NEAR(car->velocity.z, 0.0f, 0.5f);
}

TEST_F(WheelTest, BrakeTorqueStopsARollingCar) {
  floor();
  build({0, 0.7f, 0});
  seconds(1);
  rollAt(15);
  seconds(0.2f);
  // Measured from here, stopping from about 15 m/s within 5 to 25 m means a mean deceleration
  // between 22.5 and 4.5 m/s2, by v * v / (2 * d).
  const float start = car->object().position().z;
  brakes(1000);
  seconds(4);
  EXPECT_LT(car->velocity.magnitude(), 0.1f);
  EXPECT_LT(car->object().position().z - start, 25.0f);
  EXPECT_GT(car->object().position().z - start, 5.0f);
}

TEST_F(WheelTest, SteeringTurnsTheCarToTheRight) {
  floor();
  build({0, 0.7f, 0});
  seconds(1);
  rollAt(8);
  wheels[0]->steerAngle = wheels[1]->steerAngle = 20;
  wheels[0]->motorTorque = wheels[1]->motorTorque = 100;
  seconds(2);
  const float yaw = car->object().eulerAngles().y;
  EXPECT_GT(yaw, 45.0f);
  // The upper bound rules out a car that has spun round instead of following its curve.
  EXPECT_LT(yaw, 180.0f);
}

TEST_F(WheelTest, HardTurnAtSpeedSlipsSideways) {
  floor(2000);
  build({0, 0.7f, 0});
  seconds(1);
  rollAt(20);
  steps(2);
  float gentle = 0;
  for (auto* w : wheels) {
    WheelHit hit;
    // A wheel without ground contact gives no hit to read and is left out.
    if (w->getGroundHit(hit)) gentle = std::fmax(gentle, std::fabs(hit.sidewaysSlip));
  }
  EXPECT_LT(gentle, 0.05f);  // straight ahead the tyres roll true
  wheels[0]->steerAngle = wheels[1]->steerAngle = 30;
  float most = 0;
  // The largest slip over one second is kept, since it need not last until the final step.
  for (int i = 0; i < 50; ++i) {
    steps(1);
    for (auto* w : wheels) {
      WheelHit hit;
      if (w->getGroundHit(hit)) most = std::fmax(most, std::fabs(hit.sidewaysSlip));
    }
  }
  EXPECT_GT(most, 0.2f);
}

TEST_F(WheelTest, BrakedCarHoldsStillOnATenPercentSlope) {
  // atan(0.1) is about 5.7 degrees. Ramp and car get the same pitch, so all four wheels meet the
  // slope together.
  const float pitch = std::atan(0.1f) * Mathf::Rad2Deg;
  CollisionShape& ramp = box("ramp", {0, -0.5f, 0}, {60, 1, 60});
  ramp.object().setEulerAngles({pitch, 0, 0});
  build({0, 0.75f, 0}, 0, pitch);
  brakes(1000);
  seconds(2);
  // Taken after two seconds, so that settling on the springs does not count as creeping.
  const Vec3 settled = car->object().position();
  seconds(3);
  EXPECT_LT(Vec3::distance(car->object().position(), settled), 0.05f);
  for (auto* w : wheels) EXPECT_TRUE(w->isGrounded());
}

TEST(FrictionCurveTest, RisesToTheExtremumThenSettlesOnTheAsymptote) {
  // The last number scales both levels: the peak at slip 0.2 is 1.0 * 2 = 2 and the tail from 0.5
  // on is 0.75 * 2 = 1.5. A slip of 0.35 lies between them, and the sign of the slip makes no
  // difference.
  FrictionCurve c{0.2f, 1.0f, 0.5f, 0.75f, 2.0f};
  EXPECT_FLOAT_EQ(c.evaluate(0), 0);
  EXPECT_FLOAT_EQ(c.evaluate(0.2f), 2.0f);
  EXPECT_FLOAT_EQ(c.evaluate(-0.2f), 2.0f);
  EXPECT_LT(c.evaluate(0.1f), 2.0f);
  EXPECT_GT(c.evaluate(0.35f), 1.5f);
  EXPECT_LT(c.evaluate(0.35f), 2.0f);
  EXPECT_FLOAT_EQ(c.evaluate(3.0f), 1.5f);
  EXPECT_FLOAT_EQ(c.limit(0.05f), 2.0f);  // grips up to the peak before it slides
}

}  // namespace
