/*
 * Keeps the Bullet world in step with the scene and drives one physics step. noteAdded and
 * noteRemoved track components as they come and go: a removal drops the pointers to it at once,
 * while an addition waits for the next syncBeforeStep, where rebuildStructure sorts components
 * into bodies, still colliders, movers, wheels and joints. step then applies forces, runs the
 * solver, copies poses and velocities back and delivers events. The unique_ptr lists own the
 * entries; the lookup maps and writeOrder hold bare pointers into them, so both must change
 * together.
 */
#include <algorithm>

#include "core/physics/Physics.h"
#include "platform/physics/world.h"

PhysicsWorld::PhysicsWorld(Scene& s) : scene(s) {
  // Still colliders keep their bounds until we move them ourselves.
  world.setForceUpdateAllAabbs(false);
  // Kept as a copy so that syncBeforeStep can spot a change; simulateWheels reads it too.
  gravity = Physics::gravity();
  world.setGravity(toBt(gravity));
}

PhysicsWorld::~PhysicsWorld() { removeAll(); }

void PhysicsWorld::removeAll() {
  // Joints go first: a Bullet constraint refers to its bodies and must leave the world before they
  // do.
  for (auto& j : joints) removeJoint(*j);
  for (auto& b : bodies) removeBody(*b);
  for (auto& s : statics) removeStatic(*s);
  for (auto& m : movers) removeMover(*m);
  joints.clear();
  bodies.clear();
  statics.clear();
  movers.clear();
  wheels.clear();
  bodyOf.clear();
  staticOf.clear();
  moverOf.clear();
  triggersInside.clear();
  touching.clear();
}

// Gives the number noteAdded handed out, or 0 for a component that was never noted.
long PhysicsWorld::seq(const Component& c) {
  auto it = seqOf.find(&c);
  return it == seqOf.end() ? 0 : it->second;
}

static bool isPhysicsComponent(Component& c) {
  return dynamic_cast<RigidBody*>(&c) || dynamic_cast<CollisionShape*>(&c) || dynamic_cast<PhysicsWheel*>(&c) ||
         dynamic_cast<HingeJoint*>(&c) || dynamic_cast<ConeTwistJoint*>(&c);
}

void PhysicsWorld::noteAdded(Component& c) {
  if (!isPhysicsComponent(c)) return;
  // Being in seqOf is also what marks a component as tracked: rebuildStructure and noteRemoved
  // skip those without a number.
  seqOf[&c] = nextSeq++;
  structureDirty = true;
}

void PhysicsWorld::noteRemoved(Component& c) {
  if (!seqOf.count(&c)) return;
  if (auto* rb = dynamic_cast<RigidBody*>(&c)) {
    if (auto it = bodyOf.find(rb); it != bodyOf.end()) {
      removeBody(*it->second);
      // The entry pointer is taken before the map node goes, and writeOrder drops it before the
      // owning list frees it.
      BodyEntry* e = it->second;
      bodyOf.erase(it);
      std::erase(writeOrder, e);
      std::erase_if(bodies, [&](const std::unique_ptr<BodyEntry>& b) { return b.get() == e; });
    }
    // Triggers attached to this body have entries of their own and outlive it, so only their links
    // to it are cut.
    for (auto& s : statics)
      if (s->owner == rb) s->owner = s->proxy.body = nullptr;
    for (auto& j : joints)
      if (j->connected == rb) j->connected = nullptr;
  } else if (auto* m = dynamic_cast<CharacterMover*>(&c)) {
    // Tested before CollisionShape because a mover also serves as a shape (its proxy.shape is
    // itself) and would otherwise be handled as a still collider.
    if (auto it = moverOf.find(m); it != moverOf.end()) {
      removeMover(*it->second);
      MoverEntry* e = it->second;
      moverOf.erase(it);
      std::erase_if(movers, [&](const std::unique_ptr<MoverEntry>& x) { return x.get() == e; });
    }
  } else if (auto* s = dynamic_cast<CollisionShape*>(&c)) {
    if (auto it = staticOf.find(s); it != staticOf.end()) {
      removeStatic(*it->second);
      StaticEntry* e = it->second;
      staticOf.erase(it);
      std::erase_if(statics, [&](const std::unique_ptr<StaticEntry>& x) { return x.get() == e; });
    }
    // A compound keeps its engine shape until the next step rebuilds it; nothing may
    // point at the departed collider meanwhile.
    for (auto& b : bodies) {
      std::erase(b->members, s);
      for (auto& child : b->childShapes)
        if (child == s) child = nullptr;
      for (auto& child : b->built)
        if (child.shape == s) child.shape = nullptr;
    }
  } else if (auto* w = dynamic_cast<PhysicsWheel*>(&c)) {
    std::erase(wheels, w);
  } else {
    // The engine joint is taken out while its entry still exists; the erase below then frees the
    // entry.
    for (auto& j : joints)
      if (j->joint == &c) removeJoint(*j);
    std::erase_if(joints, [&](const std::unique_ptr<JointEntry>& j) { return j->joint == &c; });
  }
  seqOf.erase(&c);
  structureDirty = true;
}

