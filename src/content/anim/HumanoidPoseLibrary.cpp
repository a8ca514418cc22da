/*
 * Builds every pose as plain arithmetic on angles, holding no state between calls. An action picks
 * a pose function; that function shapes its progress or cycle with the easing helpers (a sine, an
 * out-hold-back blow, a smooth ramp) and turns the resulting degrees into rotations through limb
 * for arms and legs and bend for torso and head. Some poses start from another one and overwrite
 * only the bones that differ. Parts a pose doesn't set keep the defaults of HumanoidPose.
 */
#include "content/anim/HumanoidPoseLibrary.h"

#include <cmath>

#include "core/math/Mathf.h"

namespace {

constexpr float kTau = 2.0f * Mathf::PI;
constexpr float kLeft = -1.0f, kRight = 1.0f;

// One full swing for each whole cycle, so wave(0.25) is 1 and wave(0.75) is -1. A whole-number
// jump in the cycle leaves the value unchanged.
float wave(float cycle, float shift = 0.0f) { return std::sin(kTau * (cycle + shift)); }

// Out fast, hold, back: the shape of a blow over its state.
float strike(float progress, float out = 0.35f, float hold = 0.6f) {
  // With the default times, progress 0.175 is halfway out (0.5), 0.35 to 0.6 stays at 1, and 0.8
  // is halfway back (0.5). The hold time must stay below 1, or the return divides by zero.
  if (progress < out) return Mathf::smoothStep(0.0f, 1.0f, progress / out);
  if (progress < hold) return 1.0f;
  return 1.0f - Mathf::smoothStep(0.0f, 1.0f, (progress - hold) / (1.0f - hold));
}

// Eased 0 to 1 while t passes between the two bounds: ramp(0.2, 0.9, 0.55) is 0.5. Callers also
// ask for it outside the bounds and count on 0 before and 1 after, which lets them overlap phases
// of one move.
float ramp(float from, float to, float t) { return Mathf::smoothStep(0.0f, 1.0f, Mathf::inverseLerp(from, to, t)); }

}  // namespace

// The product applies its right-hand factor first. The forward angle is negated because a limb
// hangs down from its joint: a turn of -90 about the right axis brings it to point straight ahead.
Quat HumanoidPoseLibrary::limb(float forward, float outward, float side) {
  // Out to the side first, then swung about the shoulder's (or hip's) side axis, so a
  // raised arm still points away from the body.
  return Quat::angleAxis(-forward, Vec3::right()) * Quat::angleAxis(side * outward, Vec3::forward());
}

// Forward keeps its sign here, unlike in limb, because the torso and head rise from their joints.
// The lean is applied first, then the forward bend, and the turn last, about the parent's upright
// axis.
Quat HumanoidPoseLibrary::bend(float forward, float sideways, float turn) {
  return Quat::angleAxis(turn, Vec3::up()) * Quat::angleAxis(forward, Vec3::right()) *
         Quat::angleAxis(-sideways, Vec3::forward());
}

// Breathing moves the spine and arms by one degree either way; the head tips back by half as much
// as the spine bends, so it stays steadier.
HumanoidPose HumanoidPoseLibrary::stand(float cycle) {
  HumanoidPose p;
  const float breath = wave(cycle);
  p.spine = bend(2.0f + breath);
  p.head = bend(-1.0f - 0.5f * breath);
  p.leftArm = limb(4.0f, 7.0f + breath, kLeft);
  p.rightArm = limb(4.0f, 7.0f + breath, kRight);
  p.leftLeg = limb(0.0f, 3.0f, kLeft);
  p.rightLeg = limb(0.0f, 3.0f, kRight);
  return p;
}

