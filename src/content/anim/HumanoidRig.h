#pragma once
#include <map>
#include <string>
#include <string_view>

#include "content/anim/HumanoidAction.h"
#include "content/anim/HumanoidPose.h"
#include "core/anim/AnimStateInfo.h"
#include "core/anim/PoseDriver.h"
#include "core/math/Vec3.h"
#include "core/scene/Ref.h"

class SceneObject;

// Poses a humanoid's bones from what its controller plays on layer 0: each state name
// maps to an action, a blend between states blends their poses, and the speed parameter
// picks idle, walk, run or sprint. It poses in the animation phase, so a late hook may
// still turn the head (head aim) after it.
class HumanoidRig : public PoseDriver {
 public:
  Ref<SceneObject> hips, spine, head, leftArm, rightArm, leftLeg, rightLeg;
  Ref<SceneObject> leftHand, rightHand, leftFoot, rightFoot;  // anchors at the limb ends (hit volumes)

  std::map<std::string, HumanoidAction, std::less<>> stateActions = defaultStateActions();
  HumanoidAction unknownStateAction = HumanoidAction::Locomotion;
  std::string speedParameter = "Velocity";  // float; empty for none
  // Bool instead of a speed: set, the body walks, or runs while the fear parameter is up.
  std::string movingParameter;
  float walkValue = 1.5f;    // speed parameter at a walk
  float runValue = 2.6f;     // at a run
  float sprintValue = 3.4f;  // at a sprint
  std::string stanceParameter = "AtvAttack";  // float 0..1 blending in the fighting stance; empty for none
  std::string fearParameter;    // float: above 0.5 a move becomes a fear run...
  std::string attackParameter;  // float: ...unless this one is above 0.5 too
  float hangDrop = 1.5f;      // metres the body hangs below its root from a ledge
  Vec3 climbEnd{0.0f, 0.7f, 0.4f};  // metres up and forward the body ends a climb, before it is placed on the ledge
  Vec3 hipsRest{0.0f, 0.95f, 0.0f};  // the hips' place under the root when standing
  // Getting in and out the root sits on the seat; the body starts (and ends) standing at the
  // car's left door, this far from the seat in metres, for each "EnterType" (0 a low car,
  // 1 a tall one), as the car templates place their seats and doors.
  std::string enterTypeParameter = "EnterType";
  Vec3 doorFromSeat[2] = {{-1.1f, -0.11f, 0.1f}, {-1.2f, -0.6f, 0.1f}};

  static std::map<std::string, HumanoidAction, std::less<>> defaultStateActions();

  HumanoidAction actionOf(std::string_view state) const;
  // How hard the legs go for a speed parameter value: 0 standing, 1 walk, 2 run, 3 sprint.
  float effortFor(float speedValue) const;
  // What the parameters ask of the body this frame.
  struct Drive {
    float effort = 0.0f;  // 0 standing .. 3 sprinting
    bool fleeing = false;
    float stance = 0.0f;  // fighting stance, 0..1
    float enterType = 0.0f;
  };
  Drive driveFrom(const AnimController& controller) const;
  // The pose for a state at this moment of the rig's cycle.
  HumanoidPose poseFor(const AnimStateInfo& state, const Drive& drive) const;
  float cycle() const { return cycle_; }

  void applyPose(const AnimController& controller, float dt) override;

 private:
  float parameter(const AnimController& controller, const std::string& name) const;
  Vec3 ledgeOffset(HumanoidAction action, float progress) const;
  Vec3 doorOffset(HumanoidAction action, float progress, float enterType) const;
  void place(const HumanoidPose& pose);

  float cycle_ = 0.0f;
};
