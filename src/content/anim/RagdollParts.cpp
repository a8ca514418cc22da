/*
 * Fits a rig's bones with bodies and joints for the ragdoll, and its limb anchors with trigger
 * volumes for blows. Bodies come first, since each joint connects to its parent's body.
 */
#include "content/anim/RagdollParts.h"

#include "content/anim/HumanoidRig.h"
#include "core/audio/AudioChannel.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/ConeTwistJoint.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "player/ObjectDamage.h"

RigidBody& ragdollBone(SceneObject& bone, float mass) {
  auto& body = bone.add<RigidBody>();
  body.mass = mass;
  body.isKinematic = true;
  body.drag = 0.1f;
  body.angularDrag = 0.5f;
  return body;
}

// One swing value serves both limits, giving a round cone. The bone should already carry its own
// body.
void ragdollJoint(SceneObject& bone, RigidBody& parent, const Vec3& axis, float swing, float twist) {
  auto& j = bone.add<ConeTwistJoint>();
  j.connectedBody = &parent;
  j.axis = axis;
  j.swingLimit1 = j.swingLimit2 = swing;
  j.twistLimit = twist;
}

void ragdollJoints(const HumanoidRig& rig, RigidBody& hips, RigidBody& spine) {
  // Axes run along each bone at rest: up for spine and head, down for the hanging limbs.
  ragdollJoint(*rig.spine, hips, {0, 1, 0}, 30, 20);
  ragdollJoint(*rig.head, spine, {0, 1, 0}, 40, 40);
  ragdollJoint(*rig.leftArm, spine, {0, -1, 0}, 80, 40);
  ragdollJoint(*rig.rightArm, spine, {0, -1, 0}, 80, 40);
  ragdollJoint(*rig.leftLeg, hips, {0, -1, 0}, 50, 15);
  ragdollJoint(*rig.rightLeg, hips, {0, -1, 0}, 50, 15);
}

// The volume is a child of the anchor and so follows the animated limb. It is switched off last,
// once its shape, damage and sound are all set.
SceneObject& blowVolume(SceneObject& anchor, SceneObject& owner, const char* name, int damage, float radius,
                        float holdSeconds, std::vector<SoundClipPtr> sounds) {
  SceneObject& v = anchor.scene().create(name, &anchor);
  auto& shape = v.add<CollisionShape>();
  shape.setSphere(radius);
  shape.isTrigger = true;
  auto& hit = v.add<ObjectDamage>();
  hit.Me = &owner;
  hit.limt_time = holdSeconds;
  hit.Damage = damage;
  hit.S = &v.add<AudioChannel>();
  hit.sound = std::move(sounds);
  v.setActive(false);
  return v;
}