HumanoidPose HumanoidPoseLibrary::stride(float cycle, float effort) {
  effort = Mathf::clamp(effort, 0.0f, 3.0f);
  // Below a walk the legs don't take smaller steps of their own: the walking pose is blended with
  // standing. The inner call passes exactly 1, which fails this test, so the recursion goes one
  // level deep.
  if (effort < 1.0f) return HumanoidPose::blend(stand(cycle), stride(cycle, 1.0f), effort);
  // Splits effort into two stages that add up. For fearRun's 2.3, run is 1 and sprint 0.3, giving
  // a leg swing of 25 + 20 + 4.5 = 49.5 degrees.
  const float run = Mathf::clamp01(effort - 1.0f), sprint = Mathf::clamp01(effort - 2.0f);
  const float legSwing = 25.0f + 20.0f * run + 15.0f * sprint;
  const float armSwing = 20.0f + 15.0f * run + 15.0f * sprint;
  const float armCarry = 5.0f + 20.0f * run;  // elbows up as the pace rises
  const float s = wave(cycle);
  HumanoidPose p;
  // The absolute sine peaks twice in a cycle, once for each step. At a walk the hips move between
  // -0.012 and +0.008.
  p.hipsOffset = {0.0f, (std::fabs(s) - 0.6f) * (0.02f + 0.04f * run), 0.0f};
  p.hips = bend(0.0f, 0.0f, 6.0f * s);
  // The spine is a child of the hips, so its turn of -10 against their +6 leaves the shoulders
  // turning about 4 degrees the opposite way to the pelvis.
  p.spine = bend(4.0f + 8.0f * run + 8.0f * sprint, 0.0f, -10.0f * s);
  p.head = bend(-3.0f - 4.0f * run);
  p.leftLeg = limb(legSwing * s, 3.0f, kLeft);
  p.rightLeg = limb(-legSwing * s, 3.0f, kRight);
  // Each arm swings against the leg on its own side: at s = 1 the left leg is forward and the left
  // arm back.
  p.leftArm = limb(armCarry - armSwing * s, 8.0f, kLeft);
  p.rightArm = limb(armCarry + armSwing * s, 8.0f, kRight);
  return p;
}

HumanoidPose HumanoidPoseLibrary::fightStance(float cycle) {
  HumanoidPose p;
  const float bounce = wave(cycle * 1.5f);
  p.hipsOffset = {0.0f, -0.06f + 0.015f * bounce, 0.0f};
  // The turns of hips, spine and head (-20, +15, +5) add up to zero, so the body stands side-on
  // while the face stays to the front. Changing one means rebalancing the others.
  p.hips = bend(0.0f, 0.0f, -20.0f);
  p.spine = bend(10.0f, 0.0f, 15.0f);
  p.head = bend(-8.0f, 0.0f, 5.0f);
  p.leftArm = limb(65.0f + 3.0f * bounce, 12.0f, kLeft);
  p.rightArm = limb(50.0f - 3.0f * bounce, 12.0f, kRight);
  p.leftLeg = limb(14.0f, 12.0f, kLeft);
  p.rightLeg = limb(-12.0f, 12.0f, kRight);
  return p;
}

// Hips, head and legs stay those of fightStance, still bouncing with the cycle; only the arms and
// spine are replaced. At reach 0 the spine equals the stance's, so a punch leaves and rejoins it
// smoothly.
HumanoidPose HumanoidPoseLibrary::punch(float progress, float cycle, float side) {
  HumanoidPose p = fightStance(cycle);
  const float reach = strike(progress);
  Quat striking = limb(Mathf::lerp(50.0f, 92.0f, reach), Mathf::lerp(12.0f, -4.0f, reach), side);
  Quat guarding = limb(60.0f, 15.0f, -side);
  p.rightArm = side > 0.0f ? striking : guarding;
  p.leftArm = side > 0.0f ? guarding : striking;
  // The stance turns the hips left; the torso turns back so the striking shoulder leads.
  p.spine = bend(10.0f + 6.0f * reach, 0.0f, Mathf::lerp(15.0f, side > 0.0f ? 8.0f : 25.0f, reach));
  return p;
}

HumanoidPose HumanoidPoseLibrary::kick(float progress, float side) {
  HumanoidPose p;
  const float reach = strike(progress, 0.4f, 0.6f);
  p.hipsOffset = {0.0f, -0.04f * reach, -0.05f * reach};
  // The torso leans back and away from the kicking leg: for side +1 the sideways angle is -6, to
  // the left.
  p.spine = bend(-14.0f * reach, -6.0f * reach * side);
  p.head = bend(8.0f * reach);
  p.leftArm = limb(40.0f, 35.0f, kLeft);
  p.rightArm = limb(30.0f, 40.0f, kRight);
  Quat standing = limb(-8.0f * reach, 6.0f, -side);
  Quat kicking = limb(Mathf::lerp(0.0f, 100.0f, reach), 6.0f, side);
  p.rightLeg = side > 0.0f ? kicking : standing;
  p.leftLeg = side > 0.0f ? standing : kicking;
  return p;
}

