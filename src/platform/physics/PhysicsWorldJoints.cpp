#include <cmath>

#include "core/math/Mathf.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

struct JointSpec {
  RigidBody* own = nullptr;
  RigidBody* other = nullptr;
  Vec3 anchor, axis;
  bool collide = false;
};

JointSpec specOf(Component& c) {
  JointSpec s;
  if (auto* h = dynamic_cast<HingeJoint*>(&c)) {
    s.other = h->connectedBody.get();
    s.anchor = h->anchor;
    s.axis = h->axis;
    s.collide = h->enableCollision;
  } else if (auto* k = dynamic_cast<ConeTwistJoint*>(&c)) {
    s.other = k->connectedBody.get();
    s.anchor = k->anchor;
    s.axis = k->axis;
    s.collide = k->enableCollision;
  }
  s.own = c.object().get<RigidBody>();
  return s;
}

// A frame at the anchor whose `along` axis is the joint axis: Bullet hinges turn about
// their frame's Z axis, cone-twist joints twist about X.
btTransform frameAt(const Vec3& origin, const Vec3& axis, const Vec3& along) {
  const Vec3 a = axis.normalized().sqrMagnitude() > 0 ? axis.normalized() : along;
  return toBt(origin, Quat::fromToRotation(along, a));
}

btTransform objectPose(const SceneObject& o) { return toBt(o.position(), o.rotation()); }

}  // namespace

void PhysicsWorld::removeJoint(JointEntry& j) {
  if (j.constraint) world.removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
}

void PhysicsWorld::dropJointsOf(const btRigidBody* b) {
  if (!b) return;
  for (JointEntry* j : liveJoints)  // only live joints hold a constraint
    if (j->constraint && (j->a == b || j->b == b)) removeJoint(*j);
}

void PhysicsWorld::syncJoints() {
  auto entryOf = [this](const RigidBody* rb) -> BodyEntry* {
    if (!rb) return nullptr;
    const auto at = bodyOf.find(rb);
    return at == bodyOf.end() ? nullptr : at->second;
  };
  // The joints of pooled people and put-away cars are off the live list: never looked at.
  for (JointEntry* jp : liveJoints) {
    JointEntry& j = *jp;
    ++visits.joints;
    const JointSpec s = specOf(*j.joint);
    BodyEntry* own = entryOf(s.own);
    BodyEntry* other = entryOf(s.other);
    const bool live = j.joint->isActiveAndEnabled() && own && own->inWorld && (!s.other || (other && other->inWorld));
    btRigidBody* a = live ? own->body.get() : nullptr;
    btRigidBody* b = live && other ? other->body.get() : nullptr;
    if (j.constraint && (!live || a != j.a || b != j.b || s.other != j.connected)) removeJoint(j);
    if (!live) continue;
    if (j.constraint) {
      // Sleeping bodies do not feel a kinematic partner pulling through a joint; a
      // kinematic one follows its object and needs no waking.
      if (own->movedByHand && b && !other->kinematic) b->activate(true);
      if (other && other->movedByHand && !own->kinematic) a->activate(true);
      continue;
    }
    // The frames are fixed the first time the joint links these bodies, so that limits
    // keep their meaning when a body goes kinematic and back.
    if (!j.framesKnown || s.other != j.connected) {
      const SceneObject& o = own->rb->object();
      const Vec3 anchor = Vec3::scale(s.anchor, o.lossyScale());
      j.frameA = frameAt(anchor, s.axis, dynamic_cast<HingeJoint*>(j.joint) ? Vec3::forward() : Vec3::right());
      const btTransform world = objectPose(o) * j.frameA;
      j.frameB = other ? objectPose(other->rb->object()).inverse() * world : world;
      j.framesKnown = true;
    }
    j.connected = s.other;
    // Bullet's bodies sit at their centres of mass.
    const btTransform inA = btTransform(btQuaternion::getIdentity(), toBt(-own->comOffset)) * j.frameA;
    const btTransform inB = other ? btTransform(btQuaternion::getIdentity(), toBt(-other->comOffset)) * j.frameB : j.frameB;
    btRigidBody& bodyB = b ? *b : btTypedConstraint::getFixedBody();
    if (auto* h = dynamic_cast<HingeJoint*>(j.joint)) {
      auto c = std::make_unique<btHingeConstraint>(*a, bodyB, inA, inB);
      if (h->useLimits) c->setLimit(h->minAngle * Mathf::Deg2Rad, h->maxAngle * Mathf::Deg2Rad);
      j.constraint = std::move(c);
    } else if (auto* k = dynamic_cast<ConeTwistJoint*>(j.joint)) {
      auto c = std::make_unique<btConeTwistConstraint>(*a, bodyB, inA, inB);
      c->setLimit(k->swingLimit1 * Mathf::Deg2Rad, k->swingLimit2 * Mathf::Deg2Rad, k->twistLimit * Mathf::Deg2Rad);
      j.constraint = std::move(c);
    }
    j.a = a;
    j.b = b;
    world.addConstraint(j.constraint.get(), !s.collide);
    a->activate(true);
    if (b) b->activate(true);
  }
}