// Counts ancestors: 0 for a root object, 2 for a grandchild of one.
static int depthOf(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

// Existing entries are kept and only missing ones are made, so a rebuild does not reset bodies
// that are already simulated. Member lists and wheels are refilled from nothing.
void PhysicsWorld::rebuildStructure() {
  structureDirty = false;
  for (auto& b : bodies) b->members.clear();
  std::vector<const CollisionShape*> wantedStatics;
  wheels.clear();
  // Bodies get their own pass first, so that a collider listed before its body still finds it in
  // bodyOf below.
  for (Component* c : scene.components()) {
    if (c->destroyed() || !seqOf.count(c)) continue;
    if (auto* rb = dynamic_cast<RigidBody*>(c)) {
      if (!bodyOf.count(rb)) {
        auto e = std::make_unique<BodyEntry>();
        e->rb = rb;
        e->proxy.kind = Proxy::Body;
        e->proxy.body = rb;
        e->proxy.children = &e->childShapes;
        e->proxy.seq = seq(*rb);
        bodyOf[rb] = e.get();
        bodies.push_back(std::move(e));
      }
    }
  }
  for (Component* c : scene.components()) {
    if (c->destroyed() || !seqOf.count(c)) continue;
    if (auto* m = dynamic_cast<CharacterMover*>(c)) {
      if (!moverOf.count(m)) {
        auto e = std::make_unique<MoverEntry>();
        e->mover = m;
        e->proxy.kind = Proxy::Mover;
        e->proxy.mover = m;
        e->proxy.shape = m;
        e->proxy.seq = seq(*m);
        moverOf[m] = e.get();
        movers.push_back(std::move(e));
      }
    } else if (auto* s = dynamic_cast<CollisionShape*>(c)) {
      RigidBody* owner = s->attachedBody();
      // Solid colliders of a tracked body become part of its compound. Triggers, and colliders
      // without such a body, get an entry of their own.
      if (owner && !s->isTrigger && bodyOf.count(owner)) {
        bodyOf[owner]->members.push_back(s);
        continue;
      }
      wantedStatics.push_back(s);
      StaticEntry* e;
      if (auto it = staticOf.find(s); it != staticOf.end()) {
        e = it->second;
      } else {
        auto made = std::make_unique<StaticEntry>();
        e = made.get();
        e->shape = s;
        e->proxy.shape = s;
        e->proxy.seq = seq(*s);
        staticOf[s] = e;
        statics.push_back(std::move(made));
      }
      e->owner = owner;
      // membershipChanged compares against this to notice a collider that was given another
      // parent.
      e->parentAtBuild = s->object().parent();
    } else if (auto* w = dynamic_cast<PhysicsWheel*>(c)) {
      wheels.push_back(w);
    } else if (dynamic_cast<HingeJoint*>(c) || dynamic_cast<ConeTwistJoint*>(c)) {
      if (std::none_of(joints.begin(), joints.end(), [&](auto& j) { return j->joint == c; })) {
        auto j = std::make_unique<JointEntry>();
        j->joint = c;
        joints.push_back(std::move(j));
      }
    }
  }
  // Colliders that joined a body leave the still world.
  std::sort(wantedStatics.begin(), wantedStatics.end());
  for (auto& s : statics)
    if (!std::binary_search(wantedStatics.begin(), wantedStatics.end(), s->shape)) {
      // The map key is read from the entry before reset frees it. The emptied slots are swept
      // after the loop, since erasing inside it would upset the iteration.
      removeStatic(*s);
      staticOf.erase(s->shape);
      s.reset();
    }
  std::erase_if(statics, [](const std::unique_ptr<StaticEntry>& s) { return !s; });

  // Shallow bodies come first, so a body nested under another is written after its ancestor, whose
  // new pose would otherwise carry it along. Equal depths keep the order of bodies.
  writeOrder.clear();
  for (auto& b : bodies) {
    b->depth = depthOf(b->rb->object());
    writeOrder.push_back(b.get());
  }
  std::stable_sort(writeOrder.begin(), writeOrder.end(),
                   [](const BodyEntry* a, const BodyEntry* b) { return a->depth < b->depth; });
}

// A collider that turned into a trigger (or back) inside a body, or that moved to
// another parent, changes which engine object it belongs to.
static bool membershipChanged(const PhysicsWorld& w) {
  for (auto& s : w.statics)
    if (s->shape->object().parent() != s->parentAtBuild || (s->owner && !s->shape->isTrigger)) return true;
  for (auto& b : w.bodies) {
    for (CollisionShape* s : b->members)
      if (s->isTrigger) return true;
    // The shape is null here when noteRemoved has cleared a departed collider.
    for (auto& child : b->built)
      if (child.shape && child.shape->object().parent() != child.parentAtBuild) return true;
  }
  return false;
}

void PhysicsWorld::syncBeforeStep(float dt) {
  // Runs before the syncs below, which walk the lists it rebuilds.
  if (structureDirty || membershipChanged(*this)) rebuildStructure();
  if (Physics::gravity() != gravity) {
    gravity = Physics::gravity();
    world.setGravity(toBt(gravity));
  }
  for (auto& s : statics) syncStatic(*s);
  for (auto& b : bodies) syncBody(*b, dt);
  for (auto& m : movers) syncMover(*m);
  syncJoints();
}

void PhysicsWorld::writeBackAfterStep() {
  for (BodyEntry* e : writeOrder) {
    if (!e->inWorld) continue;
    btRigidBody& b = *e->body;
    RigidBody& rb = *e->rb;
    if (!e->kinematic) {
      const btTransform& t = b.getWorldTransform();
      const Quat rot = toQuat(t.getRotation());
      // Bullet's origin is the centre of mass, so the turned offset is taken off to get the
      // object's own origin. With no rotation, an offset of (0, 1, 0) and a centre at height 5,
      // the object lands at height 4.
      const Vec3 origin = toVec(t.getOrigin()) - rot * e->comOffset;
      SceneObject& obj = rb.object();
      obj.setPositionAndRotation(origin, rot);
      // Read back from the object rather than copied from origin, so the record matches what the
      // scene reports, rounding included.
      e->lastPos = obj.position();
      e->lastRot = obj.rotation();
    }
    rb.velocity = e->lastVel = toVec(b.getLinearVelocity());
    rb.angularVelocity = e->lastAngVel = toVec(b.getAngularVelocity());
    // A kinematic body is reported as awake whatever the engine says.
    rb.setSleeping(!e->kinematic && !b.isActive());
  }
}

void PhysicsWorld::step(float dt) {
  syncBeforeStep(dt);
  // Pending forces and wheel forces must be in before the solver runs, and both need the bodies
  // that the sync has just prepared.
  for (auto& b : bodies) applyPending(*b, dt);
  simulateWheels(dt);
  // With zero substeps Bullet advances by exactly dt in one go, without saving up leftover time or
  // interpolating.
  world.stepSimulation(dt, 0, dt);
  writeBackAfterStep();
  deliverEvents();
}
