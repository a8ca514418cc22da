#pragma once
#include <vector>

#include "core/scene/Ref.h"

class HumanoidRig;
class RigidBody;
class SceneObject;

// Body parts the full NPC templates (townspeople and enemies) share.

// A ragdoll on the rig's seven bones, scaled by `k` (height / 1.8 m): kinematic bodies
// with trigger shapes, posed by the animation until the NPC dies.
std::vector<Ref<RigidBody>> addRagdoll(HumanoidRig& rig, float k);
// A fist or foot volume at `anchor` that hurts for `owner`, off until an attack frame.
SceneObject& hitVolume(SceneObject& anchor, SceneObject& owner, const char* name, int damage);
