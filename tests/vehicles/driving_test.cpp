#include <cmath>

#include "vehicle_fixture.h"

namespace {

TEST_F(VehicleTest, PlayerCarPullsAwayBrakesToAStopAndReverses) {
  Vehicle& v = car();
  seconds(1);
  v.ATV = true;
  go->atv = true;
  seconds(4);
  const float fast = forwardSpeed(v);
  EXPECT_GT(fast, 12.0f);
  EXPECT_LT(fast, v.maxSpeed);
  EXPECT_NEAR(v.velocity, fast, 1.5f);  // the smoothed speed follows the body
  EXPECT_NEAR(v.object().position().x, 0.0f, 0.5f);
  for (PhysicsWheel* w : wheels(v)) EXPECT_EQ(w->brakeTorque, 0.0f);
  EXPECT_FLOAT_EQ(v.brakeHandLeft().stiffness, 2.0f);
  EXPECT_FLOAT_EQ(v.WheelBackRight.wheelCollider->sidewaysFriction.stiffness, 2.0f);
  EXPECT_TRUE(v.LightFlare->activeSelf());
  EXPECT_TRUE(v.StartSound->object().activeSelf());

  go->atv = false;
  brakeButton->atv = true;
  steps(1);
  for (PhysicsWheel* w : wheels(v)) EXPECT_EQ(w->brakeTorque, 1000.0f);
  EXPECT_FLOAT_EQ(v.WheelBackLeft.wheelCollider->sidewaysFriction.stiffness, 0.5f);  // the loose rear
  EXPECT_FLOAT_EQ(v.WheelForwardLeft.wheelCollider->sidewaysFriction.stiffness, 1.0f);
  seconds(4);
  EXPECT_NEAR(forwardSpeed(v), 0.0f, 0.3f);

  brakeButton->atv = false;
  back->atv = true;
  seconds(3);
  EXPECT_LT(forwardSpeed(v), -4.0f);
  EXPECT_LT(v.velocity, -3.0f);
  EXPECT_GT(v.object().up().y, 0.95f);
}

TEST_F(VehicleTest, VisibleWheelsSitOnTheSimulatedOnesAfterEveryFrame) {
  Vehicle& v = car();
  v.ATV = true;
  go->atv = true;
  seconds(1.5f);
  runtime.frame(0.007f);  // a frame without a physics step still poses the wheels
  for (const Vehicle::Wheel* w : {&v.WheelForwardLeft, &v.WheelBackRight}) {
    Vec3 p;
    Quat q;
    w->wheelCollider->getWorldPose(p, q);
    EXPECT_LT((w->wheelTransform->position() - p).magnitude(), 1e-4f);
  }
}

// The push strength of the torque curve against the body's speed, forward and backward.
TEST_F(VehicleTest, TorqueCurveFallsFromStartToEndAndStopsAtTopSpeed) {
  Vehicle& v = car();
  seconds(1);
  v.IA = true;
  v.IA_Acceleration = 0.1f;
  const struct {
    float speed, push;
  } cases[] = {{0, 12}, {5, 7}, {9.5f, 2.5f}, {10, 2}, {24.9f, 2}, {25, 0}, {40, 0}, {-3, 9}, {-12, 2}};
  for (const auto& c : cases) {
    v.rb->velocity = v.object().forward() * c.speed;
    v.onPhysicsStep();
    EXPECT_NEAR(v.localTorque(), c.push, 1e-4f) << "at " << c.speed << " m/s";
  }
}

TEST_F(VehicleTest, SteeringReachesFullLockInATenthOfASecondAndNeverPassesThirtyDegrees) {
  Vehicle& v = handCar();
  seconds(0.5f);
  v.IA = true;
  v.IA_Acceleration = 0.05f;
  v.IA_Direction = 1;
  steps(4);
  EXPECT_NEAR(v.smoothedSteering(), 0.8f, 1e-4f);
  EXPECT_NEAR(v.WheelForwardLeft.wheelCollider->steerAngle, 24.0f, 1e-3f);
  steps(1);
  EXPECT_FLOAT_EQ(v.WheelForwardRight.wheelCollider->steerAngle, 30.0f);
  v.IA_Direction = -4;  // more than the wheel allows
  steps(20);
  EXPECT_FLOAT_EQ(v.WheelForwardLeft.wheelCollider->steerAngle, -30.0f);
  EXPECT_FLOAT_EQ(v.WheelBackLeft.wheelCollider->steerAngle, 0.0f);  // only the front pair steers

  // The player's steering button turns the same wheels, within the same lock.
  v.IA = false;
  v.ATV = true;
  right->atv = true;
  seconds(3);
  EXPECT_GT(v.WheelForwardLeft.wheelCollider->steerAngle, 25.0f);
  EXPECT_LE(v.WheelForwardLeft.wheelCollider->steerAngle, 30.0f);
}

TEST_F(VehicleTest, ParkedCarHoldsStillDarkAndSilent) {
  Vehicle& v = car(CarVanPath, {3, 0.6f, 2}, 90);
  seconds(1.5f);
  const Vec3 rest = v.object().position();
  v.rb->addForce(v.object().forward() * 2.0f, ForceMode::VelocityChange);  // a nudge
  seconds(3);
  EXPECT_LT((v.object().position() - rest).magnitude(), 0.5f);
  EXPECT_LT(v.rb->velocity.magnitude(), 0.05f);
  for (PhysicsWheel* w : wheels(v)) {
    EXPECT_EQ(w->brakeTorque, 1000.0f);
    EXPECT_EQ(w->motorTorque, 0.0f);
  }
  for (TrailEmitter* t : trails(v)) EXPECT_FALSE(t->emitting);
  EXPECT_FALSE(v.LightFlare->activeSelf());
  EXPECT_FALSE(v.StartSound->object().activeSelf());
  for (AudioChannel* a : {&*v.IdleSound, &*v.RunningSound, &*v.SpeedSound, &*v.Drift, &*v.ReverseSound})
    EXPECT_EQ(a->volume, 0.0f);
  EXPECT_FALSE(v.isDrifting());
}

TEST_F(VehicleTest, AiCarWithAZeroPedalHoldsOnFullBrakesAndBrakesWhileItsBrakeTimerRuns) {
  Vehicle& v = handCar();
  seconds(1);
  v.IA = true;
  v.IA_Acceleration = 0.0f;
  seconds(1);
  for (PhysicsWheel* w : wheels(v)) EXPECT_EQ(w->brakeTorque, 1000.0f);
  EXPECT_LT(v.rb->velocity.magnitude(), 0.05f);

  // A brake area's slow-down: a light pedal, and full brakes while the timer runs.
  v.rb->velocity = v.object().forward() * 8.0f;
  v.velocity = 8.0f;
  v.IA_Acceleration = 0.1f;
  v.timeBrake = 0.5f;
  v.onPhysicsStep();
  EXPECT_FLOAT_EQ(v.IA_Acceleration, 0.05f);
  EXPECT_FLOAT_EQ(v.gasBrake(), 0.05f);
  EXPECT_NEAR(v.timeBrake, 0.48f, 1e-5f);
  for (PhysicsWheel* w : wheels(v)) EXPECT_EQ(w->brakeTorque, 1000.0f);
}

TEST_F(VehicleTest, CurveBrakeAsksLessOfASlowCar) {
  Vehicle& v = car();
  const struct {
    float velocity, pedal, gasBrake;
  } cases[] = {{2, 0.1f, 0}, {4, 0.05f, 0}, {6, 0.05f, 0.05f}};
  for (const auto& c : cases) {
    Vehicle& fresh = car(CarSedanPath, {c.velocity * 10, 0.5f, 20});
    fresh.IA_Acceleration = 0.1f;
    fresh.velocity = c.velocity;
    fresh.CurveBrake();
    EXPECT_FLOAT_EQ(fresh.IA_Acceleration, c.pedal) << c.velocity;
    EXPECT_FLOAT_EQ(fresh.gasBrake(), c.gasBrake) << c.velocity;
  }
  v.IA_Acceleration = 0.1f;
  EXPECT_TRUE(v.callOperation("Brake"));
  EXPECT_EQ(v.IA_Acceleration, 0.0f);
}

TEST_F(VehicleTest, AiCarStartsRollingUnlessHeldAtAStop) {
  Vehicle& rolling = car(CarSedanPath, {0, 0.5f, 0});
  rolling.IA = true;
  rolling.IA_Acceleration = 0.05f;
  Vehicle& held = car(CarSedanPath, {10, 0.5f, 0});
  held.IA = true;
  held.atvStopTraffic = true;
  held.IA_Acceleration = 0.05f;
  steps(1);
  EXPECT_GT(forwardSpeed(rolling), 1.0f);  // 2000 N·s on 1200 kg
  EXPECT_LT(std::fabs(forwardSpeed(held)), 0.3f);
}

// Each reading of the player's pedal smooths it one step, so the car reads it exactly
// where its step needs it: twice for the front motors, once for the push, once for the
// reversing lamps and twice for the engine sound below top speed.
TEST_F(VehicleTest, PlayerPedalIsReadSixTimesAStepWhenPullingAway) {
  Vehicle& v = car();
  v.atvLights = true;
  seconds(1);
  v.ATV = true;
  go->atv = true;
  steps(1);
  EXPECT_NEAR(pedals->pedalValue(), 1.0f - std::pow(0.97f, 6.0f), 1e-5f);
  brakeButton->atv = true;  // braking: no motors, no push
  steps(1);
  EXPECT_NEAR(pedals->pedalValue(), 1.0f - std::pow(0.97f, 9.0f), 1e-5f);
}

TEST_F(VehicleTest, BusBeeperSoundsOnlyWhileRollingBackward) {
  Vehicle& v = car();
  steps(1);
  SceneObject& beeper = scene->create("Beeper", &v.object());
  beeper.setActive(false);
  v.BusreverseSound = &beeper;
  v.IA = true;
  v.IA_Acceleration = 0.05f;
  v.rb->velocity = v.object().forward() * -3.0f;
  v.onPhysicsStep();
  EXPECT_TRUE(beeper.activeSelf());
  v.rb->velocity = v.object().forward() * -0.4f;
  v.onPhysicsStep();
  EXPECT_FALSE(beeper.activeSelf());
}

}  // namespace
