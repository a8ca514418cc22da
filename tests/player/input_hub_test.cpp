#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "content/hud/PlayerHud.h"
#include "content/hud/PressedLook.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/Screen.h"
#include "core/camera/OrbitCamera.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/physics/CollisionShape.h"
#include "core/render/Camera.h"
#include "core/render/Greyscale.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiPointerRouter.h"
#include "core/ui/UiRect.h"
#include "menus/Loading.h"
#include "player/ClickFixe.h"
#include "player/FixedTouchField.h"
#include "player/InputManager.h"
#include "player/InputVehicleManager.h"
#include "player/Player.h"
#include "player/joystick.h"
#include "player/stopAxis.h"

namespace {

// What the bindings make of a full deflection of a stick axis.
inline float stickScale(const char* name) {
  // Pad tests inject raw axis values and multiply their expectation by this scale, so they still
  // hold when a binding is retuned. A name without a binding counts as 1.
  for (const InputAxis& a : Input::defaultAxes())
    if (a.name == name) return a.scale;
  return 1.0f;
}

// The city's HUD on a 1920x1080 screen (one pixel per canvas unit), the hub and car input
// on the main camera, four rigs, and a player object; one physics step per 0.02 s frame.
struct HubFixture : ::testing::Test {
  // Declared first and therefore destroyed last, after the HUD references and raw pointers below,
  // which lead into the scene it was given. Those pointers go stale once another scene is loaded.
  Runtime runtime;
  Scene* scene = nullptr;
  SceneObject* camera = nullptr;
  PlayerHud hud;
  Player* player = nullptr;
  OrbitCamera* rigs[4] = {};

  void SetUp() override {
    // Static state left by an earlier test has to go before the scene is built, and the screen
    // size has to be set because pixel expectations below depend on it.
    TimeControl::reset();
    Input::reset();
    Screen::width = 1920;
    Screen::height = 1080;
    runtime.addService(std::make_unique<InputSystem>());
    // The same scene number, 2, is what the death test registers a builder for, so dying reloads
    // this scene's number.
    runtime.setScene(std::make_unique<Scene>("city", 2));
    scene = runtime.scene();
    Scene::BuildScope scope(*scene);
    camera = &scene->create("Main Camera");
    camera->setTag("MainCamera");
    camera->add<Camera>();
    hud = buildPlayerHud(*scene, *camera);
    // The order matters to the tests: rigs[0] to rigs[2] fill the three camKey slots and rigs[3]
    // is the car camera.
    Ref<OrbitCamera>* slots[4] = {&hud.input->camKey1, &hud.input->camKey2, &hud.input->camKey3, &hud.input->camCar};
    for (int i = 0; i < 4; ++i) {
      rigs[i] = &scene->create("Rig").add<OrbitCamera>();
      *slots[i] = rigs[i];
    }
    SceneObject& body = scene->create("Player");
    body.setTag("Body");
    player = &body.add<Player>();
    // Starts alive, so that setting life to 0 in a test is what brings on death.
    player->life = 100;
  }
  // The death test leaves the time scale at 0.5 and registers a scene builder that refers to one
  // of its own locals, so neither may carry over into the next test.
  void TearDown() override {
    Input::reset();
    SceneManager::clear();
    Time::timeScale = 1.0f;
  }

  InputManager& input() { return *hud.input; }
  // Hands over the object, not the component. InputManager::player is filled in by the hub during
  // later frames, which is why callers step afterwards.
  void registerPlayer() { input()._Player = &player->object(); }
  // One frame of 0.02 s real time: one physics step at time scale 1.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) runtime.frame(0.02f);
  }
  // The disc moves under the finger, so a test that needs the resting place must copy it before
  // the first touch.
  Vec2 stickCentre() const { return hud.stick->fundo_joy->rectTransform()->screenPosition(); }
};

// Stands in for a stick deflection without touches.
void deflect(joystick& stick, float h, float v) { stick.dir_giro = {h, 0, v}; }

TEST_F(HubFixture, StickCountsAsPressedBeyondTheThresholdAndIsClampedToLengthOne) {
  struct Case {
    float h, v;
    bool pressed;
    float mag;
  };
  const Case cases[] = {
      {0.05f, 0.05f, false, std::sqrt(0.005f)},
      {0.06f, 0.0f, true, 0.06f},
      {0.0f, -0.06f, true, 0.06f},
      {-0.06f, 0.0f, true, 0.06f},
      {0.8f, 0.8f, true, 1.0f},
      {0.3f, -0.4f, true, 0.5f},
  };
  step();
  for (const Case& c : cases) {
    deflect(*hud.stick, c.h, c.v);
    step();
    EXPECT_EQ(input().pressAnalogic, c.pressed) << c.h << "," << c.v;
    EXPECT_NEAR(input().mag, c.mag, 1e-5f) << c.h << "," << c.v;
  }
}

