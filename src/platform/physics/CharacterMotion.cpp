#include "platform/physics/CharacterMotion.h"

#include <cmath>

#include "core/math/Mathf.h"
#include "core/physics/Physics.h"
#include "core/time/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr int SlideIterations = 4;
constexpr int DepenetrationPasses = 4;
constexpr float MinTravel = 1e-5f;  // m

// A character's own limbs and volumes never stand in its way.
bool ownPart(const Proxy& p, const Proxy& self) {
  const SceneObject* o = p.kind == Proxy::Body ? &p.body->object() : (p.shape ? &p.shape->object() : nullptr);
  for (; o; o = o->parent())
    if (o == &self.mover->object()) return true;
  return false;
}

struct Sweep {
  bool hit = false;
  float distance = 0;  // m along the sweep to the first touch
  Vec3 normal;         // of what was hit, facing the mover
  Vec3 point;
};

// Straight down onto what a sweep touched, for the surface's own normal: a capsule that
// meets the edge of a step sees a slanted normal on flat ground.
class SurfaceRay : public btCollisionWorld::ClosestRayResultCallback {
 public:
  SurfaceRay(const btVector3& from, const btVector3& to, const Proxy& self) : ClosestRayResultCallback(from, to), self_(self) {}
  bool needsCollision(btBroadphaseProxy* bp) const override {
    if (!ClosestRayResultCallback::needsCollision(bp)) return false;
    const Proxy* p = proxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
    return p && p != &self_ && p->kind != Proxy::Trigger && !ownPart(*p, self_);
  }

 private:
  const Proxy& self_;
};

// Nearest thing in the way of the capsule, skipping the mover itself, triggers, ignored
// colliders and surfaces it is already leaving.
class MoverSweep : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  MoverSweep(const btVector3& from, const btVector3& to, const Proxy& self)
      : ClosestConvexResultCallback(from, to), self_(self), dir_((to - from).normalized()) {}

  bool needsCollision(btBroadphaseProxy* bp) const override {
    if (!ClosestConvexResultCallback::needsCollision(bp)) return false;
    const Proxy* p = proxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
    return p && p != &self_ && p->kind != Proxy::Trigger && !ownPart(*p, self_);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const Proxy* p = proxyOf(r.m_hitCollisionObject);
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    CollisionShape* s = p ? p->shapeAt(index) : nullptr;
    if (s && Physics::hasIgnores(*s) && Physics::isIgnoring(*s, *self_.mover)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Face the normal toward the capsule: Bullet's side depends on the shapes involved.
    const btVector3 centreAtHit = m_convexFromWorld.lerp(m_convexToWorld, r.m_hitFraction);
    if (n.dot(centreAtHit - r.m_hitPointLocal) < 0) n = -n;
    if (n.dot(dir_) > -1e-3f) return m_closestHitFraction;  // sliding along or moving away
    r.m_hitNormalLocal = n;
    return ClosestConvexResultCallback::addSingleResult(r, true);
  }

 private:
  const Proxy& self_;
  btVector3 dir_;
};

class Penetrations : public btCollisionWorld::ContactResultCallback {
 public:
  explicit Penetrations(const Proxy& self) : self_(self) {}

  bool needsCollision(btBroadphaseProxy* bp) const override {
    if (!ContactResultCallback::needsCollision(bp)) return false;
    const Proxy* p = proxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
    // Dynamic bodies get pushed by the mover instead.
    return p && p != &self_ && p->kind != Proxy::Trigger && !p->dynamic() && !ownPart(*p, self_);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    const float depth = -cp.getDistance();
    if (depth <= 0) return 0;
    const bool selfFirst = proxyOf(w0->getCollisionObject()) == &self_;
    const Proxy* other = proxyOf(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject());
    CollisionShape* s = other ? other->shapeAt(selfFirst ? index1 : index0) : nullptr;
    if (s && Physics::hasIgnores(*s) && Physics::isIgnoring(*s, *self_.mover)) return 0;
    // The normal points from the second object toward the first.
    const btVector3 n = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    const btVector3 p = n * depth;
    for (int i = 0; i < 3; ++i)  // the deepest push per axis and sign, so overlaps do not add up
      push[i] = p[i] > 0 ? std::fmax(push[i], p[i]) : push[i];
    for (int i = 0; i < 3; ++i) pull[i] = p[i] < 0 ? std::fmin(pull[i], p[i]) : pull[i];
    return 0;
  }

  btVector3 total() const { return push + pull; }
  btVector3 push{0, 0, 0}, pull{0, 0, 0};

