/*
 * Checks which material or active state each vehicle lamp shows after a switch, a blink, a change
 * of camera or a driver's pedal. The rig tests call the lamp component directly and read the
 * materials back, while the glow, plate and template tests let the scene run in steps of 0.02 s
 * and look at the result. Lamp state carries over from one call to the next, so the order of calls
 * within a test is part of what it checks. The day flag and the pedal buttons are inputs shared
 * with the code under test, so a test sets them before it steps.
 */
#include <string>
#include <vector>

#include "core/render/Material.h"
#include "core/render/MeshVisual.h"
#include "core/render/WorldText.h"
#include "vehicle_fixture.h"
#include "vehicles/LightFlare.h"
#include "vehicles/NewSystemLight.h"
#include "vehicles/Plate.h"
#include "vehicles/SystemLight.h"
#include "world/TIME.h"

namespace {

// A lamp rig of hand-made renderers: two normal lamps, one overlapping and one plain
// brake lamp, one reversing lamp and one or two indicators a side.
struct LampRig : VehicleTest {
  NewSystemLight* lights = nullptr;
  MaterialRef on = MaterialRef::create({1, 1, 1, 1}, "on"), off = MaterialRef::create({0, 0, 0, 1}, "off");
  MaterialRef tailOn = MaterialRef::create({1, 0, 0, 1}, "tail"), tailOff = MaterialRef::create({0.2f, 0, 0, 1}, "dark");