HumanoidPose HumanoidPoseLibrary::jump(float progress) {
  HumanoidPose p;
  // The crouch deepens until 0.2 and is released by 0.35. Both branches give 1 at 0.2, so the
  // switch between them doesn't show. The upward stretch starts at that same moment and is
  // complete at 0.45, after which the airborne pose holds.
  const float crouch = progress < 0.2f ? ramp(0.0f, 0.2f, progress) : 1.0f - ramp(0.2f, 0.35f, progress);
  const float up = ramp(0.2f, 0.45f, progress);
  p.hipsOffset = {0.0f, -0.15f * crouch, 0.0f};
  p.spine = bend(20.0f * crouch - 5.0f * up);
  p.head = bend(-10.0f * up);
  p.leftArm = limb(Mathf::lerp(-25.0f * crouch, 150.0f, up), 20.0f, kLeft);
  p.rightArm = limb(Mathf::lerp(-25.0f * crouch, 150.0f, up), 20.0f, kRight);
  p.leftLeg = limb(15.0f * crouch + 45.0f * up, 4.0f, kLeft);
  p.rightLeg = limb(15.0f * crouch - 10.0f * up, 4.0f, kRight);
  return p;
}

HumanoidPose HumanoidPoseLibrary::fall(float cycle) {
  HumanoidPose p;
  // Runs at twice the cycle, with left and right limbs given opposite signs so they never move as
  // a mirrored pair.
  const float flail = wave(cycle * 2.0f);
  p.spine = bend(-4.0f);
  p.head = bend(12.0f);
  p.leftArm = limb(110.0f + 12.0f * flail, 50.0f, kLeft);
  p.rightArm = limb(110.0f - 12.0f * flail, 50.0f, kRight);
  p.leftLeg = limb(25.0f + 8.0f * flail, 6.0f, kLeft);
  p.rightLeg = limb(-10.0f - 8.0f * flail, 6.0f, kRight);
  return p;
}

HumanoidPose HumanoidPoseLibrary::hang(float cycle) {
  HumanoidPose p;
  const float sway = wave(cycle * 0.5f);
  p.spine = bend(-3.0f);
  p.head = bend(-18.0f);  // eyes on the ledge
  p.leftArm = limb(175.0f, 10.0f, kLeft);
  p.rightArm = limb(175.0f, 10.0f, kRight);
  p.leftLeg = limb(8.0f + 3.0f * sway, 4.0f, kLeft);
  p.rightLeg = limb(4.0f - 3.0f * sway, 4.0f, kRight);
  return p;
}

HumanoidPose HumanoidPoseLibrary::shimmy(float cycle) {
  HumanoidPose p = hang(cycle);
  const float s = wave(cycle);
  // Opposite signs on the outward angles swing both arms to the same side: at s = 1 the left goes
  // 24 degrees out and the right 4 degrees inward, both leftward. The legs follow the same
  // pattern.
  p.leftArm = limb(175.0f, 10.0f + 14.0f * s, kLeft);
  p.rightArm = limb(175.0f, 10.0f - 14.0f * s, kRight);
  p.leftLeg = limb(6.0f, 6.0f + 10.0f * s, kLeft);
  p.rightLeg = limb(6.0f, 6.0f - 10.0f * s, kRight);
  p.spine = bend(-3.0f, 4.0f * s);
  return p;
}

// Starts close to hang's angles (arms 175, spine -3, head -18, legs 8 and 4) so that one can flow
// into the other; a change there belongs here too. The three phases overlap slightly to avoid a
// stop between them. The local named stand is a number and hides the method of that name.
HumanoidPose HumanoidPoseLibrary::climb(float progress) {
  HumanoidPose p;
  const float pull = ramp(0.0f, 0.45f, progress);   // arms drag the body up to the ledge
  const float push = ramp(0.4f, 0.8f, progress);    // then press down as a knee comes over
  const float stand = ramp(0.75f, 1.0f, progress);  // and the body straightens
  // Each phase takes over from the value the one before has reached: 175 overhead, down to 40 as
  // the pull ends, then 10 once the push is done.
  const float arms = Mathf::lerp(Mathf::lerp(175.0f, 40.0f, pull), 10.0f, push);
  p.spine = bend(Mathf::lerp(Mathf::lerp(-3.0f, 35.0f, pull), 2.0f, stand));
  p.head = bend(Mathf::lerp(-18.0f, 0.0f, pull));
  p.leftArm = limb(arms, 12.0f, kLeft);
  p.rightArm = limb(arms, 12.0f, kRight);
  // Rises with the push and falls as the body straightens, so the left leg lifts to over 80
  // degrees around progress 0.75 and is back to 0 at the end.
  const float knee = push * (1.0f - stand);
  p.leftLeg = limb(Mathf::lerp(8.0f, 0.0f, stand) + 80.0f * knee, 4.0f, kLeft);
  p.rightLeg = limb(Mathf::lerp(4.0f, 0.0f, stand) - 10.0f * knee, 4.0f, kRight);
  return p;
}

