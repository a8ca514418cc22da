#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "content/city/CityLedges.h"
#include "content/player/PlayerStage.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/anim/AnimController.h"
#include "core/input/Input.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "player/joystick.h"
#include "support/GameplayServices.h"

namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 64.0f;

// A 2.9 m wall north of the player, its south face at z = 3, with a ledge along it the
// way the city lays them (0.3 m under the top, 0.4 m out) and a no-climb volume over
// its last two metres east; and a second, low ledge far off that a jump meets at once.
constexpr float WallTop = 2.9f;
constexpr float LedgeLine = WallTop - 0.3f;
constexpr float LedgeZ = 2.6f;
constexpr float LedgeLength = 9.0f;  // from x = -4.5 to 4.5
constexpr float LowLedgeX = 30.0f;

struct JumpFixture : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  PlayerStage stage;
  Player* player = nullptr;
  InputManager* input = nullptr;
  SceneObject* ledge = nullptr;
  fs::path configDir;

  void SetUp() override {
    TimeControl::reset();
    Input::reset();
    configDir = fs::temp_directory_path() / ("jump_test_" + std::to_string(::getpid()));
    fs::remove_all(configDir);
    SettingsStore::openGlobal(configDir);
    addGameplayServices(runtime);
    runtime.setScene(std::make_unique<Scene>("city", 2));
    scene = runtime.scene();
    {
      Scene::BuildScope scope(*scene);
      SceneObject& ground = scene->create("Ground");
      ground.setTag("chao");
      ground.add<CollisionShape>().setBox({400, 1, 400}, {0, -0.5f, 0});
      SceneObject& wall = scene->create("Wall");
      wall.add<CollisionShape>().setBox({12, WallTop, 2}, {0, WallTop * 0.5f, 4});
      SceneObject& ledges = scene->create("Ledges");
      ledge = &makeLedgeVolume(ledges, makeLedge("TestLedge", {0, LedgeLine, LedgeZ}, 1));
      // Its volume's foot 0.2 m over the head of a player standing under it.
      makeLedgeVolume(ledges, makeLedge("LowLedge", {LowLedgeX, 2.25f, LedgeZ}, 0));
      stage = buildPlayerStage(*scene, {0, 0.05f, -10}, 0.0f);
    }
    player = stage.player->get<Player>();
    input = stage.mainCamera->get<InputManager>();
    frames(10);
  }
  void TearDown() override {
    Input::reset();
    SceneManager::clear();
    Time::timeScale = 1.0f;
    Player::Hold = false;
    InputManager::player.reset();
    fs::remove_all(configDir);
  }

  static Ledge makeLedge(const char* name, const Vec3& at, int noClimbEnd) {
    Ledge l;
    l.position = at;
    l.yaw = 0;
    l.length = LedgeLength;
    l.name = name;
    l.noClimbEnd = noClimbEnd;
    return l;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(kDt);
  }
  // Frames until `done` holds, at most `limit` seconds; true when it held.
  bool until(const std::function<bool()>& done, float limit) {
    for (int i = 0; i < static_cast<int>(limit / kDt); ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  SceneObject& body() { return player->object(); }
  joystick& stick() { return *input->joy; }
  AnimController& ani() { return *player->ani; }

  void standAt(float x, float z = LedgeZ) {
    body().setPositionAndRotation({x, 0.02f, z}, Quat::identity());
    frames(8);
    ASSERT_TRUE(Player::CC->isGrounded());
  }
  // A standing jump from under the ledge; true when it was caught.
  bool jumpUnder(float x) {
    standAt(x);
    player->Jump_Ok();
    return until([] { return Player::Hold; }, 1.5f);
  }
  // The stick held for `seconds`, then let go.
  void pushStick(const Vec3& dir, float seconds) {
    stick().dir_giro = dir;
    frames(static_cast<int>(seconds / kDt));
    stick().dir_giro = Vec3::zero();
    frames(2);
  }
};

TEST_F(JumpFixture, AStandingJumpRisesAboutOneMetreTwentyAndEndsAtTheLanding) {
  standAt(-20, -20);
  const float ground = body().position().y;
  player->Jump_Ok();
  frames(1);
  EXPECT_TRUE(player->jump);
  EXPECT_FALSE(ani().getCurrentState().is("StartJump_Speed"));
  float top = ground;
  ASSERT_TRUE(until([&] {
    top = std::fmax(top, body().position().y);
    return top > ground + 0.5f && Player::CC->isGrounded();
  }, 3.0f));
  EXPECT_NEAR(top - ground, 1.2f, 0.1f);
  frames(2);
  EXPECT_FALSE(player->jump);
}

// Landing hard, then asked to jump: during the landing's blend the animation cannot take
// the jump, and the jump ends on the ground; once the landing plays, the jump goes up.
TEST_F(JumpFixture, AJumpAskedForOnAHardLandingEndsOnTheGroundOrTakesOff) {
  for (bool blending : {true, false}) {
    SCOPED_TRACE(blending);
    standAt(-20, -20);
    body().setPosition({-20, 10, -20});  // about a second of falling: a hard landing
    frames(2);
    ASSERT_TRUE(until([] { return Player::CC->isGrounded(); }, 2.0f));
    if (!blending) frames(6);
    ASSERT_TRUE(ani().getCurrentState().is("HardLanding") || ani().getNextState().is("HardLanding"));
    EXPECT_EQ(ani().getNextState().valid(), blending);
    const float ground = body().position().y;
    float top = ground;
    // A hard landing also holds the controls for a moment (its break hook); lifted here so
    // the request goes in at once and meets the landing's blend.
    player->delay = player->delay_giro = 0.0f;
    player->Jump_Ok();
    until([&] {
      top = std::fmax(top, body().position().y);
      return top > ground + 0.5f && Player::CC->isGrounded();
    }, 2.0f);
    EXPECT_EQ(top - ground > 1.0f, !blending);
    frames(2);
    EXPECT_FALSE(player->jump);
    frames(60);
  }
}

// The take-off looks at the mover's speed of the frame it starts in.
TEST_F(JumpFixture, OnlyATakeOffFasterThanOneMetreASecondIsARunningJump) {
  for (float speed : {0.0f, 1.0f, 1.01f, 4.0f}) {
    SCOPED_TRACE(speed);
    standAt(-20, -20);
    ani().play("Idle");
    frames(2);
    Player::CC->minMoveDistance = 1e9f;  // the move leaves the recorded speed as it is
    Player::CC->recordMove(CollidedBelow, {speed, 0, 0});
    player->Jump_Ok();
    frames(1);
    Player::CC->minMoveDistance = 0.0f;
    EXPECT_TRUE(player->jump);
    EXPECT_EQ(ani().getCurrentState().is("StartJump_Speed"), speed > 1.0f);
    until([] { return Player::CC->isGrounded() && !Player::Hold; }, 0.2f);
    frames(150);
  }
}

TEST_F(JumpFixture, ARunningJumpCarriesTheRunsSpeedThroughTheAir) {
  body().setPositionAndRotation({-20, 0.02f, -40}, Quat::identity());
  Input::injectKey("left shift", true);
  stick().dir_giro = {0, 0, 1};
  frames(120);
  const float run = Player::CC->velocity().magnitude();
  EXPECT_GT(run, 4.0f);
  player->Jump_Ok();
  ASSERT_TRUE(until([] { return !Player::CC->isGrounded(); }, 0.5f));
  const Vec3 takeOff = body().position();
  stick().dir_giro = Vec3::zero();
  Input::injectKey("left shift", false);
  float airTime = 0.0f;
  ASSERT_TRUE(until([&] {
    airTime += kDt;
    return Player::CC->isGrounded();
  }, 3.0f));
  // Forward speed is lost at only 1 m/s each second in the air.
  EXPECT_GT(body().position().z - takeOff.z, (run - airTime) * airTime * 0.9f);
}

TEST_F(JumpFixture, AJumpAskedForDuringAnAttackWaitsForTheDelayAndOneAskedInTheAirIsDropped) {
  standAt(-20, -20);
  player->delay = 0.5f;
  player->Jump_Ok();
  frames(16);
  EXPECT_TRUE(player->jumpHold.jumpRequested());
  EXPECT_FALSE(player->jump);
  ASSERT_TRUE(until([&] { return player->jump; }, 0.5f));
  EXPECT_LE(player->delay, 0.0f);
  EXPECT_FALSE(player->jumpHold.jumpRequested());

  ASSERT_TRUE(until([] { return !Player::CC->isGrounded(); }, 0.5f));
  player->Jump_Ok();
  EXPECT_FALSE(player->jumpHold.jumpRequested());
}

TEST_F(JumpFixture, ACatchSnapsTheHandsOntoTheLedgeAndFacesTheWall) {
  body().setRotation(Quat::euler(0, 40, 0));
  standAt(1.0f);
  body().setRotation(Quat::euler(0, 40, 0));
  player->Jump_Ok();
  ASSERT_TRUE(until([] { return Player::Hold; }, 1.5f));
  frames(2);
  EXPECT_EQ(player->jumpHold.fixeToHold.get(), ledge);
  EXPECT_TRUE(player->jumpHold.atvHold);
  EXPECT_NEAR(body().position().x, 1.0f, 0.05f);
  EXPECT_NEAR(body().position().y, LedgeLine - 0.7f * 0.5f, 1e-3f);
  EXPECT_NEAR(body().position().z, LedgeZ, 1e-3f);
  EXPECT_FALSE(player->jump);  // hanging counts as a landing
  const Vec3 hanging = body().position();
  frames(60);
  EXPECT_LT(Vec3::distance(body().position(), hanging), 1e-4f);  // no fall while hanging
  EXPECT_NEAR(body().eulerAngles().y, 0.0f, 0.01f);              // turned to face the wall
}

TEST_F(JumpFixture, OnlyAJumpAirborneForATenthOfASecondCatchesAndNotWhileClimbingOrJustAfterLettingGo) {
  struct Case {
    const char* what;
    float x;
    std::function<void(Player&)> before;
    bool caught;
  };
  const Case cases[] = {
      {"a jump meeting the ledge at the top of its rise", 0.0f, [](Player&) {}, true},
      {"a jump meeting it in its first tenth of a second", LowLedgeX, [](Player&) {}, false},
      {"while climbing", 0.0f, [](Player& p) { p.MoveUp = true; }, false},
      {"within a second of letting go", 0.0f, [](Player& p) { p.jumpHold.timeHoldOff = 1.0f; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    standAt(c.x);
    c.before(*player);
    const float ground = body().position().y;
    float top = ground;
    // A hard landing also holds the controls for a moment (its break hook); lifted here so
    // the request goes in at once and meets the landing's blend.
    player->delay = player->delay_giro = 0.0f;
    player->Jump_Ok();
    bool caught = until([&] {
      top = std::fmax(top, body().position().y);
      return Player::Hold;
    }, 1.5f);
    EXPECT_EQ(caught, c.caught);
    EXPECT_GT(top - ground, 0.15f) << "it did jump";
    Player::Hold = false;
    player->MoveUp = false;
    frames(90);
  }
}

TEST_F(JumpFixture, AFallWithoutAJumpPassesTheLedge) {
  body().setPosition({0, 6, LedgeZ});
  ASSERT_TRUE(until([] { return Player::CC->isGrounded(); }, 3.0f));
  EXPECT_FALSE(Player::Hold);
}

TEST_F(JumpFixture, ACatchAfterMoreThanOneAndAHalfSecondsOfFallingCostsLife) {
  struct Case {
    float drop;  // m above the ledge's volume: about 1 s and 2 s of falling
    float lostAtLeast, lostAtMost;
  };
  for (Case c : {Case{5.5f, 0.0f, 0.0f}, Case{18.0f, 8.0f, 12.0f}}) {
    SCOPED_TRACE(c.drop);
    standAt(-20, -20);
    const float before = player->life;
    body().setPosition({0, LedgeLine + 0.25f + c.drop, LedgeZ});
    Player::gravity = -2.0f;
    player->jump = true;  // jumped off something high
    ASSERT_TRUE(until([] { return Player::Hold; }, 3.0f));
    frames(1);
    EXPECT_GE(before - player->life, c.lostAtLeast);
    EXPECT_LE(before - player->life, c.lostAtMost);
    Player::Hold = false;
    frames(90);
  }
}

TEST_F(JumpFixture, StickUpClimbsOnlyAfterOneAndAHalfSecondsAndTheClimbEndsStandingOnTop) {
  ASSERT_TRUE(jumpUnder(0.0f));
  stick().dir_giro = {0, 0, 1};
  ASSERT_TRUE(until([&] { return player->jumpHold.timeHold > 1.4f; }, 2.0f));
  EXPECT_FALSE(player->MoveUp);
  ASSERT_TRUE(until([&] { return player->MoveUp; }, 0.3f));
  EXPECT_GT(player->jumpHold.timeHold, 1.5f);
  stick().dir_giro = Vec3::zero();
  ASSERT_TRUE(until([] { return !Player::Hold; }, 3.0f));
  EXPECT_FALSE(player->MoveUp);
  frames(20);
  EXPECT_TRUE(Player::CC->isGrounded());
  EXPECT_NEAR(body().position().y, WallTop, 0.12f);  // on the top, not in it nor above it
  EXPECT_GT(body().position().z, 3.3f);              // over the wall, clear of its edge
  EXPECT_FALSE(player->jump);
  EXPECT_EQ(player->jumpHold.fixeToHold.get(), nullptr);
  EXPECT_TRUE(player->left && player->right && player->up);
}

TEST_F(JumpFixture, TheShimmyStopsAMetreFromAnEndWhileTheOtherWayStillWorks) {
  for (float side : {1.0f, -1.0f}) {  // the right end, then the left
    SCOPED_TRACE(side);
    ASSERT_TRUE(jumpUnder(3.0f * side));
    const Vec3 end{LedgeLength * 0.5f * side, LedgeLine, LedgeZ};
    stick().dir_giro = {side, 0, 0};
    frames(32);
    EXPECT_NEAR(body().position().x, 3.0f * side, 1e-3f);  // not in the first 1.5 s
    pushStick({side, 0, 0}, 5.0f);
    EXPECT_FALSE(side > 0 ? player->right : player->left);
    EXPECT_TRUE(side > 0 ? player->left : player->right);
    EXPECT_NEAR(Vec3::distance(body().position(), end), 1.0f, 0.02f);
    EXPECT_TRUE(Player::Hold);
    const float stopped = body().position().x;
    pushStick({-side, 0, 0}, 1.0f);
    EXPECT_NEAR(body().position().x, stopped - 0.5f * side, 0.05f);  // 0.5 m/s the other way
    EXPECT_LT(player->jumpHold.shimmyAxis() * side, 0.0f);
    Player::Hold = false;
    frames(90);
  }
}

TEST_F(JumpFixture, TheCornerVolumeWithholdsTheClimbOnlyWhileTheHangingPlayerIsInIt) {
  ASSERT_TRUE(jumpUnder(1.5f));
  frames(100);
  pushStick({1, 0, 0}, 2.5f);  // shimmies into the last two metres
  ASSERT_GT(body().position().x, 2.6f);
  EXPECT_FALSE(player->up);
  pushStick({0, 0, 1}, 1.0f);
  EXPECT_FALSE(player->MoveUp);
  EXPECT_TRUE(Player::Hold);
  pushStick({-1, 0, 0}, 1.5f);  // back out of it
  EXPECT_TRUE(player->up);
  stick().dir_giro = {0, 0, 1};
  EXPECT_TRUE(until([&] { return player->MoveUp; }, 0.3f));
}

TEST_F(JumpFixture, StickDownLetsGoAtOnceAndTheSameLedgeIsNotCaughtAgainOnTheWayDown) {
  ASSERT_TRUE(jumpUnder(0.0f));
  frames(6);
  stick().dir_giro = {0, 0, -1};
  ASSERT_TRUE(until([] { return !Player::Hold; }, 0.1f));
  EXPECT_LT(player->jumpHold.timeHold, 1.5f);
  EXPECT_GT(player->jumpHold.timeHoldOff, 0.9f);
  stick().dir_giro = Vec3::zero();
  ASSERT_TRUE(until([] { return Player::CC->isGrounded(); }, 2.0f));
  EXPECT_FALSE(Player::Hold);
  EXPECT_LT(body().position().y, 0.2f);
}

TEST_F(JumpFixture, APlayerThatDiesHangingLeavesTheNextOneOnItsFeet) {
  ASSERT_TRUE(jumpUnder(0.0f));
  player->life = 0.0f;
  frames(4);
  runtime.setScene(std::make_unique<Scene>("city", 2));
  scene = runtime.scene();
  {
    Scene::BuildScope scope(*scene);
    scene->create("Ground").add<CollisionShape>().setBox({400, 1, 400}, {0, -0.5f, 0});
    stage = buildPlayerStage(*scene, {0, 0.05f, 0}, 0.0f);
  }
  player = stage.player->get<Player>();
  frames(30);
  EXPECT_FALSE(Player::Hold);
  EXPECT_TRUE(Player::CC->isGrounded());
}

TEST_F(JumpFixture, TheJumpInputAsksForAJump) {
  standAt(-20, -20);
  Input::injectKey("space", true);
  frames(1);
  Input::injectKey("space", false);
  ASSERT_TRUE(until([&] { return player->jump; }, 0.2f));
}

}  // namespace