  void SetUp() override {
    VehicleTest::SetUp();
    lights = &scene->create("Lamps").add<NewSystemLight>();
    lights->NormalLights = {lamp("HeadL"), lamp("HeadR")};
    lights->BrakeLights = {lamp("BrakeTail"), lamp("BrakeHigh")};
    lights->BrakeLights[0].Overlap = true;
    lights->BackLights = {lamp("Back")};
    lights->flashLeft = {lamp("ArrowL")};
    lights->flashRight = {lamp("ArrowFR"), lamp("ArrowBR")};
    lights->BrakeOFF_true = tailOn;
    lights->BrakeOFF_false = tailOff;
    // The groups and both tail materials are filled in before this first step, so the component
    // never runs with a half-built rig.
    steps(1);
  }
  meshlight lamp(const std::string& name) {
    SceneObject& o = scene->create(name);
    auto& mv = o.add<MeshVisual>(Mesh::box(), MaterialRef::create({0.5f, 0.5f, 0.5f, 1}, "authored"));
    mv.materials.push_back(MaterialRef::create());  // the lamp sits in slot 1
    // Slot 1 starts with a material that is neither on nor off, so a lamp that was never switched
    // fails a check for either one.
    return meshlight{name, false, &mv, on, off, 1};
  }
  static MaterialRef shown(const meshlight& l) { return l.mesh_->materialAt(1); }
  // The tag goes on the renderer's own object, so one lamp can be broken while the rest of its
  // group still switches.
  static void breakGlass(const meshlight& l) { l.mesh_->object().setTag("broked"); }
};

TEST_F(LampRig, BrokenLampsKeepTheirLookAndWithEveryNormalLampBrokenTheTailChoiceStays) {
  lights->OkNormalLights(true);
  breakGlass(lights->NormalLights[0]);
  lights->OkNormalLights(false);
  EXPECT_EQ(shown(lights->NormalLights[0]), on) << "the broken headlamp keeps what it showed";
  EXPECT_EQ(shown(lights->NormalLights[1]), off);
  // One working headlamp is enough to move the choice from tailOn back to tailOff. The next check
  // needs this starting point: switching on would otherwise pick tailOn.
  EXPECT_EQ(lights->brakeOff(), tailOff);

  breakGlass(lights->NormalLights[1]);
  lights->OkNormalLights(true);
  EXPECT_EQ(lights->brakeOff(), tailOff) << "all normal lamps broken: the tail-lamp choice is left alone";
  EXPECT_EQ(shown(lights->NormalLights[1]), off);
}

TEST_F(LampRig, AnOverlappingBrakeLampShowsTheTailMaterialChosenAtItsLastSwitch) {
  const struct {
    const char* step;
    bool brake;
    // Expected looks after the call: tail for the lamp with Overlap set, high for the plain one,
    // which goes back to its own off material.
    MaterialRef tail, high;
  } cases[] = {
      {"headlamps off, brake pressed", true, on, on},
      {"released: the dark tail", false, tailOff, off},
  };
  for (const auto& c : cases) {
    lights->BrakeLightsOK(c.brake);
    EXPECT_EQ(shown(lights->BrakeLights[0]), c.tail) << c.step;
    EXPECT_EQ(shown(lights->BrakeLights[1]), c.high) << c.step;
  }
  // Switching the headlamps only chooses the tail material; BrakeLightsOK puts it on the lamp. The
  // lamp therefore lags by one brake call in both directions: still dark here, still lit after the
  // headlamps go off.
  lights->OkNormalLights(true);
  EXPECT_EQ(shown(lights->BrakeLights[0]), tailOff) << "the headlamps alone do not relight it";
  lights->BrakeLightsOK(false);
  EXPECT_EQ(shown(lights->BrakeLights[0]), tailOn) << "released after the headlamps came on";
  lights->OkNormalLights(false);
  EXPECT_EQ(shown(lights->BrakeLights[0]), tailOn) << "headlamps off: unchanged until the next brake switch";
  lights->BrakeLightsOK(false);
  EXPECT_EQ(shown(lights->BrakeLights[0]), tailOff);

  lights->OkBack(true);
  EXPECT_EQ(shown(lights->BackLights[0]), on);
  lights->OkBack(false);
  EXPECT_EQ(shown(lights->BackLights[0]), off);
}

// One lamp a side starts dark and flips every 0.4 s; two lamps blink opposite each other;
// a broken indicator blinks all the same; at the end every indicator is dark.
TEST_F(LampRig, IndicatorsBlinkEveryFourTenthsEvenWhenBrokenAndEndDark) {
  // Unlike the headlamps, indicators ignore the broken tag. The flips below are timed on this
  // broken lamp, so they prove it keeps blinking.
  breakGlass(lights->flashLeft[0]);
  lights->startTask(lights->Arrow(2.0f, NewSystemLight::left));
  lights->startTask(lights->Arrow(2.0f, NewSystemLight::right));
  EXPECT_EQ(shown(lights->flashLeft[0]), off) << "the first tick comes at once, dark";
  EXPECT_EQ(shown(lights->flashRight[0]), off);
  EXPECT_EQ(shown(lights->flashRight[1]), on) << "the second lamp of a side shows the opposite";
  std::vector<float> flips;
  MaterialRef last = shown(lights->flashLeft[0]);
  // 120 steps are 2.4 s, long enough for the 2 s blink to finish and leave its final state.
  for (int i = 0; i < 120; ++i) {
    steps(1);
    if (shown(lights->flashLeft[0]) != last) flips.push_back(Time::time());
    last = shown(lights->flashLeft[0]);
    // The opposite pair is compared only while the blink surely runs; once it ends both lamps are
    // dark and therefore equal.
    if (Time::time() < 1.9f) {
      EXPECT_NE(shown(lights->flashRight[0]), shown(lights->flashRight[1]));
    }
  }
  ASSERT_GE(flips.size(), 4u);
  // Flips land on whole steps, so the expected gap is 21 steps, 0.42 s, and the tolerance admits
  // one step either way. The last flip is left out because the darkening at the end need not keep
  // the rhythm.
  for (std::size_t i = 1; i + 1 < flips.size(); ++i) EXPECT_NEAR(flips[i] - flips[i - 1], 0.42f, 0.021f);
  for (const meshlight* l : {&lights->flashLeft[0], &lights->flashRight[0], &lights->flashRight[1]})
    EXPECT_EQ(shown(*l), off);
  EXPECT_EQ(lights->blinking(), -1);
}

TEST_F(LampRig, AnIndicatorWithoutRendererEndsTheBlinkWhereItIs) {
  lights->flashLeft.push_back(meshlight{"missing", false, nullptr, on, off, 0});
  lights->startTask(lights->Arrow(2.0f, NewSystemLight::left));
  EXPECT_EQ(shown(lights->flashLeft[0]), off);
  // 40 steps are 0.8 s. With flips about 0.42 s apart, a blink still running would have this lamp
  // lit by now, so dark means the task has stopped.
  steps(40);
  EXPECT_EQ(shown(lights->flashLeft[0]), off) << "the task ended at the missing lamp";
}

// The glow at a lamp facing +z, the camera placed by distance and bearing.
struct Glow : VehicleTest {
  LightFlare* flare = nullptr;
  SceneObject* halo = nullptr;
  SceneObject* cam = nullptr;

