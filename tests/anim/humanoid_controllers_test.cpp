/*
 * Checks that the stock controllers report no problems, then drives the player and pedestrian ones
 * through their states in a real runtime. Each test sets the parameters that gameplay code would
 * set, steps 60 Hz frames and reads the current state's name; no rig is built, so poses play no
 * part. The waits are tuned to clip lengths and blends, so retiming a clip can move a check onto
 * another state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/anim/HumanoidControllers.h"
#include "core/Runtime.h"
#include "core/anim/AnimController.h"
#include "core/anim/AnimationService.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Stands in for the player's combo logic: answers the attack clips' events.
struct ComboStandIn : Component {
  int taps = 1;  // attacks the chain should play
  std::vector<int> blows;
  bool callOperation(std::string_view name) override {
    auto& a = *object().get<AnimController>();
    // The number is read from the event being fired, so ActivateDamage has to arrive from a clip
    // event, not from a direct call.
    if (name == "ActivateDamage") blows.push_back(a.firingEvent()->intParameter);
    if (name == "verificarCOMBO") {
      // The attack's number is the last character of the state name, so names must end in a single
      // digit. With taps at 3, Attack2 asks for combo 3; Attack3 is no longer below taps, so combo
      // drops to 0 and the chain ends.
      int playing = a.getCurrentState().name.back() - '0';
      a.setInteger("combo", playing < taps ? playing + 1 : 0);
    }
    return name == "ActivateDamage" || name == "verificarCOMBO" || name == "autorizarClick" || name == "DisableDamage";
  }
};

struct ControllersTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  void SetUp() override {
    TimeControl::reset();
    runtime.addService(std::make_unique<AnimationService>());
    runtime.setScene(std::make_unique<Scene>("controllers"));
    scene = runtime.scene();
  }
  AnimController& figure(std::shared_ptr<AnimControllerAsset> asset) {
    return scene->create("figure").add<AnimController>(std::move(asset));
  }
  // Runs whole frames until the sum reaches s; float drift in the sum can add one frame.
  void seconds(float s) {
    for (float t = 0; t < s; t += kDt) runtime.frame(kDt);
  }
};

TEST_F(ControllersTest, EveryControllerIsSound) {
  for (auto asset : {HumanoidControllers::player(), HumanoidControllers::pedestrian(),
                     HumanoidControllers::lowDetailWalker(), HumanoidControllers::lowDetailDriver()}) {
    // front() is evaluated only when the expectation fails, so an empty list is never asked for
    // its first problem.
    EXPECT_TRUE(asset->problems().empty()) << asset->name << ": " << asset->problems().front();
  }
}

TEST_F(ControllersTest, PlayerAttackChainFollowsTheComboAndItsClipEvents) {
  AnimController& a = figure(HumanoidControllers::player());
  auto& combo = a.object().add<ComboStandIn>();
  combo.taps = 3;
  a.setInteger("combo", 1);
  std::vector<std::string> seen;
  for (int i = 0; i < 240; ++i) {
    runtime.frame(kDt);
    const std::string& s = a.getCurrentState().name;
    if (seen.empty() || seen.back() != s) seen.push_back(s);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Idle", "Attack1", "Attack2", "Attack3", "Idle"}));
  EXPECT_EQ(combo.blows, (std::vector<int>{1, 3, 2}));  // right hand, left hand, right foot
}

TEST_F(ControllersTest, PlayerJumpsFallsAndLands) {
  AnimController& a = figure(HumanoidControllers::player());
  // Held for one frame, like a key press. The jump may still be blending in afterwards, so the
  // check accepts it as the current or the next state.
  a.setBool("jump", true);
  runtime.frame(kDt);
  a.setBool("jump", false);
  EXPECT_TRUE(a.getNextState().is("Jump") || a.getCurrentState().is("Jump"));
  a.setBool("stuck", false);
  seconds(1.2f);
  EXPECT_TRUE(a.getCurrentState().is("Fall"));
  // stuck acts as the on-ground flag: while it was false the jump ran on into Fall, and set again
  // together with DamageJump it ends the fall in HardLanding.
  a.setBool("DamageJump", true);
  a.setBool("stuck", true);
  seconds(0.2f);
  EXPECT_TRUE(a.getCurrentState().is("HardLanding"));
  a.setBool("DamageJump", false);
  seconds(1.0f);
  EXPECT_TRUE(a.getCurrentState().is("Idle"));
}

TEST_F(ControllersTest, PlayerHangsShimmiesAndClimbs) {
  AnimController& a = figure(HumanoidControllers::player());
  a.setBool("Hold", true);
  a.play("StartHold");
  seconds(0.6f);
  EXPECT_TRUE(a.getCurrentState().is("Hold"));
  a.setFloat("AxisHorizontal", -0.6f);
  seconds(0.3f);
  EXPECT_TRUE(a.getCurrentState().is("Shimmy"));
  a.setFloat("AxisHorizontal", 0.0f);
  seconds(0.3f);
  EXPECT_TRUE(a.getCurrentState().is("Hold"));
  a.setBool("MoveUp", true);
  seconds(0.2f);
  EXPECT_TRUE(a.getCurrentState().is("MoveUp"));
  a.setBool("MoveUp", false);
  a.setBool("Hold", false);
  seconds(1.6f);
  EXPECT_TRUE(a.getCurrentState().is("Idle"));
}

TEST_F(ControllersTest, PlayerAndPedestrianGetInSitAndGetOut) {
  for (auto asset : {HumanoidControllers::player(), HumanoidControllers::pedestrian()}) {
    SCOPED_TRACE(asset->name);
    // Read from the asset because the two controllers need not share a name for standing.
    const std::string standing = asset->layers[0].defaultState;
    AnimController& a = figure(asset);
    a.setBool("Driving", true);
    a.play("enteringCar");
    seconds(2.3f);
    EXPECT_TRUE(a.getCurrentState().is("Driving"));
    a.setBool("Driving", false);
    seconds(0.3f);
    EXPECT_TRUE(a.getCurrentState().is("exitingCar"));
    seconds(1.7f);
    EXPECT_TRUE(a.getCurrentState().is(standing));
  }
}

TEST_F(ControllersTest, PedestrianSquaresUpAndStrikesByItsAttackChoice) {
  AnimController& a = figure(HumanoidControllers::pedestrian());
  a.setFloat("Atk", 1.0f);
  a.setFloat("Run", 1.0f);
  seconds(0.4f);
  EXPECT_TRUE(a.getCurrentState().is("Combat"));
  // The choice is in place before atv_attack sets off the strike; 2 picks Kick.
  a.setInteger("ale_attack", 2);
  a.setBool("atv_attack", true);
  seconds(0.2f);
  EXPECT_TRUE(a.getCurrentState().is("Kick"));
  a.setBool("atv_attack", false);
  seconds(1.0f);
  EXPECT_TRUE(a.getCurrentState().is("Combat"));
  a.setFloat("Atk", 0.0f);
  seconds(0.4f);
  EXPECT_TRUE(a.getCurrentState().is("Locomotion"));
}

}  // namespace
