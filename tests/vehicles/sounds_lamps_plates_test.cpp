#include <cctype>
#include <map>
#include <set>
#include <string>

#include "content/city/CityPlan.h"
#include "content/vehicles/ParkedCars.h"
#include "core/ReportProbes.h"
#include "core/render/Material.h"
#include "core/render/MeshVisual.h"
#include "vehicle_fixture.h"

namespace {

// The engine mix for a pedal and a forward speed (the body rolling straight at it).
TEST_F(VehicleTest, EngineMixFollowsPedalAndSpeed) {
  Vehicle& v = handCar();
  seconds(1);
  v.IA = true;
  const struct {
    float pedal, speed;
    float idle, running, cruising, reverse;
    float runningPitch, cruisingPitch, reversePitch;  // NAN: not set in this case
  } cases[] = {
      // Pulling: the running sound leads, the cruising one hums along at 0.08.
      {0.5f, 2, 0.6f, 0.46f, 0.08f, 0, 2 / 25.0f + 0.5f, NAN, NAN},
      // Near top speed the cruising sound takes over.
      {0.5f, 24.5f, 0, 0.08f, 1.0f, 0, NAN, 24.5f / 25 + 0.5f, NAN},
      // A light pedal cruises too.
      {0.05f, 3, 0.4f, 0.08f, 0.64f, 0, NAN, 3 / 25.0f + 0.5f, NAN},
      // Reversing: only the whine, played backwards, faster with speed.
      {-0.5f, -3, 1.0f, 0, 0, 0.34f, NAN, NAN, -0.3f - 3 / 25.0f},
      {-0.5f, -8, 1.0f, 0, 0, 0.5f, NAN, NAN, -0.3f - 8 / 25.0f},
  };
  for (const auto& c : cases) {
    v.RunningSound->pitch = v.SpeedSound->pitch = v.ReverseSound->pitch = NAN;
    v.IA_Acceleration = c.pedal;
    v.rb->velocity = v.object().forward() * c.speed;
    v.velocity = c.speed;
    v.onPhysicsStep();
    SCOPED_TRACE(testing::Message() << "pedal " << c.pedal << " speed " << c.speed);
    EXPECT_NEAR(v.IdleSound->volume, c.idle, 1e-5f);
    EXPECT_NEAR(v.RunningSound->volume, c.running, 1e-5f);
    EXPECT_NEAR(v.SpeedSound->volume, c.cruising, 1e-5f);
    EXPECT_NEAR(v.ReverseSound->volume, c.reverse, 1e-5f);
    if (!std::isnan(c.runningPitch)) {
      EXPECT_NEAR(v.RunningSound->pitch, c.runningPitch, 1e-5f);
    }
    if (!std::isnan(c.cruisingPitch)) {
      EXPECT_NEAR(v.SpeedSound->pitch, c.cruisingPitch, 1e-5f);
    }
    if (!std::isnan(c.reversePitch)) {
      EXPECT_NEAR(v.ReverseSound->pitch, c.reversePitch, 1e-5f);
    }
    EXPECT_TRUE(v.StartSound->object().activeSelf());
  }
}

TEST_F(VehicleTest, SkidSoundRisesWithSpeedWhileBrakingAndStopsWithTheCar) {
  Vehicle& v = handCar();
  seconds(1);
  v.IA = true;
  v.IA_Acceleration = 0.1f;
  v.rb->velocity = v.object().forward() * 10.0f;
  v.velocity = 10;
  v.onPhysicsStep();
  EXPECT_EQ(v.Drift->volume, 0.0f);  // rolling straight: no skid
  v.CurveBrake();                    // the AI brakes
  v.onPhysicsStep();
  EXPECT_NEAR(v.Drift->volume, 0.5f, 1e-5f);
  EXPECT_TRUE(v.isDrifting());

  // Nobody drives: silence at once and no more skids.
  v.IA = false;
  v.onPhysicsStep();
  for (AudioChannel* a : {&*v.IdleSound, &*v.RunningSound, &*v.SpeedSound, &*v.Drift, &*v.ReverseSound})
    EXPECT_EQ(a->volume, 0.0f);
  EXPECT_FALSE(v.StartSound->object().activeSelf());
  for (TrailEmitter* t : trails(v)) EXPECT_FALSE(t->emitting);
}

TEST_F(VehicleTest, BrakingOnTheSpotMarksEveryGroundedWheelAtDriftVolumeZero) {
  Vehicle& v = car();
  seconds(1.5f);
  v.ATV = true;
  brakeButton->atv = true;
  steps(3);
  for (TrailEmitter* t : trails(v)) EXPECT_TRUE(t->emitting);
  EXPECT_TRUE(v.isDrifting());
  EXPECT_NEAR(v.Drift->volume, 0.0f, 0.01f);
  // Each trail runs on the road under its wheel.
  for (const auto& [trail, wheel] : {std::pair{&*v.VFXdrift_forwardLeft, &v.WheelForwardLeft},
                                     std::pair{&*v.VFXdrift_backRight, &v.WheelBackRight}}) {
    const Vec3 under = wheel->wheelTransform->position() - Vec3{0, v.aro, 0};
    EXPECT_LT((trail->object().position() - under).magnitude(), 0.05f);
    EXPECT_NEAR(trail->object().position().y, 0.0f, 0.06f);
  }

  // Off the brake the marks end; the car still drifts for a tenth of a second.
  brakeButton->atv = false;
  steps(1);
  for (TrailEmitter* t : trails(v)) EXPECT_FALSE(t->emitting);
  EXPECT_TRUE(v.isDrifting());
  steps(6);
  EXPECT_FALSE(v.isDrifting());
}

TEST_F(VehicleTest, LampsHearOnlyOfChangesAndBrakeLampsStayLitAfterTheDriverLeaves) {
  LampLogVehicle& v = lampLogCar();
  seconds(1);
  EXPECT_TRUE(v.sent.empty());  // parked and dark: nothing to change

  v.ATV = true;
  brakeButton->atv = true;
  steps(5);
  EXPECT_EQ(v.sent, (std::vector<std::string>{"brake:on", "normal:on"}));

  v.ATV = false;  // the player gets out with the brake held
  steps(5);
  EXPECT_EQ(v.sent, (std::vector<std::string>{"brake:on", "normal:on", "normal:off"}));
  EXPECT_TRUE(v.brakeLampsOn());

  v.ATV = true;  // back in, off the brake, reversing
  brakeButton->atv = false;
  back->atv = true;
  seconds(1.5f);
  EXPECT_EQ(v.sent, (std::vector<std::string>{"brake:on", "normal:on", "normal:off", "brake:off", "normal:on",
                                              "back:on"}));
  EXPECT_TRUE(v.backLampsOn());

  v.atvLights = false;  // a car without switchable lamps never calls them
  back->atv = false;
  brakeButton->atv = true;
  seconds(0.5f);
  EXPECT_EQ(v.sent.size(), 6u);
}

TEST_F(VehicleTest, PlatesAreThreeLettersADigitALetterAndTwoDigits) {
  const std::string letters = "ABCDEFGHIJLMNOPQRSTUVXZWY";
  std::map<char, int> seen;
  for (int i = 0; i < 40; ++i) {
    Vehicle& v = car(CarHatchPath, {static_cast<float>(i) * 4, 0.5f, 30});
    steps(1);
    const std::string& plate = v.numberPlate;
    ASSERT_EQ(plate.size(), 7u) << plate;
    for (int k : {3, 5, 6}) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(plate[k]))) << plate;
    for (int k : {0, 1, 2, 4}) EXPECT_NE(letters.find(plate[k]), std::string::npos) << plate;
  }
  for (int i = 0; i < 5000; ++i) ++seen[Vehicle::RandomPlate(Vehicle::_letter)];
  EXPECT_EQ(seen.size(), letters.size());  // every letter turns up; K never does
  EXPECT_EQ(seen.count('K'), 0u);
  std::set<char> digits;
  for (int i = 0; i < 500; ++i) digits.insert(Vehicle::RandomPlate(Vehicle::_number));
  EXPECT_EQ(digits.size(), 10u);
}

