/*
 * Steps a whole Runtime frame by frame and checks where orbit rigs and a camera shake leave the
 * main camera. The fixture builds one scene with a tagged camera and a target. The tests add rigs
 * to it, set axis values, input, damping or priority, run frames, and then read the main camera's
 * pose, so each change needs at least one frame before it can be checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Runtime.h"
#include "core/camera/CameraRigService.h"
#include "core/camera/OrbitCamera.h"
#include "core/camera/ShakeSource.h"
#include "core/math/Geometry.h"
#include "core/render/Camera.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {

// A power of two, so a float holds it exactly and 64 frames add up to one second without rounding.
// The turn tests count on that.
constexpr float kDt = 1.0f / 64.0f;

// The raw pointers own nothing. The runtime takes over the scene, and the scene holds the objects
// and components they point to, so they last as long as that scene does.
struct CameraTest : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  SceneObject* main = nullptr;
  Camera* lens = nullptr;
  SceneObject* target = nullptr;

  // The clock is shared by the whole process, so it is reset before anything runs. Otherwise time
  // left by an earlier test would carry into this one.
  void SetUp() override {
    TimeControl::reset();
    runtime.addService(std::make_unique<CameraRigService>());
    runtime.setScene(std::make_unique<Scene>("cameras"));
    scene = runtime.scene();
    main = &scene->create("Main Camera");
    main->setTag("MainCamera");
    lens = &main->add<Camera>();
    target = &scene->create("target");
    // Away from the origin on all three axes, so a pose worked out without the target's position
    // cannot pass by chance.
    target->setPosition({3, 1, -2});
  }
  // Makes a rig that both follows and looks at the target. The orbits run from top to bottom, each
  // as height and radius: top 4 high and 2 out, middle 2 and 5, bottom 0.5 and 3.
  OrbitCamera& rig(const std::string& name = "rig") {
    auto& r = scene->create(name).add<OrbitCamera>();
    r.follow = target;
    r.lookAt = target;
    r.orbits = {{{4.0f, 2.0f}, {2.0f, 5.0f}, {0.5f, 3.0f}}};
    return r;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.frame(kDt);
  }
  float heightAbove(const Vec3& p) const { return p.y - target->position().y; }
  // Distance on the ground plane only. Height is left out because an orbit's radius is measured
  // flat.
  float flatDistance(const Vec3& p) const {
    Vec3 d = p - target->position();
    return std::sqrt(d.x * d.x + d.z * d.z);
  }
  // Heading of the main camera's view, degrees.
  float viewHeading() const { return headingOf(main->forward()); }
};

TEST_F(CameraTest, YAxisPutsTheMainCameraOnTheBottomMiddleAndTopOrbits) {
  OrbitCamera& r = rig();
  r.fieldOfView = 55.0f;
  r.dutch = 3.0f;
  struct Case {
    float y;
    int orbit;
  };
  // The axis runs upward while the array runs downward, so y 0 picks orbit 2 and y 1 picks orbit
  // 0.
  for (Case c : {Case{0.0f, 2}, Case{0.5f, 1}, Case{1.0f, 0}}) {
    SCOPED_TRACE(c.y);
    r.yAxis.value = c.y;
    frames(1);
    const OrbitSpec& o = r.orbits[static_cast<std::size_t>(c.orbit)];
    EXPECT_NEAR(heightAbove(main->position()), o.height, 1e-4f);
    EXPECT_NEAR(flatDistance(main->position()), o.radius, 1e-4f);
    EXPECT_NEAR(Vec3::angle(main->forward(), target->position() - main->position()), 0.0f, 0.05f);
  }
  EXPECT_FLOAT_EQ(lens->fieldOfView, 55.0f);
  EXPECT_FLOAT_EQ(lens->dutch, 3.0f);

  r.yAxis.value = 0.25f;  // halfway between bottom and middle
  frames(1);
  // Height (0.5 + 2) / 2 = 1.25 and radius (3 + 5) / 2 = 4, the midpoints of the bottom and middle
  // orbits.
  EXPECT_NEAR(heightAbove(main->position()), 1.25f, 1e-4f);
  EXPECT_NEAR(flatDistance(main->position()), 4.0f, 1e-4f);
}

TEST_F(CameraTest, XInputTurnsTheRigAroundTheTargetAtItsAxisSpeed) {
  OrbitCamera& r = rig();
  r.xAxis.speed = 90.0f;  // degrees per second at input 1
  // Lets the rig place the camera first, so the heading read next is the rig's and not the
  // camera's starting pose.
  frames(1);
  const float before = viewHeading();
  EXPECT_NEAR(before, 0.0f, 0.01f);  // heading 0 stands behind the target, looking along +Z
  r.xAxis.input = 1.0f;
  // 64 frames are one second, so input 1 at 90 degrees per second turns the view by 90 degrees.
  frames(64);
  EXPECT_NEAR(Mathf::deltaAngle(before, viewHeading()), 90.0f, 0.01f);  // turned right
  EXPECT_NEAR(flatDistance(main->position()), r.orbits[1].radius, 1e-4f);
  r.xAxis.input = -0.5f;
  frames(64);
  // One second at half input turns 45 degrees back, and 90 - 45 leaves 45 from the start.
  EXPECT_NEAR(Mathf::deltaAngle(before, viewHeading()), 45.0f, 0.01f);
  r.yAxis.input = 1.0f;  // the y axis moves by its own speed and stops at the top
  frames(128);
  EXPECT_FLOAT_EQ(r.yAxis.value, 1.0f);
}

TEST_F(CameraTest, ARigThatGoesLiveStartsFromTheCurrentView) {
  OrbitCamera& first = rig("first");
  first.xAxis.value = 70.0f;
  first.yAxis.value = 0.8f;
  frames(2);
  const Vec3 seen = main->position();
  OrbitCamera& second = rig("second");  // made later, same priority: it takes over
  second.xAxis.value = -120.0f;
  second.damping = 0.5f;
  // On going live the second rig must take over the heading and height of the view, replacing its
  // own -120. With damping at 0.5 a rig that kept its value would show up as a moved camera.
  frames(1);
  EXPECT_EQ(runtime.service<CameraRigService>()->liveRig(), &second);
  EXPECT_NEAR(second.xAxis.value, 70.0f, 0.01f);
  EXPECT_NEAR(second.yAxis.value, 0.8f, 1e-3f);
  EXPECT_NEAR(Vec3::distance(main->position(), seen), 0.0f, 1e-3f);

  second.priority = 5;  // lower priority: the first rig is live again
  frames(1);
  EXPECT_EQ(runtime.service<CameraRigService>()->liveRig(), &first);
}

TEST_F(CameraTest, DampingClosesTheGapOverItsTime) {
  OrbitCamera& r = rig();
  r.damping = 0.5f;
  // Settles the camera before the target jumps, so the movement measured below answers the jump
  // alone.
  frames(1);
  const Vec3 start = main->position();
  target->setPosition(target->position() + Vec3{4, 0, 0});
  frames(1);
  const float moved = Vec3::distance(main->position(), start);
  EXPECT_GT(moved, 0.1f);
  EXPECT_LT(moved, 1.0f);
  frames(32);  // half a second
  // 33 frames after the jump, just over the damping time of half a second, less than 4 percent of
  // the 4 unit jump may remain, which is 0.16.
  EXPECT_LT(Vec3::distance(main->position(), r.desiredPosition()), 0.04f * 4.0f);
}

TEST_F(CameraTest, BindingsDecideWhatTheHeadingFollows) {
  OrbitCamera& locked = rig();
  locked.binding = OrbitCamera::Binding::LockToTarget;
  frames(1);
  target->setEulerAngles({0, 90, 0});
  frames(1);
  EXPECT_NEAR(viewHeading(), 90.0f, 0.01f);  // stays behind the turning target

  locked.binding = OrbitCamera::Binding::SimpleFollow;
  locked.object().setPosition(target->position() + Vec3{-5, 2, 0});  // the rig stands west of the target
  frames(1);
  EXPECT_NEAR(viewHeading(), 90.0f, 0.01f);
  target->setPosition(target->position() + Vec3{0, 0, 10});
  // Seen from the rig's old place the target is now 5 along x and 10 along z, a direction of about
  // 27 degrees, so the heading has to drop below 90.
  frames(1);
  EXPECT_NEAR(flatDistance(main->position()), locked.orbits[1].radius, 1e-4f);
  EXPECT_LT(viewHeading(), 90.0f);  // dragged along behind the target
}

TEST_F(CameraTest, AShakeMovesTheMainCameraAndDecaysToZero) {
  auto& shake = main->add<ShakeSource>();
  const Vec3 rest{1, 2, 3};
  main->setPosition(rest);  // no rig: the camera keeps its own pose under the shake
  frames(1);
  shake.generateImpulse(40.0f);
  float most = 0.0f;
  // Larger than a real amplitude, so the first comparison in the fading phase passes.
  float lastAmplitude = 1e9f;
  bool fading = true;
  const float life = shake.attackTime + shake.sustainTime + shake.decayTime;
  for (float t = 0; t < life + 0.2f; t += kDt) {
    frames(1);
    most = std::max(most, Vec3::distance(main->position(), rest));
    const float amplitude = shake.amplitude(Time::time());
    // Only the decay phase is held to never rising, since the amplitude may still grow during the
    // attack.
    if (t > shake.attackTime + shake.sustainTime) fading = fading && amplitude <= lastAmplitude;
    lastAmplitude = amplitude;
  }
  EXPECT_GT(most, 0.01f);
  EXPECT_TRUE(fading);
  EXPECT_FALSE(shake.shaking(Time::time()));
  // Compared exactly: the shake offset has to be taken off again each frame, as even a tiny
  // remainder would add up to drift.
  EXPECT_EQ(main->position(), rest);  // nothing left over, no drift
  EXPECT_EQ(main->rotation(), Quat::identity());

  // On a rig-driven camera the shake rides on the rig's pose.
  OrbitCamera& r = rig();
  frames(1);
  const Vec3 framed = main->position();
  shake.generateImpulse(50.0f);
  frames(10);
  EXPECT_GT(Vec3::distance(main->position(), framed), 1e-3f);
  // Now 74 frames, about 1.16 seconds, have passed since the impulse, and the camera must sit on
  // the rig's own pose again.
  frames(64);
  EXPECT_NEAR(Vec3::distance(main->position(), r.object().position()), 0.0f, 1e-6f);
}

}  // namespace
