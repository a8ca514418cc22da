#include <algorithm>

#include "core/physics/Physics.h"
#include "core/scene/DrawnPoses.h"
#include "core/time/Time.h"
#include "platform/physics/BulletHeap.h"
#include "platform/physics/PhysicsWorld.h"

PhysicsWorld::PhysicsWorld(Scene& s) : scene(s) {
  // Still colliders keep their bounds until we move them ourselves.
  world.setForceUpdateAllAabbs(false);
  // The tree of still colliders is tidied one leaf a step, not a share of the city.
  broadphase.m_fupdates = 0;
  // Pairs of what moved are looked for when it leaves its broadphase box, which is
  // stretched half its size the way it goes: a walker or a car then searches every few
  // steps instead of the whole moving tree meeting the city's each step.
  broadphase.m_deferedcollide = false;
  broadphase.setVelocityPrediction(0.5f);
  gDbvtMargin = 0.3f;
  gravity = Physics::gravity();
  world.setGravity(toBt(gravity));
  wantedScratch.reserve(64);
}

PhysicsWorld::~PhysicsWorld() { removeAll(); }

void PhysicsWorld::removeAll() {
  // Ignore-pairs belong to the colliders of this scene and go with it.
  for (const auto& [c, number] : seqOf)
    if (auto* s = dynamic_cast<const CollisionShape*>(c)) Physics::forgetShape(*s);
  for (auto& j : joints) removeJoint(*j);
  for (auto& b : bodies) removeBody(*b);
  for (auto& s : statics) removeStatic(*s);
  for (auto& m : movers) motion.remove(*m);
  joints.clear();
  bodies.clear();
  statics.clear();
  spareStatics.clear();
  movers.clear();
  wheels.clear();
  jointOf.clear();
  wheelOf.clear();
  liveBodies.clear();
  liveMovers.clear();
  liveWheels.clear();
  liveJoints.clear();
  bodyActivity.clear();
  moverActivity.clear();
  wheelActivity.clear();
  jointActivity.clear();
  writeOrder.clear();
  bodyOf.clear();
  staticOf.clear();
  memberOf.clear();
  staticsOn.clear();
  moverOf.clear();
  pendingBodies.clear();
  pendingShapes.clear();
  dirtyStatics.clear();
  bodiesToBuild.clear();
  moversToBuild.clear();
  triggersInside.clear();
  touching.clear();
}

long PhysicsWorld::seq(const Component& c) {
  auto it = seqOf.find(&c);
  // Numbers start at 1, so 0 means the component is not known here.
  return it == seqOf.end() ? 0 : it->second;
}

static bool isPhysicsComponent(Component& c) {
  return dynamic_cast<RigidBody*>(&c) || dynamic_cast<CollisionShape*>(&c) || dynamic_cast<PhysicsWheel*>(&c) ||
         dynamic_cast<HingeJoint*>(&c) || dynamic_cast<ConeTwistJoint*>(&c);
}

void PhysicsWorld::noteAdded(Component& c) {
  if (!isPhysicsComponent(c)) return;
  seqOf[&c] = nextSeq++;
  queriesStale = true;
  if (auto* rb = dynamic_cast<RigidBody*>(&c)) {
    addBodyEntry(*rb);
  } else if (auto* m = dynamic_cast<CharacterMover*>(&c)) {
    addMoverEntry(*m);
  } else if (auto* s = dynamic_cast<CollisionShape*>(&c)) {
    pendingShapes.push_back(s);
  } else if (auto* w = dynamic_cast<PhysicsWheel*>(&c)) {
    auto e = std::make_unique<WheelEntry>();
    e->wheel = w;
    e->order = seqOf[&c];
    wheelOf[w] = e.get();
    queueActivity(*e, wheelActivity);
    wheels.push_back(std::move(e));
  } else {
    auto j = std::make_unique<JointEntry>();
    j->joint = &c;
    j->order = seqOf[&c];
    jointOf[&c] = j.get();
    queueActivity(*j, jointActivity);
    joints.push_back(std::move(j));
  }
}