int carsFull() {
  const nlohmann::json n = ReportProbes::read("objects.carsFull");
  return n.is_null() ? 0 : n.get<int>();  // no car made yet in this run
}

TEST_F(VehicleTest, ReportCountsActiveFullCars) {
  const int before = carsFull();
  Vehicle& a = car(CarSedanPath, {0, 0.5f, 0});
  car(CarVanPath, {6, 0.6f, 0});
  EXPECT_EQ(carsFull(), before + 2);
  a.object().setActive(false);
  EXPECT_EQ(carsFull(), before + 1);
  scene->destroy(a.object());
  steps(1);
  EXPECT_EQ(carsFull(), before + 1);
}

TEST_F(VehicleTest, EveryTemplateIsACompleteParkedCar) {
  for (const std::string& path : carTemplatePaths()) {
    SCOPED_TRACE(path);
    Vehicle& v = car(path, {0, 0.6f, 0});
    seconds(1.5f);
    EXPECT_FALSE(v.ATV || v.IA);
    EXPECT_TRUE(v.rb);
    for (const Vehicle::Wheel* w : {&v.WheelForwardLeft, &v.WheelForwardRight, &v.WheelBackLeft, &v.WheelBackRight}) {
      ASSERT_TRUE(w->wheelTransform && w->wheelCollider);
      EXPECT_TRUE(w->wheelCollider->isGrounded());
    }
    for (AudioChannel* a : {&*v.IdleSound, &*v.RunningSound, &*v.SpeedSound, &*v.Drift, &*v.ReverseSound}) {
      ASSERT_TRUE(a->clip);
      EXPECT_TRUE(a->loop);
    }
    EXPECT_TRUE(v.StartSound->clip);
    EXPECT_TRUE(v.object().find("Seat") && v.object().find("DoorPoint") && v.object().find("Plate"));
    EXPECT_NEAR(v.object().up().y, 1.0f, 0.01f);
    scene->destroy(v.object());
    steps(1);
  }
}

}  // namespace

