/*
 * Turns an animation controller's layer 0 into bone transforms once per applyPose call. The
 * parameters are first reduced to a Drive, which sets how fast the shared cycle advances; the
 * current state's name then selects an action, and the library's pose for it is adjusted for
 * stance, body height, ledge and car door. During a transition the next state is posed the same
 * way and blended in before the bones are written. The cycle is the only value carried from one
 * call to the next.
 */
#include "content/anim/HumanoidRig.h"

#include "content/anim/HumanoidPoseLibrary.h"
#include "core/anim/AnimController.h"
#include "core/math/Mathf.h"
#include "core/scene/SceneObject.h"

std::map<std::string, HumanoidAction, std::less<>> HumanoidRig::defaultStateActions() {
  using A = HumanoidAction;
  // Keys are case-sensitive, hence both spellings of the driving state. The transparent comparator
  // lets actionOf search by string_view without building a string.
  return {
      {"Idle", A::Locomotion},        {"Locomotion", A::Locomotion}, {"Walk", A::Locomotion},
      {"Run", A::Locomotion},         {"Sprint", A::Sprint},         {"Attack1", A::Punch},
      {"Attack2", A::PunchLeft},      {"Attack3", A::Kick},          {"Attack4", A::Punch},
      {"Kick", A::Kick},              {"Punch", A::Punch},           {"StartJump", A::Jump},
      {"StartJump_Speed", A::Jump},   {"Jump", A::Jump},             {"Fall", A::Fall},
      {"StartHold", A::Hang},         {"Hold", A::Hang},             {"Shimmy", A::Shimmy},
      {"MoveUp", A::Climb},           {"Climb", A::Climb},           {"Driving", A::Seated},
      {"driving", A::Seated},         {"enteringCar", A::GetIn},     {"exitingCar", A::GetOut},
      {"Damage1", A::HitReaction},    {"Damage2", A::HitReaction},   {"Fear", A::FearRun},
      {"Combat", A::FightStance},     {"Fight", A::FightStance},     {"Dead", A::Dead},
  };
}

HumanoidAction HumanoidRig::actionOf(std::string_view state) const {
  auto it = stateActions.find(state);
  return it == stateActions.end() ? unknownStateAction : it->second;
}

float HumanoidRig::effortFor(float v) const {
  if (v <= walkValue) return walkValue > 0.0f ? Mathf::clamp01(v / walkValue) : 0.0f;
  if (v <= runValue) return 1.0f + Mathf::inverseLerp(walkValue, runValue, v);
  return 2.0f + Mathf::inverseLerp(runValue, sprintValue, v);
}

// An empty name or one the controller lacks reads as 0, which is how a preset turns a feature off.
float HumanoidRig::parameter(const AnimController& controller, const std::string& name) const {
  return !name.empty() && controller.hasParameter(name) ? controller.getFloat(name) : 0.0f;
}

Vec3 HumanoidRig::ledgeOffset(HumanoidAction action, float progress) const {
  const Vec3 hanging{0.0f, -hangDrop, 0.0f};
  switch (action) {
    case HumanoidAction::Hang:
    case HumanoidAction::Shimmy: return hanging;
    // Halfway through with the default distances, the body is at -0.4 up and 0.2 forward.
    case HumanoidAction::Climb: return Vec3::lerp(hanging, climbEnd, Mathf::smoothStep(0.0f, 1.0f, progress));
    default: return {};
  }
}

// The body walks from the door onto the seat as the get-in pose sits it down, and back.
Vec3 HumanoidRig::doorOffset(HumanoidAction action, float progress, float enterType) const {
  // A type between 0 and 1 gets a door position in between.
  const Vec3 door = Vec3::lerp(doorFromSeat[0], doorFromSeat[1], Mathf::clamp01(enterType));
  // The same stretches of the clip as the library's blend between standing and seated.
  auto ramp = [progress](float from, float to) { return Mathf::smoothStep(0.0f, 1.0f, Mathf::inverseLerp(from, to, progress)); };
  switch (action) {
    case HumanoidAction::GetIn: return door * (1.0f - ramp(0.2f, 0.9f));
    case HumanoidAction::GetOut: return door * ramp(0.1f, 0.8f);
    default: return {};
  }
}

