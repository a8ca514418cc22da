#pragma once
#include <vector>

#include "core/audio/SoundClip.h"
#include "core/math/Vec3.h"

class HumanoidRig;
class RigidBody;
class SceneObject;

// The pieces every humanoid body is made of — the ragdoll's bones and joints, the volumes
// its blows land with; the templates choose the shapes, masses and strengths.

// A bone's body: kinematic, posed by the animation until death lets it fall.
RigidBody& ragdollBone(SceneObject& bone, float mass);
// A cone-twist joint from the bone to its parent's body, limits in degrees.
void ragdollJoint(SceneObject& bone, RigidBody& parent, const Vec3& axis, float swing, float twist);
// The skeleton's joints, the same for every humanoid: head and arms on the spine, the
// spine and legs on the hips; the bones must have their bodies.
void ragdollJoints(const HumanoidRig& rig, RigidBody& hips, RigidBody& spine);
// A fist or foot volume under `anchor` for `owner`'s blows, off until an attack clip
// switches it on mid-blow; on for `holdSeconds` at most, `radius` in the anchor's scale.
SceneObject& blowVolume(SceneObject& anchor, SceneObject& owner, const char* name, int damage, float radius,
                        float holdSeconds, std::vector<SoundClipPtr> sounds);
