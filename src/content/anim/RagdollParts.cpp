#include "content/anim/RagdollParts.h"

#include "core/physics/ConeTwistJoint.h"
#include "core/physics/RigidBody.h"
#include "core/scene/SceneObject.h"

RigidBody& ragdollBone(SceneObject& bone, float mass) {
  auto& body = bone.add<RigidBody>();
  body.mass = mass;
  body.isKinematic = true;
  body.drag = 0.1f;
  body.angularDrag = 0.5f;
  return body;
}

void ragdollJoint(SceneObject& bone, RigidBody& parent, const Vec3& axis, float swing, float twist) {
  auto& j = bone.add<ConeTwistJoint>();
  j.connectedBody = &parent;
  j.axis = axis;
  j.swingLimit1 = j.swingLimit2 = swing;
  j.twistLimit = twist;
}