HumanoidRig::Drive HumanoidRig::driveFrom(const AnimController& controller) const {
  Drive d;
  d.effort = effortFor(parameter(controller, speedParameter));
  // When the controller has the moving flag, it replaces the effort worked out from speed.
  // Otherwise that effort stands.
  if (!movingParameter.empty() && controller.hasParameter(movingParameter))
    d.effort = controller.getBool(movingParameter) ? (parameter(controller, fearParameter) > 0.5f ? 2.0f : 1.0f) : 0.0f;
  d.fleeing = parameter(controller, fearParameter) > 0.5f && parameter(controller, attackParameter) <= 0.5f;
  d.stance = Mathf::clamp01(parameter(controller, stanceParameter));
  d.enterType = parameter(controller, enterTypeParameter);
  return d;
}

HumanoidPose HumanoidRig::poseFor(const AnimStateInfo& state, const Drive& drive) const {
  HumanoidAction action = actionOf(state.name);
  // Only a moving locomotion state turns into a fear run; attacks, jumps and the like keep their
  // own pose. Once changed, the action also skips the stance blend below.
  if (drive.fleeing && action == HumanoidAction::Locomotion && drive.effort > 0.3f) action = HumanoidAction::FearRun;
  HumanoidPose p = HumanoidPoseLibrary::pose(action, state.loopTime(), cycle_, drive.effort);
  // The stance weighs less as the pace rises, so the legs still stride: at full stance it is 1 up
  // to a walk, 0.75 at effort 1.5 and 0.5 from a run on.
  if (drive.stance > 0.0f && action == HumanoidAction::Locomotion)
    p = HumanoidPose::blend(p, HumanoidPoseLibrary::fightStance(cycle_),
                            drive.stance * (1.0f - 0.5f * Mathf::clamp01(drive.effort - 1.0f)));
  // The library's offsets are for a body with its hips at 0.95 m; ledges are in metres.
  p.hipsOffset = p.hipsOffset * (hipsRest.y / 0.95f) + ledgeOffset(action, state.loopTime()) +
                 doorOffset(action, state.loopTime(), drive.enterType);
  // Seated shows why the height ratio matters: with hipsRest.y at 0.855 the ratio is 0.9, the
  // -0.95 offset becomes -0.855, and place puts the pelvis exactly at the root.
  return p;
}

void HumanoidRig::applyPose(const AnimController& controller, float dt) {
  // The stride quickens with the pace; standing, the cycle slows to a breath.
  const Drive drive = driveFrom(controller);
  const float cadence = Mathf::lerp(0.25f, 0.9f, drive.effort) + 0.35f * Mathf::clamp(drive.effort - 1.0f, 0.0f, 2.0f);
  cycle_ += dt * cadence;
  // Subtracting keeps the fraction, and 1000 stays a whole number of swings under each multiplier
  // the poses use (0.25, 0.5, 1.5, 2), so no limb jumps. Keeping the float small preserves its
  // precision.
  if (cycle_ > 1000.0f) cycle_ -= 1000.0f;

  HumanoidPose pose = poseFor(controller.getCurrentState(0), drive);
  // Both poses use the same drive and cycle, so two striding states stay in step while they blend.
  if (controller.isInTransition(0))
    pose = HumanoidPose::blend(pose, poseFor(controller.getNextState(0), drive), controller.transitionProgress(0));
  place(pose);
}

// All seven bones must be set. Only the hips are moved; the others just rotate, and the hand and
// foot anchors ride along on their limbs.
void HumanoidRig::place(const HumanoidPose& pose) {
  hips->setLocalPosition(hipsRest + pose.hipsOffset);
  hips->setLocalRotation(pose.hips);
  spine->setLocalRotation(pose.spine);
  head->setLocalRotation(pose.head);
  leftArm->setLocalRotation(pose.leftArm);
  rightArm->setLocalRotation(pose.rightArm);
  leftLeg->setLocalRotation(pose.leftLeg);
  rightLeg->setLocalRotation(pose.rightLeg);
}