void PhysicsWorld::noteRemoved(Component& c) {
  if (!seqOf.count(&c)) return;
  if (auto* rb = dynamic_cast<RigidBody*>(&c)) {
    removeBodyEntry(*rb);
  } else if (auto* m = dynamic_cast<CharacterMover*>(&c)) {
    Physics::forgetShape(*m);
    if (auto it = moverOf.find(m); it != moverOf.end()) {
      MoverEntry* e = it->second;
      motion.remove(*e);
      forgetLive(*e, liveMovers, moverActivity);
      moverOf.erase(it);
      std::erase(moversToBuild, e);
      std::erase_if(movers, [&](const std::unique_ptr<MoverEntry>& x) { return x.get() == e; });
    }
  } else if (auto* s = dynamic_cast<CollisionShape*>(&c)) {
    removeShapeEntry(*s);
  } else if (auto* w = dynamic_cast<PhysicsWheel*>(&c)) {
    if (auto it = wheelOf.find(w); it != wheelOf.end()) {
      forgetLive(*it->second, liveWheels, wheelActivity);
      wheelOf.erase(it);
    }
    std::erase_if(wheels, [&](const std::unique_ptr<WheelEntry>& x) { return x->wheel == w; });
  } else {
    if (auto it = jointOf.find(&c); it != jointOf.end()) {
      removeJoint(*it->second);
      forgetLive(*it->second, liveJoints, jointActivity);
      jointOf.erase(it);
    }
    std::erase_if(joints, [&](const std::unique_ptr<JointEntry>& j) { return j->joint == &c; });
  }
  seqOf.erase(&c);
}

void PhysicsWorld::noteChanged(CollisionShape& s) {
  if (auto it = staticOf.find(&s); it != staticOf.end()) {
    markDirty(*it->second);
  } else if (auto m = memberOf.find(&s); m != memberOf.end()) {
    markToBuild(*m->second);
  } else if (auto* mover = dynamic_cast<CharacterMover*>(&s)) {
    if (auto e = moverOf.find(mover); e != moverOf.end()) {
      queueActivity(*e->second, moverActivity);
      queriesStale = true;
    }
  }
}

void PhysicsWorld::noteActivity(Component& c) {
  if (auto* rb = dynamic_cast<RigidBody*>(&c)) {
    if (auto it = bodyOf.find(rb); it != bodyOf.end()) queueActivity(*it->second, bodyActivity);
  } else if (auto* w = dynamic_cast<PhysicsWheel*>(&c)) {
    if (auto it = wheelOf.find(w); it != wheelOf.end()) queueActivity(*it->second, wheelActivity);
  } else if (auto it = jointOf.find(&c); it != jointOf.end()) {
    queueActivity(*it->second, jointActivity);
  }
  queriesStale = true;
}

// Bodies, movers, wheels and joints that came on join the live lists; those that went
// off leave the world and the lists, so a pooled car or person costs nothing per step.
void PhysicsWorld::refreshActivity() {
  for (BodyEntry* b : bodyActivity) {
    b->activityQueued = false;
    const bool on = !b->rb->destroyed() && b->rb->object().activeInHierarchy();
    if (on == b->live) continue;
    setLive(*b, liveBodies, on);
    writeOrderDirty = true;
    if (on) markToBuild(*b);
    else removeBody(*b);
  }
  bodyActivity.clear();
  for (MoverEntry* m : moverActivity) {
    m->activityQueued = false;
    const bool on = m->mover->isActiveAndEnabled();
    setLive(*m, liveMovers, on);
    if (!on) motion.remove(*m);
  }
  moverActivity.clear();
  for (WheelEntry* w : wheelActivity) {
    w->activityQueued = false;
    const bool on = w->wheel->isActiveAndEnabled();
    setLive(*w, liveWheels, on);
    if (!on) w->wheel->state.grounded = false;
  }
  wheelActivity.clear();
  for (JointEntry* j : jointActivity) {
    j->activityQueued = false;
    const bool on = j->joint->isActiveAndEnabled();
    setLive(*j, liveJoints, on);
    if (!on) removeJoint(*j);
  }
  jointActivity.clear();
}