 private:
  const Proxy& self_;
};

}  // namespace

CharacterMotion::CharacterMotion(PhysicsWorld& w) : world_(w) {}

void CharacterMotion::remove(MoverEntry& e) {
  if (e.inWorld) world_.world.removeRigidBody(e.object.get());
  e.inWorld = false;
}

static Vec3 capsuleOffset(const CharacterMover& m) {
  const SceneObject& o = m.object();
  return o.rotation() * Vec3::scale(m.center, o.lossyScale());
}

void CharacterMotion::sync(MoverEntry& e) {
  CharacterMover& m = *e.mover;
  if (!m.isActiveAndEnabled()) {
    remove(e);
    return;
  }
  const float r = std::fmax(0.01f, m.worldRadius());
  const float h = std::fmax(2 * r, m.worldHeight());
  if (!e.object) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, nullptr);
    e.object = std::make_unique<btRigidBody>(info);
    e.object->setUserPointer(&e.proxy);
    e.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    e.proxy.object = e.object.get();
  }
  if (r != e.radius || h != e.height || m.detectCollisions != e.detect) {
    remove(e);
    e.capsule = std::make_unique<btCapsuleShape>(r, h - 2 * r);
    e.object->setCollisionShape(e.capsule.get());
    e.radius = r;
    e.height = h;
    e.detect = m.detectCollisions;
  }
  const btTransform pose(btQuaternion::getIdentity(), toBt(m.object().position() + capsuleOffset(m)));
  e.object->setWorldTransform(pose);
  if (!e.inWorld) {
    e.object->setInterpolationWorldTransform(pose);
    const int mask = e.detect ? GAll : (GStatic | GStaticTrigger | GBodyTrigger | GSensor | GQuery);
    world_.world.addRigidBody(e.object.get(), GMover, mask);
    e.object->setActivationState(DISABLE_DEACTIVATION);
    e.inWorld = true;
  } else {
    world_.world.updateSingleAabb(e.object.get());
  }
}

namespace {

struct MoverContext {
  btCollisionWorld& world;
  MoverEntry& entry;
  const CharacterMover& mover;
  float skin;
  float walkableCos;
  unsigned flags = CollidedNone;

  Sweep sweep(const Vec3& from, const Vec3& delta) const {
    Sweep s;
    const float len = delta.magnitude();
    if (len < MinTravel) return s;
    const btTransform a(btQuaternion::getIdentity(), toBt(from));
    const btTransform b(btQuaternion::getIdentity(), toBt(from + delta));
    MoverSweep cb(a.getOrigin(), b.getOrigin(), entry.proxy);
    cb.m_collisionFilterGroup = GMover;
    cb.m_collisionFilterMask = GStatic | GBody | GMover;
    world.convexSweepTest(entry.capsule.get(), a, b, cb);
    if (!cb.hasHit()) return s;
    s.hit = true;
    s.distance = cb.m_closestHitFraction * len;
    s.normal = toVec(cb.m_hitNormalWorld).normalized();
    s.point = toVec(cb.m_hitPointWorld);
    return s;
  }

  // The normal of the surface under a touch point, a little beyond it seen from the
  // capsule's centre; the touch normal when nothing is found.
  Vec3 surfaceNormal(const Sweep& hit, const Vec3& centre) const {
    Vec3 away = hit.point - centre;
    away.y = 0;
    const Vec3 probe = hit.point + away.normalized() * 0.02f;
    const btVector3 from = toBt(probe + Vec3{0, 0.1f, 0}), to = toBt(probe - Vec3{0, 0.15f, 0});
    SurfaceRay cb(from, to, entry.proxy);
    cb.m_collisionFilterGroup = GMover;
    cb.m_collisionFilterMask = GStatic | GBody | GMover;
    world.rayTest(from, to, cb);
    return cb.hasHit() ? toVec(cb.m_hitNormalWorld).normalized() : hit.normal;
  }

  // Moves up to the first touch, keeping the skin between the capsule and the surface.
  Vec3 advance(Vec3& at, const Vec3& delta, Sweep& hit) const {
    const float len = delta.magnitude();
    if (len < MinTravel) {
      hit = Sweep{};
      return {};
    }
    // Looks a skin further than it goes, so the skin stays clear.
    const Vec3 dir = delta / len;
    hit = sweep(at, dir * (len + skin));
    if (!hit.hit || hit.distance - skin >= len) {
      hit.hit = false;
      at += delta;
      return {};
    }
    const float facing = std::fmax(0.1f, -Vec3::dot(hit.normal, dir));
    const float travel = Mathf::clamp(hit.distance - skin / facing, 0.0f, len);
    at += dir * travel;
    return dir * (len - travel);
  }