HumanoidPose HumanoidPoseLibrary::seated() {
  HumanoidPose p;
  // A seated character is pinned to the seat point: the pelvis rests on it, not a
  // standing hip height above it.
  p.hipsOffset = {0.0f, -0.95f, 0.0f};
  p.spine = bend(-6.0f);
  p.head = bend(2.0f);
  p.leftArm = limb(60.0f, 6.0f, kLeft);  // hands on the wheel
  p.rightArm = limb(60.0f, 6.0f, kRight);
  p.leftLeg = limb(85.0f, 6.0f, kLeft);
  p.rightLeg = limb(85.0f, 6.0f, kRight);
  return p;
}

HumanoidPose HumanoidPoseLibrary::hitReaction(float progress) {
  // Standing at a fixed cycle keeps breathing out of the reaction. The blow peaks early, at 0.15,
  // and fades from 0.35; hips rotation and right leg remain the standing ones.
  HumanoidPose p = stand(0.0f);
  const float k = strike(progress, 0.15f, 0.35f);
  p.hipsOffset = {0.0f, -0.03f * k, -0.06f * k};
  p.spine = bend(-25.0f * k, 6.0f * k, 10.0f * k);
  p.head = bend(-22.0f * k);
  p.leftArm = limb(30.0f * k, 7.0f + 35.0f * k, kLeft);
  p.rightArm = limb(20.0f * k, 7.0f + 40.0f * k, kRight);
  p.leftLeg = limb(-10.0f * k, 5.0f, kLeft);
  return p;
}

HumanoidPose HumanoidPoseLibrary::fearRun(float cycle) {
  // Legs and hips come from a stride between run and sprint. The head's glance uses a quarter of
  // the cycle, so one look to each side takes four strides.
  HumanoidPose p = stride(cycle, 2.3f);
  const float s = wave(cycle);
  p.spine = bend(2.0f, 0.0f, -8.0f * s);
  p.head = bend(-6.0f, 0.0f, 25.0f * wave(cycle * 0.25f));  // glances back over the shoulder
  p.leftArm = limb(150.0f + 15.0f * s, 30.0f, kLeft);       // hands up, flapping
  p.rightArm = limb(150.0f - 15.0f * s, 30.0f, kRight);
  return p;
}

HumanoidPose HumanoidPoseLibrary::dead() {
  HumanoidPose p;
  p.spine = bend(20.0f);
  p.head = bend(35.0f);
  p.leftArm = limb(0.0f, 12.0f, kLeft);
  p.rightArm = limb(0.0f, 12.0f, kRight);
  return p;
}

HumanoidPose HumanoidPoseLibrary::pose(HumanoidAction action, float progress, float cycle, float effort) {
  // Clamped here once for all moves. The single-pose functions don't clamp, so whoever calls them
  // directly must pass 0 to 1.
  progress = Mathf::clamp01(progress);
  switch (action) {
    case HumanoidAction::Locomotion: return stride(cycle, effort);
    case HumanoidAction::Sprint: return stride(cycle, 3.0f);
    case HumanoidAction::Punch: return punch(progress, cycle, kRight);
    case HumanoidAction::PunchLeft: return punch(progress, cycle, kLeft);
    case HumanoidAction::Kick: return kick(progress, kRight);
    case HumanoidAction::KickLeft: return kick(progress, kLeft);
    case HumanoidAction::Jump: return jump(progress);
    case HumanoidAction::Fall: return fall(cycle);
    case HumanoidAction::Hang: return hang(cycle);
    case HumanoidAction::Shimmy: return shimmy(cycle);
    case HumanoidAction::Climb: return climb(progress);
    case HumanoidAction::Seated: return seated();
    case HumanoidAction::GetIn: {
      HumanoidPose p = HumanoidPose::blend(stand(0.0f), seated(), ramp(0.2f, 0.9f, progress));
      // The extra bend is zero at both ends and 25 degrees at progress 0.5, so it doesn't disturb
      // the standing or seated pose it joins. The 0.2 to 0.9 stretch, like 0.1 to 0.8 for getting
      // out, is repeated in HumanoidRig::doorOffset and must change with it.
      p.spine = p.spine * bend(25.0f * std::sin(Mathf::PI * progress));  // ducks under the roof
      return p;
    }
    case HumanoidAction::GetOut: {
      HumanoidPose p = HumanoidPose::blend(seated(), stand(0.0f), ramp(0.1f, 0.8f, progress));
      p.spine = p.spine * bend(25.0f * std::sin(Mathf::PI * progress));
      return p;
    }
    case HumanoidAction::HitReaction: return hitReaction(progress);
    case HumanoidAction::FearRun: return fearRun(cycle);
    case HumanoidAction::FightStance: return fightStance(cycle);
    case HumanoidAction::Dead: return dead();
  }
  // Reached only by an action the switch doesn't name.
  return stand(cycle);
}
