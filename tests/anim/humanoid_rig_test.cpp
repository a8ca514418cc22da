/*
 * Builds a humanoid rig beside a small animation controller and judges its poses by where the
 * bones end up, not by joint angles. A test picks a state or sets parameters, steps frames so the
 * rig poses its bones, then reads hands, feet and head through at(). Positions are in the root's
 * space, with y up and z forward. Bones move only when a frame runs, so a reading taken straight
 * after play() still shows the old pose.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/anim/HumanoidRig.h"
#include "content/anim/HumanoidRigBuilder.h"
#include "core/Runtime.h"
#include "core/anim/AnimController.h"
#include "core/anim/AnimationService.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A controller with one looping or one-shot state per action the rig shows.
std::shared_ptr<AnimControllerAsset> everyActionController() {
  auto a = std::make_shared<AnimControllerAsset>();
  a->name = "EveryAction";
  a->addFloat("Velocity").addFloat("AtvAttack").addBool("Driving");
  AnimLayer& l = a->layer("Base");
  for (const char* s : {"Idle", "Sprint", "Hold", "Shimmy", "Driving", "Fall"}) l.state(s, 1.0f, true);
  for (const char* s : {"Attack1", "Attack2", "Attack3", "StartJump", "MoveUp", "enteringCar", "exitingCar", "Damage1"})
    l.state(s, 1.0f, false);
  // The only transition added here; the tests enter the other states with play(). Its half second
  // is what the blend test counts its frames against.
  l.find("Idle")->to("Driving").when("Driving", AnimCondition::Mode::If).blend(0.5f);
  return a;
}

struct RigTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  SceneObject* root = nullptr;
  AnimController* anim = nullptr;
  HumanoidRig* rig = nullptr;

  void SetUp() override {
    TimeControl::reset();
    runtime.addService(std::make_unique<AnimationService>());
    runtime.setScene(std::make_unique<Scene>("rig"));
    scene = runtime.scene();
    root = &scene->create("Character");
    anim = &root->add<AnimController>(everyActionController());
    rig = &HumanoidRigBuilder::build(*root);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(kDt);
  }
  // Measured against the root, so the limits hold wherever the character stands or faces.
  Vec3 at(const Ref<SceneObject>& bone) const { return root->inverseTransformPoint(bone->position()); }
  // The arm bone's origin is the joint it swings from, so its position serves as the shoulder.
  Vec3 shoulder() const { return at(rig->rightArm); }
};

TEST_F(RigTest, BuilderMakesTheBonesWithVisualsUnderTheRoot) {
  EXPECT_EQ(root->find("Hips/Spine/Head"), rig->head.get());
  EXPECT_EQ(root->find("Hips/Spine/LeftArm/LeftHand"), rig->leftHand.get());
  EXPECT_EQ(root->find("Hips/RightLeg/RightFoot"), rig->rightFoot.get());
  EXPECT_NE(rig->head->getInChildren<MeshVisual>(), nullptr);
  EXPECT_EQ(root->getAllInChildren<MeshVisual>().size(), 13u);  // the head wears its face and hair
  // One frame lets the pose reach the bones before they are measured.
  frames(1);
  EXPECT_NEAR(at(rig->leftFoot).y, 0.03f, 0.05f);  // standing on the root's origin
  EXPECT_GT(at(rig->head).y, 1.5f);

  SceneObject& bare = scene->create("Bare");
  HumanoidLook look;
  look.visuals = false;
  // Half the default height, so the head should sit at half the height of the full-size one. There
  // is no controller on this object, and it is read as built, without a frame.
  look.height = 0.9f;
  HumanoidRig& small = HumanoidRigBuilder::build(bare, look);
  EXPECT_TRUE(bare.getAllInChildren<MeshVisual>().empty());
  EXPECT_NEAR(small.head->position().y, at(rig->head).y * 0.5f, 0.05f);
}

TEST_F(RigTest, EachActionReadsInTheBodyShape) {
  struct Case {
    const char* state;
    float velocity;
    float at;  // seconds into the state
    // Takes the fixture as an argument, so the lambdas in the table need no captures to reach the
    // rig.
    std::function<bool(RigTest&)> shows;
    const char* what;
  };
  auto handsUp = [](RigTest& t) { return t.at(t.rig->leftHand).y > t.at(t.rig->head).y && t.at(t.rig->rightHand).y > t.at(t.rig->head).y; };
  // Forward reach is a larger z than the shoulder or the root, and leaning back is a head z below
  // that of the hips. The one-shot cases at 0.99 s look at the pose a move finishes in, just
  // before its end.
  const Case cases[] = {
      {"Idle", 0.0f, 0.5f, [](RigTest& t) { return t.at(t.rig->rightHand).y < t.shoulder().y - 0.55f; }, "arms hang down"},
      {"Attack1", 0.0f, 0.45f,
       [](RigTest& t) { return t.at(t.rig->rightHand).z > t.shoulder().z + 0.55f && std::fabs(t.at(t.rig->rightHand).y - t.shoulder().y) < 0.2f; },
       "right fist out at shoulder height"},
      {"Attack2", 0.0f, 0.45f, [](RigTest& t) { return t.at(t.rig->leftHand).z > t.at(t.rig->rightHand).z + 0.2f; }, "left fist leads"},
      {"Attack3", 0.0f, 0.5f, [](RigTest& t) { return t.at(t.rig->rightFoot).z > 0.6f && t.at(t.rig->rightFoot).y > 0.6f; }, "right foot kicks high"},
      {"Hold", 0.0f, 0.5f, handsUp, "hangs by both hands"},
      {"Shimmy", 0.0f, 0.5f, handsUp, "hands stay up while shimmying"},
      {"Driving", 0.0f, 0.5f,
       [](RigTest& t) { return t.at(t.rig->leftFoot).z > 0.6f && std::fabs(t.at(t.rig->leftFoot).y - t.at(t.rig->hips).y) < 0.25f; },
       "sits with legs forward"},
      {"Damage1", 0.0f, 0.25f, [](RigTest& t) { return t.at(t.rig->head).z < t.at(t.rig->hips).z - 0.15f; }, "thrown back"},
      {"StartJump", 0.0f, 0.6f, handsUp, "arms thrown up in the jump"},
      {"MoveUp", 0.0f, 0.99f, [](RigTest& t) { return t.at(t.rig->hips).y > 1.4f && t.at(t.rig->hips).z > 0.2f; }, "ends up on the ledge"},
      {"enteringCar", 0.0f, 0.99f, [](RigTest& t) { return t.at(t.rig->leftFoot).z > 0.6f; }, "ends seated"},
      {"exitingCar", 0.0f, 0.99f, [](RigTest& t) { return t.at(t.rig->leftFoot).z < 0.2f; }, "ends standing"},
  };
  // All cases share one rig and run in turn, so each must set everything its pose depends on.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + ": " + c.what);
    anim->setFloat("Velocity", c.velocity);
    anim->play(c.state);
    // The cast drops part frames: 0.99 s is 59.4 frames and runs 59, which keeps the one-shots
    // inside their state for the check below.
    frames(static_cast<int>(c.at / kDt));
    ASSERT_TRUE(anim->getCurrentState().is(c.state));
    EXPECT_TRUE(c.shows(*this));
  }
}

TEST_F(RigTest, StrideGrowsFromWalkToSprintAndFearRaisesTheHands) {
  auto widestStride = [&](float velocity, const char* state) {
    anim->setFloat("Velocity", velocity);
    anim->play(state);
    float widest = 0.0f;
    // The feet pass each other during a stride, so a single frame could show almost no gap. The
    // widest gap over 120 frames, or 2 s, is taken instead.
    for (int i = 0; i < 120; ++i) {
      frames(1);
      widest = std::max(widest, std::fabs(at(rig->leftFoot).z - at(rig->rightFoot).z));
    }
    return widest;
  };
  const float standing = widestStride(0.0f, "Idle");
  const float walk = widestStride(1.5f, "Idle");
  const float run = widestStride(2.6f, "Idle");
  // Velocity is 0 here, so the long stride has to come from the Sprint state itself.
  const float sprint = widestStride(0.0f, "Sprint");
  EXPECT_LT(standing, 0.05f);
  EXPECT_GT(walk, 0.5f);
  EXPECT_GT(run, walk + 0.2f);
  EXPECT_GT(sprint, run);

  // Switches the rig over to the pedestrian's parameters, which the controller swapped in below
  // declares in place of Velocity and Driving.
  HumanoidRigBuilder::forPedestrian(*rig);
  auto npc = std::make_shared<AnimControllerAsset>();
  npc->name = "Walker";
  npc->addFloat("MyVelocity").addFloat("Run").addFloat("Atk");
  npc->layer("Base").state("Locomotion", 1.0f, true);
  anim->setController(npc);
  // Set after setController, because the earlier controller declares neither of these parameters.
  anim->setFloat("MyVelocity", 1.0f);
  anim->setFloat("Run", 1.0f);
  frames(10);
  EXPECT_GT(at(rig->rightHand).y, at(rig->head).y);  // fleeing, hands over the head
  // Run is still 1, so this shows that Atk overrides the fleeing pose, and does so within one
  // frame.
  anim->setFloat("Atk", 1.0f);
  frames(1);
  EXPECT_LT(at(rig->rightHand).y, at(rig->head).y);  // charging in to fight instead
}

TEST_F(RigTest, ABlendBetweenStatesBlendsThePoses) {
  frames(5);
  const float standingFoot = at(rig->leftFoot).z;
  // No play() is needed: the figure is already in Idle, where the transition to Driving starts.
  anim->setBool("Driving", true);
  frames(15);  // halfway through a half-second blend
  ASSERT_TRUE(anim->isInTransition());
  const float halfway = at(rig->leftFoot).z;
  // 45 frames in all, well past the 30 the blend takes, so the seated pose is complete.
  frames(30);
  const float seated = at(rig->leftFoot).z;
  // The 0.15 margin on both sides rules out a pose that jumps straight to either end.
  EXPECT_GT(halfway, standingFoot + 0.15f);
  EXPECT_LT(halfway, seated - 0.15f);
}

TEST_F(RigTest, HeadTakesALookAtAfterThePose) {
  struct HeadAim : Component {
    Ref<SceneObject> head;
    Vec3 point;
    // Runs in the late step, after the rig has posed the head; an aim set earlier in the frame
    // would be overwritten.
    void onLateFrame() override { head->lookAt(point); }
  };
  SceneObject& aimer = scene->create("aim");
  auto& aim = aimer.add<HeadAim>();
  aim.head = rig->head;
  // About head height and 45 degrees to the side, far enough off the walking pose for the 20
  // degree check at the end to tell the two apart.
  aim.point = {3, 1.7f, 3};
  // Repeated because the pose is written again each frame, so the aim has to win every time and
  // not just once.
  for (int i = 0; i < 3; ++i) {
    anim->setFloat("Velocity", 1.5f);
    frames(1);
    Vec3 toPoint = (aim.point - rig->head->position()).normalized();
    EXPECT_NEAR(Vec3::angle(rig->head->forward(), toPoint), 0.0f, 0.1f) << "frame " << i;
  }
  aimer.setActive(false);
  frames(1);  // with no aim the pose owns the head again
  EXPECT_GT(Vec3::angle(rig->head->forward(), (aim.point - rig->head->position()).normalized()), 20.0f);
}

}  // namespace