  bool walkable(const Vec3& n) const { return n.y >= walkableCos; }

  void depenetrate(Vec3& at) {
    for (int pass = 0; pass < DepenetrationPasses; ++pass) {
      entry.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(at)));
      Penetrations cb(entry.proxy);
      cb.m_collisionFilterGroup = GMover;
      cb.m_collisionFilterMask = GStatic | GBody | GMover;
      world.contactTest(entry.object.get(), cb);
      const Vec3 push = toVec(cb.total());
      if (push.sqrMagnitude() < 1e-8f) return;
      at += push;
    }
  }

  void slide(Vec3& at, Vec3 rest, bool sidePass) {
    for (int i = 0; i < SlideIterations && rest.sqrMagnitude() > MinTravel * MinTravel; ++i) {
      Sweep hit;
      rest = advance(at, rest, hit);
      if (!hit.hit) return;
      Vec3 n = hit.normal;
      if (sidePass && !walkable(n)) {
        // Walls and steep slopes stop sideways moves without lifting the character.
        n.y = 0;
        n = n.normalized();
        if (n.sqrMagnitude() == 0) return;
      }
      flags |= sidePass ? CollidedSides : (n.y > 0 ? CollidedBelow : CollidedAbove);
      rest = Vec3::projectOnPlane(rest, n);
    }
  }

  // Down: undo the step and fall, then look a skin further for ground to stand on.
  void land(Vec3& at, float drop, float stepped, bool& steepLanding) {
    const float probe = drop + 2.0f * skin + 1e-3f;
    const Sweep ground = sweep(at, Vec3{0, -probe, 0});
    steepLanding = false;
    const float travel = ground.hit ? std::fmax(0.0f, ground.distance - skin) : 0.0f;
    if (!ground.hit || travel > drop + 1e-4f) {
      at.y -= drop;
      return;
    }
    at.y -= travel;
    if (walkable(ground.normal) || walkable(surfaceNormal(ground, at))) {
      flags |= CollidedBelow;
      return;
    }
    steepLanding = stepped > 0;
    // Too steep to stand on: the rest of the fall slides down it.
    if (drop - travel > MinTravel) slide(at, Vec3{0, -(drop - travel), 0}, false);
  }

  // Out of anything it stands in, up by the step (and any rise asked for), across, and
  // down again; where the capsule ends.
  Vec3 attempt(const Vec3& from, const Vec3& d, float stepUp, bool& steepLanding) {
    flags = CollidedNone;
    Vec3 at = from;
    depenetrate(at);
    const float rise = stepUp + std::fmax(0.0f, d.y);
    Vec3 lifted = at;
    Sweep hit;
    if (rise > 0) {
      advance(lifted, Vec3{0, rise, 0}, hit);
      if (hit.hit && d.y > 0) flags |= CollidedAbove;
    }
    const float stepped = std::fmin(stepUp, lifted.y - at.y);
    at = lifted;
    slide(at, Vec3{d.x, 0, d.z}, true);
    land(at, stepped + std::fmax(0.0f, -d.y), stepped, steepLanding);
    return at;
  }
};

}  // namespace

CollisionFlags CharacterMotion::move(CharacterMover& m, const Vec3& d) {
  world_.syncForQueries();
  auto it = world_.moverOf.find(&m);
  if (it == world_.moverOf.end()) return CollidedNone;
  MoverEntry& e = *it->second;
  sync(e);
  if (!e.inWorld) return CollidedNone;

  SceneObject& obj = m.object();
  const Vec3 start = obj.position();
  const Vec3 offset = capsuleOffset(m);
  MoverContext ctx{world_.world, e, m, std::fmax(0.0f, m.skinWidth), std::cos(m.slopeLimit * Mathf::Deg2Rad)};
  const bool stepping = (d.x != 0 || d.z != 0) && m.stepOffset > 0;
  bool steep = false;
  Vec3 end = ctx.attempt(start + offset, d, stepping ? m.stepOffset + ctx.skin : 0.0f, steep);
  if (steep) end = ctx.attempt(start + offset, d, 0.0f, steep);  // no climbing steep slopes by stepping

  obj.setPosition(end - offset);
  e.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(end)));
  world_.world.updateSingleAabb(e.object.get());
  const float dt = Time::deltaTime();
  const auto flags = static_cast<CollisionFlags>(ctx.flags);
  m.recordMove(flags, dt > 0 ? (obj.position() - start) / dt : Vec3{});
  return flags;
}