namespace {

TEST_F(VehicleTest, ParkingFillsTheNearestParkingPlacesWithPaintedParkedCars) {
  CityPlan plan;
  plan.PosZero = {0, 0, 0};
  for (int i = 0; i < 6; ++i)
    plan.spawners.push_back({SpawnerKind::Parked, {static_cast<float>(5 - i) * 10.0f, 0, 5}, 90, -1, -1});
  plan.spawners.push_back({SpawnerKind::Car, {0, 0, -20}, 0, 3, -1});
  parkCars(*scene, plan, 4);
  seconds(2);
  const std::vector<Vehicle*> cars = scene->findObjectsOfType<Vehicle>();
  ASSERT_EQ(cars.size(), 4u);
  for (Vehicle* v : cars) {
    EXPECT_FALSE(v->ATV || v->IA);
    EXPECT_LT(v->object().position().x, 35.0f);  // the four places nearest the start
    EXPECT_NEAR(v->object().position().z, 5.0f, 0.2f);
    EXPECT_NEAR(v->object().forward().x, 1.0f, 0.02f);  // facing the lane's heading
    EXPECT_LT(v->rb->velocity.magnitude(), 0.05f);
    ASSERT_GE(v->_Color, 0);
    ASSERT_LT(v->_Color, static_cast<int>(carPaints().size()));
    EXPECT_EQ(v->object().find("Body")->get<MeshVisual>()->material()->color.r,
              carPaints()[static_cast<std::size_t>(v->_Color)].r);
  }
}

}  // namespace