TEST_F(HubFixture, AStickAtEightTenthsOnBothAxesReadsUnitLengthAlongTheDiagonal) {
  step();
  deflect(*hud.stick, 0.8f, 0.8f);
  step();
  // Clamping keeps the direction: 0.8 / 1.131 gives 0.707 on both axes.
  EXPECT_NEAR(input().mag, 1.0f, 1e-5f);
  EXPECT_NEAR(input().stick().x, 1.0f / std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(input().stick().y, 1.0f / std::sqrt(2.0f), 1e-5f);
}

TEST_F(HubFixture, TheStickFloatsUnderTheFingerAndClampsItsKnob) {
  step();
  joystick& stick = *hud.stick;
  Vec2 rest = stickCentre();
  // The first contact is measured from where the stick stood: 90 px right of a 360 px disc.
  Input::injectPointerDown(0, rest + Vec2{90, 0});
  step();
  // Deflection is the offset over half the disc's size: 90 / 180 = 0.5. After that the disc has
  // moved to the finger, as the centre check below shows.
  EXPECT_NEAR(stick.dir_giro.x, 0.5f, 1e-4f);
  EXPECT_NEAR(stick.dir_giro.z, 0.0f, 1e-4f);
  EXPECT_TRUE(stick.atv_cor);
  Vec2 centre = stickCentre();
  EXPECT_EQ(centre, (rest + Vec2{90, 0}));

  // Far up and right of the new centre: clamped to length 1, knob a third of the size out.
  Input::injectPointerMove(0, centre + Vec2{300, 300});
  step();
  // The finger is about 424 px away, well past the 180 px radius, so the length stops at 1 and
  // both axes stay equal.
  EXPECT_NEAR(stick.dir_giro.magnitude(), 1.0f, 1e-4f);
  EXPECT_NEAR(stick.dir_giro.x, stick.dir_giro.z, 1e-4f);
  EXPECT_EQ(stick.dir_giro.y, 0.0f);
  Vec2 knob = stick.pivo_joy->rectTransform()->anchoredPosition;
  // 360 px / 3 = 120 px, the knob's furthest travel.
  EXPECT_NEAR(knob.magnitude(), 120.0f, 1e-2f);
  EXPECT_NEAR(input().Horizontal(), stick.dir_giro.x, 1e-6f);

  Input::injectPointerUp(0, centre + Vec2{300, 300});
  step();
  EXPECT_EQ(stick.dir_giro, Vec3());
  EXPECT_EQ(stick.pivo_joy->rectTransform()->anchoredPosition, Vec2());
  EXPECT_FALSE(stick.atv_cor);
  EXPECT_FALSE(input().pressAnalogic);
}

TEST_F(HubFixture, AfterReleaseTheStickFadesAndANewTouchShowsItAtOnce) {
  joystick& stick = *hud.stick;
  // A touch right on the centre gives no deflection but still counts as a touch, so the stick is
  // shown.
  Input::injectPointerDown(0, stickCentre());
  step();
  EXPECT_FLOAT_EQ(stick.backgroundColor().a, 0.5f);
  EXPECT_FLOAT_EQ(stick.knobColor().a, 1.0f);
  Input::injectPointerUp(0, stickCentre());
  step(25);  // half a second
  // Both images lose about one unit of alpha a second: after half a second the background has gone
  // from 0.5 to 0 and the knob from 1 to about 0.5.
  EXPECT_LE(stick.backgroundColor().a, 1e-5f);
  EXPECT_GT(stick.knobColor().a, 0.4f);
  step(25);
  EXPECT_LE(stick.knobColor().a, 1e-5f);
  EXPECT_LT(stick.backgroundColor().a, -0.4f);  // no floor

  Input::injectPointerDown(0, stickCentre());
  step();
  // The touch sets the alphas outright. Adding to them would start from the negative values
  // reached above.
  EXPECT_FLOAT_EQ(stick.backgroundColor().a, 0.5f);
  EXPECT_FLOAT_EQ(stick.knobColor().a, 1.0f);
  step();
  EXPECT_FLOAT_EQ(stick.fundo_joy->color.a, 0.5f);  // the image shows it a frame later
}

TEST_F(HubFixture, AutoRunWalksWithNoFingerUntilATouchHasAVerticalPart) {
  joystick& stick = *hud.stick;
  step();
  stick.automatico();
  step(10);
  EXPECT_FLOAT_EQ(input().Vertical(), 1.0f);
  EXPECT_TRUE(input().pressAnalogic);

  // A purely sideways touch keeps the run going.
  Input::injectPointerDown(0, stickCentre() + Vec2{100, 0});
  step(2);
  EXPECT_TRUE(stick.atv_automatico);
  EXPECT_FLOAT_EQ(input().Vertical(), 1.0f);
  Input::injectPointerUp(0, stickCentre());
  step();

  // Screen y grows upward, so 60 px below the centre pulls the stick back and gives the vertical
  // part that ends the run.
  Input::injectPointerDown(0, stickCentre() + Vec2{0, -60});
  step(2);
  EXPECT_FALSE(stick.atv_automatico);
  EXPECT_LT(input().Vertical(), 0.0f);

  // The button flips it back on.
  stick.callOperation("automatico");
  EXPECT_TRUE(stick.atv_automatico);
}

TEST_F(HubFixture, WithNoFingerTheStickReadsThePadThenTheKeys) {
  step();
  Input::injectGamepadAxis(0, 0.7f);
  step();
  EXPECT_NEAR(input().Horizontal(), Input::getAxis("InputAnalogicLeft_AxisX"), 1e-6f);
  EXPECT_GT(input().Horizontal(), 0.0f);
  // The pad axis returns to zero first, so the vertical reading that follows can come from the key
  // alone.
  Input::injectGamepadAxis(0, 0.0f);
  Input::injectKey("w", true);
  step(10);
  EXPECT_GT(input().Vertical(), 0.0f);
  EXPECT_FLOAT_EQ(input().Vertical(), Input::getAxis("Vertical"));
}

// Each Acceleration() call moves the value 3% of the way to its target: 0, 0.03, then 0.0591.
// Calling it is therefore a change of state, and sprintValue() is what reads the value without
// advancing it.
TEST_F(HubFixture, SprintSmoothsOncePerCallAndHoldsWhileAJumpIsUnderWay) {
  registerPlayer();
  step();
  hud.sprint->atv = true;
  EXPECT_NEAR(input().Acceleration(), 0.03f, 1e-6f);
  EXPECT_NEAR(input().Acceleration(), 0.03f + 0.97f * 0.03f, 1e-6f);
  for (int i = 0; i < 20; ++i) input().Acceleration();
  float held = input().sprintValue();

  hud.sprint->atv = false;
  player->jump = true;
  EXPECT_FLOAT_EQ(input().Acceleration(), held);  // let go in the air: unchanged
  player->jump = false;
  // Back on the ground the target is 0, so one call takes off 3% of the held value.
  EXPECT_NEAR(input().Acceleration(), held * 0.97f, 1e-6f);

  Input::injectKey("left shift", true);
  step();
  float before = input().sprintValue();
  EXPECT_GT(input().Acceleration(), before);
}

TEST_F(HubFixture, WithNoPlayerLettingGoOfSprintKeepsTheValue) {
  player->setEnabled(false);  // never starts, so never registers with the hub
  step();
  hud.sprint->atv = true;
  input().Acceleration();
  hud.sprint->atv = false;
  EXPECT_NEAR(input().Acceleration(), 0.03f, 1e-6f);
}

TEST_F(HubFixture, ControlSetFollowsDrivingOneStepLateAndThePanelOrDeathHideBoth) {
  step();
  EXPECT_TRUE(hud.onFoot->activeSelf());  // as the layout left it: no player yet
  EXPECT_FALSE(hud.inCar->activeSelf());
  registerPlayer();
  step(2);
  EXPECT_EQ(InputManager::player.get(), player);
  EXPECT_TRUE(hud.onFoot->activeSelf());
  EXPECT_FALSE(hud.inCar->activeSelf());

  player->driving = true;
  step();
  EXPECT_TRUE(hud.onFoot->activeSelf());
  // The hub already reports car control after this step while the panels still show the on-foot
  // set; they swap in the next one.
  EXPECT_EQ(input().typeMoviment(), InputManager::Moviment::Car_Controller);
  step();
  EXPECT_FALSE(hud.onFoot->activeSelf());
  EXPECT_TRUE(hud.inCar->activeSelf());

  player->driving = false;
  step();
  EXPECT_TRUE(hud.inCar->activeSelf());
  step();
  EXPECT_TRUE(hud.onFoot->activeSelf());
  EXPECT_FALSE(hud.inCar->activeSelf());
}

TEST_F(HubFixture, DragInputComesFromTheAreaOfTheControlSetAndScalesTheRigs) {
  registerPlayer();
  step(2);
  for (OrbitCamera* rig : rigs) EXPECT_EQ(rig->xAxis.input, 0.0f);  // no drag, no pad

  Input::injectPointerDown(1, {1500, 500});
  step();
  Input::injectPointerMove(1, {1510, 496});  // 10 px right, 4 px down in this update
  step();
  EXPECT_EQ(hud.drag->TouchDist, (Vec2{10, -4}));
  // The hub multiplies the drag by 3 across and 5 up: 10 px gives 30 and -4 px gives -20. The rigs
  // then receive these times the 0.02 s frame, 0.6 and -0.4.
  EXPECT_FLOAT_EQ(input().Analogic_H(), 30.0f);
  EXPECT_FLOAT_EQ(input().Analogic_V(), -20.0f);
  for (OrbitCamera* rig : rigs) {  // no slider linked: sensitivity 1
    EXPECT_NEAR(rig->xAxis.input, 30.0f * 0.02f, 1e-5f);
    EXPECT_NEAR(rig->yAxis.input, -20.0f * 0.02f, 1e-5f);
  }
  step();  // the finger holds still
  // TouchDist is the movement within one update, so a resting finger must give zero and not repeat
  // the last drag, or the camera would keep turning.
  EXPECT_EQ(hud.drag->TouchDist, Vec2());
  Input::injectPointerUp(1, {1510, 496});
  step();
  EXPECT_FALSE(hud.drag->lol.has_value());

  // In a car the in-car area is read, even while the on-foot one is dragged.
  hud.dragCar->TouchDist = {2, 0};
  player->driving = true;
  // No frame runs after the field is set by hand, so nothing can overwrite it. The area is chosen
  // from driving at the moment of the call: 2 * 3 = 6.
  EXPECT_FLOAT_EQ(input().Analogic_H(), 6.0f);
}

TEST_F(HubFixture, ThePadsRightStickTurnsTheCameraWithoutATouch) {
  step();
  Input::injectGamepadAxis(2, 0.5f);
  Input::injectGamepadAxis(3, 0.5f);
  step();
  // Without a finger the pad is written into TouchDist as speed times frame time, so at a binding
  // scale of 1 this is 0.5 * 10 * 0.02 = 0.1 across and -0.4 up.
  EXPECT_NEAR(hud.drag->TouchDist.x, 0.5f * stickScale("InputAnalogicRight_AxisX") * 10 * 0.02f, 1e-5f);
  EXPECT_NEAR(hud.drag->TouchDist.y, 0.5f * stickScale("InputAnalogicRight_AxisY") * -40 * 0.02f, 1e-5f);
}

TEST_F(HubFixture, DeathGreysSlowsAndReloadsTheCityThroughTheOverlay) {
  int builtCities = 0;
  SceneManager::registerScene(2, "City", [&](Scene& s) {
    ++builtCities;
    s.create("Fresh city");
  });
  registerPlayer();
  step(5);
  player->life = 0;
  float fovBefore = rigs[0]->fieldOfView;
  step();
  EXPECT_TRUE(hud.greyscale->enabled());
  EXPECT_TRUE(hud.deathOverlay->activeSelf());
  // From here a 0.02 s frame is worth 0.01 s of game time, so game-time waits take twice as long
  // in real time.
  EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
  EXPECT_FALSE(hud.onFoot->activeSelf());
  EXPECT_FALSE(hud.inCar->activeSelf());
  EXPECT_LT(hud.greyscale->rampOffset, 0.0f);
  float ramp = hud.greyscale->rampOffset;
  step(10);  // 10 frames of 0.01 s game time: 5 steps
  EXPECT_LT(hud.greyscale->rampOffset, ramp);
  EXPECT_GT(rigs[0]->fieldOfView, fovBefore);
  // The car rig tilts along with the on-foot ones, though the player was not driving.
  EXPECT_FLOAT_EQ(rigs[3]->dutch, rigs[0]->dutch);

  // Two game seconds (four real ones) after death the overlay is asked for scene 2; it
  // waits two more game seconds before loading.
  float real = 0.22f;
  // The count starts at 0.22 because 11 frames of 0.02 s have passed since death. The limit of 20
  // s ends the loop if the overlay is never asked.
  while (!hud.loading->atv && real < 20) {
    step();
    real += 0.02f;
  }
  EXPECT_NEAR(real, 4.0f, 0.1f);
  EXPECT_EQ(hud.loading->value, 2);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
  // Once this loop ends the old scene has been replaced, so the checks below go through
  // runtime.scene() and leave the HUD, rig and player pointers alone.
  while (runtime.scene() == scene && real < 20) {
    step();
    real += 0.02f;
  }
  EXPECT_NEAR(real, 8.0f, 0.1f);
  EXPECT_EQ(builtCities, 1);
  ASSERT_NE(runtime.scene()->findByName("Fresh city"), nullptr);
  EXPECT_FALSE(InputManager::player);  // the old player went with its scene
}

TEST_F(HubFixture, ButtonsReachThePlayerOnlyOnceItIsKnown) {
  // No player yet: the buttons do nothing (and must not fail).
  input().Ok_Attack();
  input().Ok_Jump();
  input().OutDoor();
  // The result says whether the name is a known operation, not whether it had an effect: there is
  // no player here to jump.
  EXPECT_TRUE(input().callOperation("Ok_Jump"));
  EXPECT_FALSE(input().callOperation("Nothing"));
}

TEST_F(HubFixture, AStopVolumeTakesAwayOnlyTheHangingPermissionsItNames) {
  registerPlayer();
  step(2);
  SceneObject& ledge = scene->create("Ledge");
  auto& volume = ledge.add<stopAxis>();
  volume.up = true;
  auto& playerShape = player->object().add<CollisionShape>();
  auto& otherShape = scene->create("Crate").add<CollisionShape>();

  // The trigger handlers are called directly, so no overlap in the physics is needed. The crate's
  // shape must be ignored because it is not on the player's object.
  volume.onTriggerEnter(otherShape);
  EXPECT_TRUE(player->up);
  volume.onTriggerEnter(playerShape);
  EXPECT_FALSE(player->up);
  EXPECT_TRUE(player->left);
  EXPECT_TRUE(player->right);
  volume.onTriggerExit(playerShape);
  EXPECT_TRUE(player->up);
}

// No frames run between the smoothed readings, so each expectation counts just the calls made
// here. Pedals move 3% of the remaining way per call, steering 5% toward a held side and 10% back
// to the centre.
TEST_F(HubFixture, CarInputSmoothsThePedalsAndSteeringFromTheHoldButtons) {
  step();
  InputVehicleManager& car = *hud.vehicleInput;
  hud.accelerate->atv = true;
  EXPECT_NEAR(car.Acceleration(), 0.03f, 1e-6f);
  hud.accelerate->atv = false;
  hud.reverse->atv = true;
  // The target is now -1: 0.03 - 1.03 * 0.03 = -0.0009.
  EXPECT_NEAR(car.Acceleration(), 0.03f + (-1 - 0.03f) * 0.03f, 1e-6f);

  hud.steerRight->atv = true;
  EXPECT_NEAR(car.Horizontal(), 0.05f, 1e-6f);
  hud.steerRight->atv = false;
  EXPECT_NEAR(car.Horizontal(), 0.045f, 1e-6f);  // back toward the centre at 10%
  hud.steerLeft->atv = true;
  // 0.045 - 1.045 * 0.05 = -0.00725, so one call already crosses the centre.
  EXPECT_NEAR(car.Horizontal(), 0.045f + (-1 - 0.045f) * 0.05f, 1e-6f);

  EXPECT_FALSE(car.Brake());
  hud.brake->atv = true;
  EXPECT_TRUE(car.Brake());
  EXPECT_TRUE(car.lastBrake());

  // The keyboard takes over the pedal at once.
  Input::injectKey("w", true);
  step(5);
  float keys = Input::getAxis("Vertical");
  EXPECT_GT(keys, 0.0f);
  // The reverse button is still held, yet the result equals the key axis exactly: the key replaces
  // the smoothed value instead of pulling it along.
  EXPECT_FLOAT_EQ(car.Acceleration(), keys);
}

TEST_F(HubFixture, PressingTheCarButtonsByTouchHoldsThemUntilRelease) {
  player->driving = true;
  registerPlayer();
  step(3);
  // The button can be touched only while its panel is active, and the hub needs a few steps to
  // learn of the player and swap the panels.
  ASSERT_TRUE(hud.inCar->activeInHierarchy());
  Vec2 at = hud.accelerate->object().get<UiRect>()->screenPosition();
  Input::injectPointerDown(2, at);
  step();
  EXPECT_TRUE(hud.accelerate->atv);
  Input::injectPointerUp(2, at);
  step();
  EXPECT_FALSE(hud.accelerate->atv);
}

// Every control can be reached by a finger at common screen shapes: nothing drawn later
// (the drag area, the bars, the overlays) stands over a button.
TEST_F(HubFixture, EachControlTakesTheTouchAtItsCentreOnEveryScreenShape) {
  const std::pair<int, int> screens[] = {{1920, 1080}, {1280, 720}, {2400, 1080}, {1024, 768}};
  const char* onFoot[] = {"Attack", "Jump", "Sprint", "AutoRun"};
  const char* inCar[] = {"SteerLeft", "SteerRight", "Accelerate", "Brake", "Reverse", "ExitCar"};
  hud.deathOverlay->setActive(true);  // see-through for touches, like the loading overlay
  // No frame runs in this test, so the positions and touch targets must follow the new screen size
  // on demand.
  for (auto [w, h] : screens) {
    Screen::width = w;
    Screen::height = h;
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    auto check = [&](SceneObject& set, const char* name) {
      SceneObject* o = set.find(name);
      // Inside the lambda a failed ASSERT leaves just this check; the loop goes on with the next
      // control.
      ASSERT_NE(o, nullptr) << name;
      EXPECT_EQ(UiPointerRouter::targetAt(*scene, o->get<UiRect>()->screenPosition()), o) << name;
    };
    for (const char* name : onFoot) check(*hud.onFoot, name);
    // The points are fractions of the screen measured from the bottom left: at 1920x1080 this is
    // (192, 216), open ground that belongs to the stick, and the next one is (1152, 864) in the
    // drag area.
    EXPECT_EQ(UiPointerRouter::targetAt(*scene, {w * 0.1f, h * 0.2f}), &hud.stick->object());
    EXPECT_EQ(UiPointerRouter::targetAt(*scene, {w * 0.6f, h * 0.8f}), &hud.drag->object());
    hud.onFoot->setActive(false);
    hud.inCar->setActive(true);
    for (const char* name : inCar) check(*hud.inCar, name);
    EXPECT_EQ(UiPointerRouter::targetAt(*scene, {w * 0.5f, h * 0.8f}), &hud.dragCar->object());
    // The sets are swapped by hand and put back, so the next screen shape starts on foot again.
    hud.inCar->setActive(false);
    hud.onFoot->setActive(true);
  }
}

// Every HUD button darkens while a finger holds it and comes back as it was on release.
TEST_F(HubFixture, EveryButtonShowsItsPressAndRestsAgainOnRelease) {
  const char* onFoot[] = {"Attack", "Jump", "Sprint", "AutoRun", "DoorButton"};
  const char* inCar[] = {"SteerLeft", "SteerRight", "Accelerate", "Brake", "Reverse", "ExitCar"};
  auto brightness = [](const Rgba& c) { return c.r + c.g + c.b; };
  player->setEnabled(false);  // no player: the hub leaves both sets as the test shows them
  auto check = [&](SceneObject& set, const char* name) {
    SceneObject& o = *set.find(name);
    o.setActive(true);
    const PressedLook* look = o.get<PressedLook>();
    ASSERT_NE(look, nullptr) << name;
    const UiImage& face = *o.get<UiImage>();
    const Rgba rest = face.color;
    const Vec2 at = o.get<UiRect>()->screenPosition();
    Input::injectPointerDown(3, at);
    step();
    EXPECT_TRUE(look->held()) << name;
    EXPECT_LT(brightness(face.color), brightness(rest) * 0.7f) << name;
    Input::injectPointerUp(3, at);
    step();
    EXPECT_FALSE(look->held()) << name;
    EXPECT_FLOAT_EQ(brightness(face.color), brightness(rest)) << name;
    EXPECT_FLOAT_EQ(face.color.a, rest.a) << name;
  };
  step();
  for (const char* name : onFoot) check(*hud.onFoot, name);
  hud.onFoot->setActive(false);
  hud.inCar->setActive(true);
  for (const char* name : inCar) check(*hud.inCar, name);
}

}  // namespace