// A trigger carried by a body moves with it at the next step (a move is heard only once
// until the pose is read again, so what it hears must not depend on when); anything else
// that moved is looked at again before the next step or query.
void PhysicsWorld::noteMoved(SceneObject& o) {
  auto [from, to] = staticsOn.equal_range(&o);
  for (auto it = from; it != to; ++it)
    if (!it->second->carrier) markDirty(*it->second);
}

// Rays, sphere overlaps and character moves see what changed since the last step: new
// and moved colliders, new bodies and movers. Not while events are delivered, when the
// engine's records must stay as the step left them.
void PhysicsWorld::syncForQueries() {
  if (delivering || !queriesStale) return;
  queriesStale = false;
  refreshActivity();
  syncStatics();
  for (BodyEntry* b : bodiesToBuild) {
    b->queued = false;
    if (b->live) syncBody(*b, Time::fixedDeltaTime);
  }
  bodiesToBuild.clear();
  for (MoverEntry* m : moversToBuild)
    if (m->live) motion.sync(*m);
  moversToBuild.clear();
}

void PhysicsWorld::syncBeforeStep(float dt) {
  refreshActivity();
  checkBodyMembers();
  moveCarriedTriggers();
  syncStatics();
  if (writeOrderDirty) sortWriteOrder();
  for (BodyEntry* b : bodiesToBuild) b->queued = false;
  bodiesToBuild.clear();
  moversToBuild.clear();
  queriesStale = false;
  if (Physics::gravity() != gravity) {
    gravity = Physics::gravity();
    world.setGravity(toBt(gravity));
  }
  visits = {};
  for (BodyEntry* b : liveBodies) {
    ++visits.bodies;
    syncBody(*b, dt);
  }
  for (MoverEntry* m : liveMovers) {
    ++visits.movers;
    motion.sync(*m);
  }
  syncJoints();
}

void PhysicsWorld::writeBackAfterStep() {
  for (BodyEntry* e : writeOrder) {
    if (!e->inWorld) continue;
    btRigidBody& b = *e->body;
    RigidBody& rb = *e->rb;
    // Asleep since the last step: nothing moved, and its object's children stay put.
    if (!e->kinematic && !b.isActive() && rb.isSleeping()) continue;
    if (!e->kinematic) {
      const btTransform& t = b.getWorldTransform();
      const Quat rot = toQuat(t.getRotation());
      const Vec3 origin = toVec(t.getOrigin()) - rot * e->comOffset;
      SceneObject& obj = rb.object();
      const Vec3 before = obj.position();
      const Quat beforeRotation = obj.rotation();
      obj.setPositionAndRotation(origin, rot);
      DrawnPoses::stepped(obj, before, beforeRotation);
      e->lastPos = obj.position();
      e->lastRot = obj.rotation();
    }
    rb.velocity = e->lastVel = toVec(b.getLinearVelocity());
    rb.angularVelocity = e->lastAngVel = toVec(b.getAngularVelocity());
    rb.setSleeping(!e->kinematic && !b.isActive());
  }
}

// The still tree is grown one leaf at a time while the city loads, which leaves it deep
// and lopsided for rays and pair searches; rebuilt whole once it has grown by a good
// share, it stays balanced for the rest of the visit.
void PhysicsWorld::rebalanceStillTree() {
  btDbvt& still = broadphase.m_sets[1];
  if (still.m_leaves < balancedLeaves + balancedLeaves / 4 + 64) return;
  still.optimizeTopDown();
  balancedLeaves = still.m_leaves;
}

// Spare memory for Bullet and for ignore-pairs is laid in once the first step has placed
// the city's colliders, and again once its start traffic and crowd are out.
void PhysicsWorld::stockUpMemory() {
  ++steps;
  if (steps != 1 && steps != 300) return;
  BulletHeap::stockUp();
  Physics::prepareIgnores(512);
}

void PhysicsWorld::step(float dt) {
  syncBeforeStep(dt);
  rebalanceStillTree();
  for (BodyEntry* b : liveBodies) applyPending(*b, dt);
  wheelPass.step(dt);
  world.stepSimulation(dt, 0, dt);
  writeBackAfterStep();
  deliverEvents();
  stockUpMemory();
}
