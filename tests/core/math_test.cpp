/*
 * Pins the sign, order and range conventions of the vector, quaternion and scalar helpers against
 * values worked out by hand, within a tolerance. Angles are in degrees, a positive yaw turns
 * forward to the right, and Euler angles read back in 0 to 360. Rotations are compared by the
 * vectors they turn or the angles they give, not by their four components, since q and -q are the
 * same rotation.
 */
#include <gtest/gtest.h>

#include "core/math/Geometry.h"
#include "core/math/Mathf.h"
#include "core/math/Quat.h"

namespace {

void expectVec(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerRoundTripsAndReadsIn0To360) {
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{0, 90, 0}, {0, 90, 0}},    {{0, -90, 0}, {0, 270, 0}}, {{30, 45, 10}, {30, 45, 10}},
      {{-20, 370, 0}, {340, 10, 0}}, {{0, 0, -5}, {0, 0, 355}},
  };
  // Angles as large as 355 go through float trigonometry and back, hence the wider tolerance. An
  // input of -20 reads back as 340, and 370 as 10.
  for (auto& c : cases) expectVec(Quat::euler(c.in).eulerAngles(), c.out, 1e-2f);
}

TEST(Math, YawTurnsForwardToTheRightAndPitchDown) {
  expectVec(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
  expectVec(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3::down());
  expectVec(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up());
  // Roll first, then pitch, then yaw.
  Quat q = Quat::euler(10, 20, 30);
  // The rightmost factor acts on the vector first, so the product is written in the reverse of the
  // order in which the turns happen.
  Quat manual = Quat::angleAxis(20, Vec3::up()) * Quat::angleAxis(10, Vec3::right()) * Quat::angleAxis(30, Vec3::forward());
  expectVec(q * Vec3{1, 2, 3}, manual * Vec3{1, 2, 3});
}

TEST(Math, LookRotationPointsForwardWithUpKept) {
  Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {-3, 0.5f, 2}};
  for (auto& d : dirs) {
    Quat q = Quat::lookRotation(d);
    expectVec(q * Vec3::forward(), d.normalized());
    // A level right axis means no roll. Looking straight up leaves the right axis open, so that
    // direction is checked for forward only.
    if (std::fabs(d.normalized().y) < 0.99f) {
      EXPECT_NEAR((q * Vec3::right()).y, 0.0f, 1e-4f);
    }
  }
  EXPECT_NEAR(Quat::lookRotation({1, 0, 0}).eulerAngles().y, 90.0f, 1e-3f);
}

TEST(Math, SlerpAndLerpMeetHalfway) {
  Quat a = Quat::euler(0, 0, 0), b = Quat::euler(0, 90, 0);
  EXPECT_NEAR(Quat::slerp(a, b, 0.5f).eulerAngles().y, 45.0f, 1e-3f);
  EXPECT_NEAR(Quat::lerp(a, b, 0.5f).eulerAngles().y, 45.0f, 1e-3f);
  EXPECT_NEAR(Quat::slerp(a, b, 2.0f).eulerAngles().y, 90.0f, 1e-3f);  // clamped
  EXPECT_NEAR(Quat::angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Quat::rotateTowards(a, b, 30.0f).eulerAngles().y, 30.0f, 1e-3f);
}

TEST(Math, ScalarHelpers) {
  // Steps stop at the target (9 toward 10 by 3 gives 10), and angle differences take the short way
  // (350 to 10 is 20). pingPong(7, 5) runs 2 past the end and comes back to 3; sign(0) counts as
  // positive.
  struct Case {
    float got, want;
  } cases[] = {
      {Mathf::moveTowards(0, 10, 3), 3},        {Mathf::moveTowards(9, 10, 3), 10},
      {Mathf::moveTowards(0, -10, 3), -3},      {Mathf::lerp(0, 10, 1.5f), 10},
      {Mathf::inverseLerp(10, 20, 15), 0.5f},   {Mathf::deltaAngle(350, 10), 20},
      {Mathf::deltaAngle(10, 350), -20},        {Mathf::wrap360(-90), 270},
      {Mathf::wrap180(270), -90},               {Mathf::repeat(7, 5), 2},
      {Mathf::pingPong(7, 5), 3},               {Mathf::moveTowardsAngle(350, 10, 5), 355},
      {Mathf::sign(0), 1},                      {Mathf::clamp01(-2), 0},
  };
  for (auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f);
}

TEST(Math, VectorHelpers) {
  expectVec(Vec3::moveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
  expectVec(Vec3::moveTowards({0, 0, 0}, {1, 0, 0}, 4), {1, 0, 0});
  expectVec(Vec3::project({3, 4, 0}, {2, 0, 0}), {3, 0, 0});
  expectVec(Vec3::projectOnPlane({3, 4, 5}, {0, 1, 0}), {3, 0, 5});
  expectVec(Vec3::cross(Vec3::up(), Vec3::forward()), Vec3::right());
  EXPECT_NEAR(Vec3::angle({1, 0, 0}, {0, 0, 1}), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec3::signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.0f, 1e-4f);
  // A zero vector stays zero instead of turning into NaN.
  expectVec(Vec3{0, 0, 0}.normalized(), {0, 0, 0});
}

// The signed yaw difference: heading toward the other minus own yaw, -180..180, right positive.
TEST(Math, SignedYawDifference) {
  // With yaw 350 and a target at {1,0,1} the heading is 45; 45 - 350 = -305, which wraps to 55.
  // Straight behind reads 180, not -180, and the last case shows that height plays no part.
  struct Case {
    Vec3 from;
    float yaw;
    Vec3 to;
    float want;
  } cases[] = {
      {{0, 0, 0}, 0, {0, 0, 5}, 0},     {{0, 0, 0}, 0, {5, 0, 0}, 90},     {{0, 0, 0}, 0, {-5, 0, 0}, -90},
      {{0, 0, 0}, 90, {0, 0, 5}, -90},  {{0, 0, 0}, 350, {1, 0, 1}, 55},   {{0, 0, 0}, 0, {0, 0, -5}, 180},
      {{1, 0, 1}, 270, {0, 3, 1}, 0},
  };
  for (auto& c : cases) EXPECT_NEAR(signedYawDifference(c.from, c.yaw, c.to), c.want, 1e-3f) << c.yaw;
}

}  // namespace
