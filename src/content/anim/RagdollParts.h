#pragma once
#include "core/math/Vec3.h"

class HumanoidRig;
class RigidBody;
class SceneObject;

// The pieces every humanoid ragdoll is made of; the templates choose the shapes and masses.

// A bone's body: kinematic, posed by the animation until death lets it fall.
RigidBody& ragdollBone(SceneObject& bone, float mass);
// A cone-twist joint from the bone to its parent's body, limits in degrees.
void ragdollJoint(SceneObject& bone, RigidBody& parent, const Vec3& axis, float swing, float twist);
// The skeleton's joints, the same for every humanoid: head and arms on the spine, the
// spine and legs on the hips; the bones must have their bodies.
void ragdollJoints(const HumanoidRig& rig, RigidBody& hips, RigidBody& spine);
