/*
 * Drives a player through whole runtime frames on flat ground and checks what comes out: position,
 * life, animator values, camera rigs, probes and debug commands. The shared fixture builds the
 * stage and runs it until the player has registered with the input hub; a test then sets the
 * stick, a key or a field, advances a number of frames and reads the result. At 64 frames a
 * second, frame counts stand for durations, so 32 frames are half a second. Much of the state is
 * static and outlives a test (input, time scale, the settings store, the hub's player, the chosen
 * camera), so set-up and tear-down reset it. The rig tests extend the same fixture, while the last
 * two tests need no player stage.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>

#include "support/GameplayServices.h"
#include "content/player/PlayerStage.h"
#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/anim/AnimController.h"
#include "core/anim/AnimationService.h"
#include "core/camera/CameraRigService.h"
#include "core/camera/OrbitCamera.h"
#include "core/camera/ShakeSource.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/math/Mathf.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiSlider.h"
#include "platform/physics/PhysicsService.h"
#include "player/FixedTouchField.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "player/SpinCam.h"
#include "player/SystemCamera.h"
#include "player/joystick.h"
#include "player/miniCAM.h"

namespace {

namespace fs = std::filesystem;

// Exact in binary, so air times add up to round values.
constexpr float kDt = 1.0f / 64.0f;

// The real player stage (template, main camera, rigs, HUD) on a flat ground with physics.
struct PlayerFixture : ::testing::Test {
  Runtime runtime;
  // This and the pointers below are borrowed: the runtime owns the scene, and the scene owns the
  // player and the hub. Replacing the scene leaves them dangling, so a test that does so must not
  // use them, or the helpers built on them, afterwards.
  Scene* scene = nullptr;
  PlayerStage stage;
  Player* player = nullptr;
  InputManager* input = nullptr;
  fs::path configDir;

  // The order matters. Static time and input are cleared first, and the settings store is opened
  // on an empty directory before the stage exists, because the rig switcher reads its stored
  // choice when it starts.
  void SetUp() override {
    TimeControl::reset();
    Input::reset();
    // The process id keeps test processes running side by side out of each other's settings.
    configDir = fs::temp_directory_path() / ("player_test_" + std::to_string(::getpid()));
    fs::remove_all(configDir);
    SettingsStore::openGlobal(configDir);
    addGameplayServices(runtime);
    runtime.setScene(std::make_unique<Scene>("city", 2));
    scene = runtime.scene();
    {
      Scene::BuildScope scope(*scene);
      SceneObject& ground = scene->create("Ground");
      ground.setTag("chao");
      // The box is 1 high and centred at -0.5, which puts its top face at y = 0, the level that
      // heights in the tests are measured from.
      ground.add<CollisionShape>().setBox({400, 1, 400}, {0, -0.5f, 0});
      stage = buildPlayerStage(*scene, {0, 0.05f, 0}, 0.0f);
    }
    player = stage.player->get<Player>();
    input = stage.mainCamera->get<InputManager>();
    frames(10);  // registered with the hub and standing on the ground
  }
  // Runs while the runtime member is still alive; that is destroyed later, with the fixture.
  // Statics a test may have changed go back to neutral here, or they would leak into the next
  // test.
  void TearDown() override {
    Input::reset();
    SceneManager::clear();
    Time::timeScale = 1.0f;
    Player::Hold = false;
    InputManager::player.reset();
    fs::remove_all(configDir);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(kDt);
  }
  SceneObject& body() { return player->object(); }
  joystick& stick() { return *input->joy; }
  AnimController& ani() { return *player->ani; }
  SceneObject& enemyAt(const Vec3& p) {
    SceneObject& e = scene->create("Enemy");
    e.setPosition(p);
    return e;
  }
  // Lifts the player high up and lets it fall until it has been airborne `seconds`, then
  // sets it on the ground; returns the life it lost on landing.
  float lifeLostAfterFalling(float seconds) {
    // 150 leaves room to spare: falling speed stops growing at 20 a second, so even two seconds in
    // the air cost less than 40.
    body().setPosition({0, 150, 0});
    frames(1);
    while (player->jumpHold.timeAir() < seconds) frames(1);
    // Read after the fall and before touchdown, so the difference holds just what the landing
    // frame takes.
    const float before = player->life;
    // The body is placed just above the ground instead of falling all the way, so the air time
    // decides the loss and the height does not.
    body().setPosition({0, 0.02f, 0});
    frames(1);
    EXPECT_TRUE(Player::CC->isGrounded());
    return before - player->life;
  }
};

TEST_F(PlayerFixture, TheTemplateStandsOnTheGroundAndRegistersWithTheHub) {
  EXPECT_EQ(body().tag(), "Body");
  EXPECT_EQ(InputManager::player.get(), player);
  EXPECT_EQ(input->_Player.get(), &body());
  ASSERT_TRUE(Player::CC);
  EXPECT_TRUE(Player::CC->isGrounded());
  EXPECT_FALSE(Player::CC->detectCollisions);
  // The mover's own radius rests at 3.21, as the radius test below shows; in the world it is a
  // tenth of that.
  EXPECT_NEAR(Player::CC->worldRadius(), 0.321f, 1e-4f);
  EXPECT_EQ(player->rigiddoll.size(), 7u);
  for (auto& b : player->rigiddoll) EXPECT_TRUE(b->isKinematic);
  for (auto* v : {&player->objectDamageRightHand, &player->objectDamageLefttHand, &player->objectDamageRightFoot})
    EXPECT_FALSE((*v)->activeSelf());
  EXPECT_EQ(body().child(0).name, "CameraTarget");
  EXPECT_FLOAT_EQ(player->backLife(), player->life);
  EXPECT_FLOAT_EQ(player->backProtection(), player->protection);
  frames(64);
  EXPECT_NEAR(Player::gravity, -2.0f, 0.2f);  // settled to keep the mover pressed down
  EXPECT_TRUE(Player::CC->isGrounded());
}

TEST_F(PlayerFixture, ProtectionTakesAWholeHitAndMayGoNegative) {
  SceneObject& enemy = enemyAt({0, 0, 5});
  player->protection = 3;
  // 3 - 10 leaves protection at -7, and the 7 left over is not passed on to life. With protection
  // below zero, the second hit goes wholly to life: 100 - 10 = 90, which the bar shows as 0.9.
  player->Damage(enemy, 10);
  EXPECT_FLOAT_EQ(player->protection, -7);
  EXPECT_FLOAT_EQ(player->life, 100);
  frames(1);
  EXPECT_LE(player->protectionImage->fillAmount, 0.0f);  // the bar shows empty
  player->Damage(enemy, 10);
  EXPECT_FLOAT_EQ(player->protection, -7);
  EXPECT_FLOAT_EQ(player->life, 90);
  frames(1);
  EXPECT_FLOAT_EQ(player->lifeImage->fillAmount, 0.9f);
}

TEST_F(PlayerFixture, HitReactionsAlternateStartingWithDamage2) {
  SceneObject& enemy = enemyAt({0, 0, 5});
  for (const char* expected : {"Damage2", "Damage1", "Damage2", "Damage1"}) {
    player->Damage(enemy, 1);
    // Read before another frame runs, so the hit itself must have switched the state. Four hits
    // cover the alternation twice.
    EXPECT_EQ(ani().getCurrentState().name, expected);
    frames(1);
  }
}

TEST_F(PlayerFixture, AHitStopsTheWalkForASecondTurnsTowardTheAttackerAndPushesBack) {
  stick().dir_giro = {0, 0, 1};
  frames(64);
  // Placed relative to the body, which has already walked for a second. An attacker straight along
  // +X means a yaw of 90 degrees.
  SceneObject& enemy = enemyAt(body().position() + Vec3{5, 0, 0});  // to the right
  player->Damage(enemy, 1);
  EXPECT_FLOAT_EQ(player->delay, 1.0f);
  EXPECT_FLOAT_EQ(player->delay_giro, 1.0f);
  EXPECT_NEAR(body().eulerAngles().y, 90.0f, 0.5f);
  const Vec3 hitAt = body().position();
  frames(32);  // half a second: no walking, only the knock-back away from the attacker
  EXPECT_EQ(player->locomotion.inputAxis(), Vec3::zero());
  EXPECT_LT(body().position().x, hitAt.x - 0.2f);
  EXPECT_NEAR(body().position().z, hitAt.z, 0.05f);
  // 32 + 40 = 72 frames, 8 more than the 64 the delay lasts; those give the stick input time to
  // climb back above 0.9.
  frames(40);  // past the second: walking again
  EXPECT_GT(player->locomotion.inputAxis().z, 0.9f);
}

TEST_F(PlayerFixture, FallDamageStartsAfterOneAndAHalfSecondsInTheAir) {
  struct Case {
    float seconds, lost;
  };
  // The limit itself is still free: 1.5 s is exactly 96 frames of 1/64, so rounding cannot push
  // that case over. Life is refilled each round, and the air time must be back at zero or the next
  // fall would start with a head start.
  for (Case c : {Case{1.0f, 0.0f}, Case{1.5f, 0.0f}, Case{2.0f, 10.0f}}) {
    player->life = 100;
    EXPECT_FLOAT_EQ(lifeLostAfterFalling(c.seconds), c.lost) << c.seconds << " s";
    EXPECT_FLOAT_EQ(player->jumpHold.timeAir(), 0.0f);
  }
}

TEST_F(PlayerFixture, FallingSpeedsUpToTwentyAndAirborneTheStickNeitherSteersNorTurns) {
  body().setPosition({0, 150, 0});
  // One frame in the air before the stick moves, so the push never acts on a grounded player.
  frames(1);
  stick().dir_giro = {1, 0, 0};  // pushed sideways in the air
  const float yaw = body().eulerAngles().y;
  frames(64 * 3);
  EXPECT_NEAR(Player::gravity, -20.0f, 0.15f);
  EXPECT_NEAR(body().position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(body().eulerAngles().y, yaw, 1e-3f);
}

TEST_F(PlayerFixture, WalkingCoversSpeedPerSecondAndSprintingMore) {
  stick().dir_giro = {0, 0, 1};
  frames(32);  // turned toward the stick and walking
  // Measuring starts after the turn and the first steps, so the two seconds hold steady walking
  // and should cover twice the speed.
  Vec3 from = body().position();
  frames(64 * 2);
  const float walked = Vec3::distance(from, body().position());
  EXPECT_NEAR(walked, 2 * player->speed, 0.1f);
  EXPECT_NEAR(ani().getFloat("Velocity"), 1.5f, 0.05f);
  EXPECT_FALSE(ani().getBool("Slow"));
  EXPECT_TRUE(ani().getBool("Press"));

  Input::injectKey("left shift", true);
  frames(64);  // the sprint builds up
  from = body().position();
  frames(64 * 2);
  EXPECT_GT(Vec3::distance(from, body().position()), walked + 2.0f);
  EXPECT_GT(ani().getFloat("Velocity"), 2.0f);
}

TEST_F(PlayerFixture, SprintSmoothingAdvancesThreeTimesPerGroundedFrameOnly) {
  Input::injectKey("left shift", true);
  frames(1);
  // Each step closes 3% of the gap to 1, leaving 0.97 of it. Three steps in a frame give 1 -
  // 0.97^3 = 0.0873, and six after two frames give 0.1670. Sampling once per frame would give 0.03
  // after the first.
  EXPECT_NEAR(input->sprintValue(), 1.0f - std::pow(0.97f, 3.0f), 1e-5f);
  frames(1);
  EXPECT_NEAR(input->sprintValue(), 1.0f - std::pow(0.97f, 6.0f), 1e-5f);
  body().setPosition({0, 150, 0});
  frames(2);  // airborne frames do not sample the sprint
  // The baseline is taken after two frames, so anything the take-off frame still adds is not
  // counted.
  const float inAir = input->sprintValue();
  frames(3);
  EXPECT_FLOAT_EQ(input->sprintValue(), inAir);
}

TEST_F(PlayerFixture, TheTurnSwingsTowardTheStickRelativeToTheCamera) {
  stick().dir_giro = {1, 0, 0};  // right of the view
  frames(64);
  const float cameraYaw = stage.mainCamera->eulerAngles().y;
  // The difference is taken as a wrapped angle, since yaws of 359 and 1 are 2 degrees apart and
  // plain subtraction would say 358.
  EXPECT_NEAR(Mathf::deltaAngle(cameraYaw + 90.0f, body().eulerAngles().y), 0.0f, 3.0f);
  EXPECT_NEAR(Mathf::deltaAngle(player->ForwardCam->eulerAngles().y, stage.mainCamera->eulerAngles().y), 0.0f, 0.1f);
}

TEST_F(PlayerFixture, TheMoverRadiusRelaxesBackToItsRestingSize) {
  struct Case {
    float set, after;
  };
  // At or below 3.21 the radius is set to 3.21 at once; above it, it shrinks by 5/64 = 0.078 a
  // frame. The step is not cut short at the resting size: 3.22 drops to 3.142, and the following
  // frame brings it back up. From 4.0 it passes the resting size on the 11th frame and settles on
  // the 12th.
  for (Case c : {Case{1.0f, 3.21f}, Case{3.21f, 3.21f}, Case{4.0f, 4.0f - 5 * kDt}, Case{3.22f, 3.22f - 5 * kDt}}) {
    Player::CC->radius = c.set;
    frames(1);
    EXPECT_NEAR(Player::CC->radius, c.after, 1e-5f) << c.set;
  }
  Player::CC->radius = 4.0f;
  frames(64);  // 5 units a second: back at rest well within a second
  EXPECT_FLOAT_EQ(Player::CC->radius, 3.21f);
}

TEST_F(PlayerFixture, AtZeroLifeTheRagdollTakesOverAndNothingMovesThePlayer) {
  player->life = 0;
  stick().dir_giro = {0, 0, 1};
  frames(1);
  EXPECT_FALSE(Player::CC->enabled());
  EXPECT_FALSE(ani().enabled());
  for (auto& b : player->rigiddoll) EXPECT_FALSE(b->isKinematic);
  const Vec3 at = body().position();
  // The first ragdoll body serves as the height gauge: after four seconds it must have dropped by
  // more than 0.5, yet not have sunk through the ground.
  const float hipsHeight = player->rigiddoll[0]->object().position().y;
  frames(256);
  EXPECT_EQ(body().position(), at);
  EXPECT_LT(player->rigiddoll[0]->object().position().y, hipsHeight - 0.5f);  // the body lies on the ground
  EXPECT_GT(player->rigiddoll[0]->object().position().y, -0.1f);
  // With protection at zero the hit reaches life, which is not held at zero: 0 - 5 = -5.
  player->protection = 0;
  player->Damage(enemyAt({0, 0, 3}), 5);  // the body still takes hits
  EXPECT_FLOAT_EQ(player->life, -5);
}

TEST_F(PlayerFixture, ProbesAndDebugCommandsReachThePlayer) {
  EXPECT_EQ(ReportProbes::read("player.life"), 100.0);
  EXPECT_EQ(ReportProbes::read("player.driving"), false);
  EXPECT_TRUE(ReportProbes::read("player.car").is_null());
  EXPECT_EQ(DebugCommands::run("placePlayer", {{"position", {10, 0.05, -4}}}), "");
  EXPECT_NEAR(ReportProbes::lookup("player.position.x").get<float>(), 10.0f, 1e-4f);
  EXPECT_EQ(DebugCommands::run("placePlayer", {{"near", "Nowhere"}}),
            "placePlayer: no object named \"Nowhere\" in the scene");
  EXPECT_NE(DebugCommands::run("placePlayer", {{"position", {1, 2}}}), "");
  // A fresh player has 50 protection, so a hit of 60 leaves -10 and life is untouched.
  EXPECT_EQ(DebugCommands::run("damagePlayer", {{"amount", 60}}), "");
  EXPECT_EQ(ReportProbes::read("player.protection"), -10.0);
  EXPECT_NE(DebugCommands::run("damagePlayer", nlohmann::json::object()), "");

  // Destroying the object takes its probes and commands out of the registry. That differs from
  // replacing the whole scene, tested next, where the probes can still be read but give null.
  scene->destroy(body());
  frames(1);
  EXPECT_FALSE(ReportProbes::has("player.life"));
  EXPECT_FALSE(DebugCommands::has("damagePlayer"));
}

TEST_F(PlayerFixture, ProbesOfAPlayerWhoseSceneWasReplacedReadNull) {
  runtime.setScene(std::make_unique<Scene>("next", 2));  // a torn-down scene runs no onDestroy
  EXPECT_TRUE(ReportProbes::read("player.life").is_null());
  EXPECT_TRUE(ReportProbes::lookup("player.position.x").is_null());
  EXPECT_NE(DebugCommands::run("damagePlayer", {{"amount", 5}}), "");
}

TEST_F(PlayerFixture, TheMapCameraKeepsAboveThePointAheadOfTheView) {
  frames(60);  // the view has settled, so last frame's camera pose is this frame's
  SceneObject& main = *stage.mainCamera;
  auto& mini = *stage.mapCamera->get<miniCAM>();
  EXPECT_EQ(mini.player.get(), &body());
  const Vec3 expected = main.position() - main.forward() * mini.dist;
  EXPECT_NEAR(stage.mapCamera->position().x, expected.x, 1e-2f);
  EXPECT_NEAR(stage.mapCamera->position().z, expected.z, 1e-2f);
  EXPECT_FLOAT_EQ(stage.mapCamera->position().y, 0.0f);
  EXPECT_NEAR(Mathf::deltaAngle(stage.mapCamera->eulerAngles().y, main.eulerAngles().y), 0.0f, 0.1f);
}

// The rig switcher on its own: four rig objects, a hub with a registered player.
struct CameraFixture : PlayerFixture {
  SystemCamera& system() { return *stage.mainCamera->get<SystemCamera>(); }
  // The order is a contract: indices 0 to 2 match the values of CamPlayerType, which the shake
  // test uses as an index, and 3 is the car rig.
  std::array<SceneObject*, 4> rigs() {
    return {&*system().CamPlayer1, &*system().CamPlayer2, &*system().CamPlayer3, &*system().CamVehicle};
  }
  std::array<bool, 4> active() {
    auto r = rigs();
    return {r[0]->activeSelf(), r[1]->activeSelf(), r[2]->activeSelf(), r[3]->activeSelf()};
  }
};

TEST_F(CameraFixture, TheChosenOnFootRigShowsAndTheCarRigWhileDriving) {
  EXPECT_EQ(SystemCamera::CamPlayerType, 1);  // "Camera" missing: the first-run "Far", as on the main menu
  struct Case {
    int type;
    std::array<bool, 4> expected;
  };
  // The order of the cases matters: 5 comes right after 2, so "unchanged" means the third rig is
  // still showing.
  for (Case c : {Case{1, {false, true, false, false}}, Case{2, {false, false, true, false}},
                 Case{5, {false, false, true, false}},  // an unknown choice leaves them as they are
                 Case{0, {true, false, false, false}}}) {
    SystemCamera::CamPlayerType = c.type;
    frames(1);
    EXPECT_EQ(active(), c.expected) << c.type;
  }
  player->driving = true;
  frames(1);
  EXPECT_EQ(active(), (std::array<bool, 4>{false, false, false, true}));
  // The car rig comes on exactly where the main camera already is, so the view does not jump when
  // driving begins.
  EXPECT_EQ(rigs()[3]->position(), stage.mainCamera->position());
}

// The main camera carries the shake; the rig under it must not pick it up, frame after
// frame, or the view would drift with the frame rate. The map camera follows the shaken
// camera in the same frame.
TEST_F(CameraFixture, TheShakeNeverMovesTheRigsOwnPose) {
  frames(120);  // settled behind the standing player
  SceneObject& rig = *rigs()[static_cast<std::size_t>(SystemCamera::CamPlayerType)];
  SceneObject& main = *stage.mainCamera;
  ShakeSource& shake = *main.get<ShakeSource>();
  // The rest pose is taken once, before the first impulse. Shake leaking into the rig a little
  // each frame would add up against this fixed reference, while comparing neighbouring frames
  // could miss it.
  const Vec3 rest = rig.position();
  const Quat restTurn = rig.rotation();
  float mainSwing = 0.0f;
  for (int i = 0; i < 60; ++i) {
    if (i % 5 == 0) shake.generateImpulse(40.0f);
    frames(1);
    mainSwing = std::max(mainSwing, Vec3::distance(main.position(), rest));
    EXPECT_LT(Vec3::distance(rig.position(), rest), 1e-4f) << i;
    EXPECT_LT(Quat::angle(rig.rotation(), restTurn), 0.01f) << i;
    const Vec3 ahead = main.position() - main.forward() * stage.mapCamera->get<miniCAM>()->dist;
    // With the view moving each frame, this tight tolerance would also catch a map camera that
    // lags one frame behind.
    EXPECT_NEAR(stage.mapCamera->position().x, ahead.x, 1e-4f) << i;
  }
  EXPECT_GT(mainSwing, 0.05f);  // the shake did move the view
}

TEST_F(CameraFixture, TheStoredCameraChoiceIsReadAtStart) {
  SettingsStore::global().setInt("Camera", 2);
  // Called by hand because the normal start already ran during set-up, when nothing was stored
  // yet.
  system().onStart();
  EXPECT_EQ(SystemCamera::CamPlayerType, 2);
  SystemCamera::CamPlayerType = 0;
}

TEST_F(CameraFixture, OnFootRigsFollowThePlayersFirstChildAndTheFirstTargetSticks) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rigs()[i]->get<OrbitCamera>()->follow.get(), &body().child(0));
  SceneObject& other = scene->create("Other");
  system().Cam(other);
  EXPECT_EQ(rigs()[0]->get<OrbitCamera>()->lookAt.get(), &body().child(0));
}

TEST_F(CameraFixture, EnteringACarPointsTheCarRigAtItWithItsOrbits) {
  SceneObject& car = scene->create("Sedan");
  const std::array<OrbitSpec, 3> orbits{{{5, 6}, {2, 9}, {0.5f, 7}}};
  system().IsertCamera(car, orbits);
  auto& rig = *rigs()[3]->get<OrbitCamera>();
  EXPECT_EQ(rig.follow.get(), &car);
  EXPECT_EQ(rig.lookAt.get(), &car);
  // The second number of a pair is the radius, so the middle orbit {2, 9} must give 9.
  EXPECT_FLOAT_EQ(rig.orbits[1].radius, 9);
}

TEST(SpinCam, PitchIsHeldBetweenTwentyUpAndFortyDown) {
  struct Case {
    float in, out;
  };
  // Pitch comes in as 0 to 360, where 340 means -20. So 300 (-60) is held at 340 and 60 at 40,
  // while angles inside the range pass through. 180 lies on neither side and is left alone.
  for (Case c : {Case{300, 340}, Case{60, 40}, Case{20, 20}, Case{350, 350}, Case{0, 0}, Case{180, 180}})
    EXPECT_FLOAT_EQ(SpinCam::clampPitch(c.in), c.out) << c.in;
}

TEST(SpinCam, TheDragTurnsThePivotAndClampsItsPitch) {
  // This test has no fixture, so it clears the clock itself; time left over from an earlier test
  // could bring on the physics step it has to avoid.
  TimeControl::reset();
  Runtime runtime;
  runtime.setScene(std::make_unique<Scene>("spin"));
  Scene& scene = *runtime.scene();
  SceneObject& hubObject = scene.create("Hub");
  auto& hub = hubObject.add<InputManager>();
  auto& field = scene.create("Drag").add<FixedTouchField>();
  hub.giro = &field;
  auto& slider = scene.create("Slider").add<UiSlider>();
  slider.value = 1.0f;
  SceneObject& pivot = scene.create("Pivot");
  auto& spin = scene.create("Spin").add<SpinCam>();
  spin.input = &hub;
  spin.pivoCamera = &pivot;
  spin.sensibility = &slider;
  field.TouchDist = {2, 0};  // Analogic_H 6: 6 x 3 x 10 = 180 degrees a second
  runtime.frame(0.015f);     // short of a physics step, which would clear the drag
  // 180 degrees a second for 0.015 s makes 2.7 degrees.
  EXPECT_NEAR(pivot.localEulerAngles().y, 2.7f, 0.01f);
  // A pitch beyond the limit and a roll are forced in: the next frame must hold the pitch at 340
  // and level the roll. Yaw is not checked again, so the drag no longer matters here.
  pivot.setLocalEulerAngles({300, 2.7f, 10});
  runtime.frame(0.015f);
  // Wrapped first, because the same pitch may read back as -20.
  EXPECT_NEAR(Mathf::wrap360(pivot.localEulerAngles().x), 340.0f, 0.01f);
  EXPECT_NEAR(pivot.localEulerAngles().z, 0.0f, 0.01f);
}

}  // namespace