  void SetUp() override {
    VehicleTest::SetUp();
    cam = scene->findWithTag("MainCamera");
    SceneObject& lamp = object("Lamp", {0, 1, 0});
    halo = &object("Halo", {0, 1, 1}, &lamp);
    halo->add<MeshVisual>(Mesh::sphere(), MaterialRef::create({1, 1, 0.8f, 0.8f}, "glow"));
    flare = &lamp.add<LightFlare>();
    flare->flare = halo;
  }
  // The camera stays at the lamp's height, so distance is measured in the horizontal plane.
  // Bearing 0 is straight ahead on +z and 90 is on +x.
  void cameraAt(float distance, float bearing) {
    const float r = bearing * Mathf::Deg2Rad;
    cam->setPosition({std::sin(r) * distance, 1, std::cos(r) * distance});
  }
  float glowAlpha() const { return halo->get<MeshVisual>()->material()->color.a; }
};

TEST_F(Glow, TheGlowFadesPastSixtyDegreesShowsOnlyAtNightAndGoesOutAtSeventyMetres) {
  const struct {
    float distance, bearing;
    bool day;
    bool active;
    // At 65 degrees half of 0.8 is left, on either side; by day the halo stays active but fully
    // transparent. The distance limit is sharp: active at 69.9 m, inactive at 70 m, where the
    // alpha is not compared.
    float alpha;  // of the authored 0.8
  } cases[] = {
      {10, 0, false, true, 0.8f},  {10, 30, false, true, 0.8f}, {10, 65, false, true, 0.4f},
      {10, -65, false, true, 0.4f}, {10, 90, false, true, 0.0f}, {10, 0, true, true, 0.0f},
      {69.9f, 0, false, true, 0.8f}, {70, 0, false, false, 0.8f},
  };
  for (const auto& c : cases) {
    TIME::Day = c.day;
    cameraAt(c.distance, c.bearing);
    steps(2);  // the material shows the previous working
    SCOPED_TRACE(testing::Message() << c.distance << " m at " << c.bearing << " degrees, day " << c.day);
    EXPECT_EQ(halo->activeSelf(), c.active);
    if (c.active) {
      EXPECT_NEAR(glowAlpha(), c.alpha, 1e-3f);
      EXPECT_NEAR((halo->position() - Vec3{0, 1, 1}).magnitude(), 0.0f, 1e-4f);
    }
  }
  // The fade has to start from the stored alpha, not the current one: after the row at 90 degrees
  // the current value is 0, and scaling that could never bring the glow back.
  EXPECT_NEAR(flare->authoredAlpha(), 0.8f, 1e-6f);
  // The flag is static and outlives the test, so it is put back to night for the glow tests that
  // follow.
  TIME::Day = false;
}

TEST_F(Glow, AnLedGlowIgnoresTheDistance) {
  flare->LED = true;
  // 200 m is far past the 70 m at which an ordinary glow goes out.
  cameraAt(200, 0);
  steps(2);
  EXPECT_TRUE(halo->activeSelf());
  EXPECT_NEAR(glowAlpha(), 0.8f, 1e-3f);
}

TEST_F(VehicleTest, ThePlateKeepsItsAuthoredTextForATenthOfASecondThenShowsTheNumber) {
  Vehicle& v = car();
  Plate* plate = v.object().getInChildren<Plate>();
  ASSERT_NE(plate, nullptr);
  plate->text->text = "AUTHOR";
  steps(4);  // 0.08 s
  EXPECT_EQ(plate->text->text, "AUTHOR");
  // Six steps in all make 0.12 s, just past the tenth of a second.
  steps(2);
  EXPECT_EQ(plate->text->text, v.numberPlate);
  EXPECT_EQ(v.numberPlate.size(), 7u);
}

TEST_F(VehicleTest, EveryCarTemplateCarriesItsLampGroupsGlowsAndPlate) {
  for (const std::string& path : {std::string(CarSedanPath), std::string(CarHatchPath), std::string(CarVanPath),
                                  std::string(CarBusPath)}) {
    SCOPED_TRACE(path);
    Vehicle& v = car(path, {0, 0.5f, 0});
    // Asserted rather than expected, because the group checks below go through this reference.
    ASSERT_TRUE(v.Lights);
    EXPECT_TRUE(v.atvLights);
    EXPECT_EQ(v.Lights->NormalLights.size(), 4u);
    EXPECT_EQ(v.Lights->BrakeLights.size(), 3u);
    EXPECT_EQ(v.Lights->BackLights.size(), 2u);
    EXPECT_EQ(v.Lights->flashLeft.size(), 2u);
    EXPECT_EQ(v.Lights->flashRight.size(), 2u);
    // The member v.LightFlare holds the object that is switched as a whole; the template argument
    // is the component type of the same name, counted beneath it.
    EXPECT_EQ(v.LightFlare->getAllInChildren<LightFlare>(true).size(), 4u);
    EXPECT_NE(v.object().getInChildren<Plate>(), nullptr);
    // The next template is placed at the same spot, so this car has to go first or the two would
    // overlap.
    scene->destroy(v.object());
  }
}

// A driven car lights its headlamps and, braking, its brake lamps; a parked one goes dark.
TEST_F(VehicleTest, TheDriversPedalsSwitchTheTemplatesLamps) {
  Vehicle& v = car();
  seconds(0.5f);
  const meshlight& head = v.Lights->NormalLights[0];
  // This lamp is expected to return to its own Off while the headlamps are lit, so it must be one
  // without Overlap.
  const meshlight& high = v.Lights->BrakeLights[2];
  v.ATV = true;
  brakeButton->atv = true;
  steps(3);
  EXPECT_EQ(head.mesh_->materialAt(0), head.On);
  EXPECT_EQ(high.mesh_->materialAt(0), high.On);
  EXPECT_TRUE(v.LightFlare->activeSelf());
  // The brake is released while the car is still driven, because brake lamps stay lit if the
  // driver leaves with the pedal held.
  brakeButton->atv = false;
  steps(3);
  EXPECT_EQ(high.mesh_->materialAt(0), high.Off);
  v.ATV = false;
  steps(3);
  EXPECT_EQ(head.mesh_->materialAt(0), head.Off);
  EXPECT_FALSE(v.LightFlare->activeSelf());
}

TEST_F(VehicleTest, ASystemLightCarRollingBackFasterThanHalfAMetreASecondShowsItsReversingLamps) {
  SceneObject& root = scene->create("Simple");
  auto& v = root.add<Vehicle>();
  v.setEnabled(false);  // the test sets the speed
  auto& sl = root.add<SystemLight>();
  sl.vehicle = &v;
  SceneObject& back = object("Back", {}, &root);
  SceneObject& beeper = object("Beeper", {}, &root);
  SceneObject& tail = object("Tail", {}, &root);
  tail.add<MeshVisual>(Mesh::box(), MaterialRef::create());
  sl.backs = {&back};
  sl.lights = {&tail};
  sl.reverseSound = &beeper;
  sl.redNormal = MaterialRef::create({0.5f, 0, 0, 1});
  sl.redBrake = MaterialRef::create({1, 0, 0, 1});
  // Rows one and two pin the limit: -0.6 lights the reversing lamps and -0.5 does not. Rows three
  // and four differ only in the brake button, which swaps the tail material between redBrake and
  // redNormal.
  const struct {
    float velocity;
    bool ia, brake;
    bool backs, tailOn, braking;
  } cases[] = {
      {-0.6f, false, false, true, false, false}, {-0.5f, false, false, false, false, false},
      {2, true, true, false, true, true},       {2, true, false, false, true, false},
  };
  for (const auto& c : cases) {
    v.velocity = c.velocity;
    v.IA = c.ia;
    brakeButton->atv = c.brake;
    steps(1);
    SCOPED_TRACE(testing::Message() << "velocity " << c.velocity << " ai " << c.ia << " brake " << c.brake);
    EXPECT_EQ(back.activeSelf(), c.backs);
    // The beeper has no column of its own because it must follow the reversing lamps exactly.
    EXPECT_EQ(beeper.activeSelf(), c.backs);
    EXPECT_EQ(tail.activeSelf(), c.tailOn);
    EXPECT_EQ(sl.braking(), c.braking);
    if (c.tailOn) {
      EXPECT_EQ(tail.get<MeshVisual>()->material(), c.braking ? sl.redBrake : sl.redNormal);
    }
  }
}

}  // namespace
