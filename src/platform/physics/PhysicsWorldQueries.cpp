/*
 * Answers two spatial questions about the physics world: what a ray hits first, and which
 * colliders a sphere touches. A ray walks the broadphase, which hands over candidate objects;
 * still boxes get a slab test here, other shapes go to Bullet, and both report to one callback
 * that keeps the nearest accepted hit. A sphere is a temporary probe whose contacts are gathered,
 * sorted and stripped of repeats. Both queries put the collider they find through the same filter,
 * so layers, triggers and ignored objects mean the same in each.
 */
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

#include "core/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

// Walks up the parent chain, so the root itself counts as under it, and a null root matches
// nothing.
bool under(const SceneObject& o, const SceneObject* root) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p == root) return true;
  return false;
}

class NearestRay : public btCollisionWorld::ClosestRayResultCallback {
 public:
  NearestRay(const btVector3& from, const btVector3& to, const QueryFilter& f, const RigidBody* skip)
      : ClosestRayResultCallback(from, to), filter_(f), skip_(skip) {}

  // Cheap rejection before any shape is tested. A proxy with a single shape can be settled here;
  // one without has to wait until addSingleResult knows which child was hit.
  bool needsCollision(btBroadphaseProxy* bp) const override {
    if (!ClosestRayResultCallback::needsCollision(bp)) return false;
    const Proxy* p = proxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
    if (!p) return false;
    if (skip_ && p->body == skip_) return false;
    if (p->shape) return passesFilter(*p->shape, filter_);
    // A body under the ignored object has all its colliders there too: a person's dodge
    // ray starts inside its own capsule and need not test it.
    if (p->body && filter_.ignore && under(p->body->object(), filter_.ignore)) return false;
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const Proxy* p = proxyOf(r.m_collisionObject);
    // The box test passes no shape info, so its hits arrive with index -1.
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    CollisionShape* s = p ? p->shapeAt(index) : nullptr;
    // Returning the old fraction leaves the ray at its present length, so a rejected collider does
    // not hide an accepted one behind it.
    if (!s || !passesFilter(*s, filter_)) return m_closestHitFraction;
    shape = s;
    proxy = p;
    // The base class shortens the ray to this hit. Later hits must be nearer to be reported, so
    // shape and proxy end up describing the nearest one.
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  CollisionShape* shape = nullptr;
  const Proxy* proxy = nullptr;

 private:
  // Held by reference: the caller's filter must outlive the callback.
  const QueryFilter& filter_;
  const RigidBody* skip_;
};

class SphereOverlap : public btCollisionWorld::ContactResultCallback {
 public:
  SphereOverlap(const btCollisionObject* probe, const QueryFilter& f) : probe_(probe), filter_(f) {}

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Contacts are also reported for shapes that are merely close; a positive distance means a
    // gap.
    if (cp.getDistance() > 0) return 0;
    // The probe can come in on either side, so the other side is the one to look up.
    const bool probeFirst = w0->getCollisionObject() == probe_;
    const Proxy* p = proxyOf(probeFirst ? w1->getCollisionObject() : w0->getCollisionObject());
    // Compound children come with their index on the side that holds them.
    CollisionShape* s = p ? p->shapeAt(probeFirst ? index1 : index0) : nullptr;
    if (s && passesFilter(*s, filter_)) found.push_back(s);
    return 0;
  }

  std::vector<CollisionShape*> found;

 private:
  const btCollisionObject* probe_;
  const QueryFilter& filter_;
};

// The broadphase walk of a ray with a quick slab test for still boxes, the most common
// collider of a city; everything else goes to Bullet's own ray test.
class FastRay : public btBroadphaseRayCallback {
 public:
  FastRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb)
      : from_(from), to_(to), cb_(cb), fromT_(btQuaternion::getIdentity(), from), toT_(btQuaternion::getIdentity(), to) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // An axis the ray does not move along gets a huge inverse instead of a division by zero.
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // With a unit direction this is the ray's length, the limit for the broadphase walk.
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (cb_.m_closestHitFraction == 0) return false;
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // rayTestSingle does not ask the callback's filter itself, so it has to be asked here for both
    // branches.
    if (!cb_.needsCollision(obj->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = obj->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
      boxTest(obj, static_cast<const btBoxShape*>(shape));
    else
      btCollisionWorld::rayTestSingle(fromT_, toT_, obj, shape, obj->getWorldTransform(), cb_);
    return true;
  }

 private:
  void boxTest(const btCollisionObject* obj, const btBoxShape* box) {
    const btTransform& t = obj->getWorldTransform();
    const btTransform inv = t.inverse();
    // In the box's own space its faces line up with the axes, whatever its rotation.
    const btVector3 o = inv * from_;
    const btVector3 d = inv.getBasis() * (to_ - from_);
    const btVector3 h = box->getHalfExtentsWithMargin();
    float enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      // Parallel to this pair of faces: outside them the ray can never hit, between them the axis
      // sets no limit.
      if (std::fabs(d[i]) < 1e-9f) {
        if (std::fabs(o[i]) > h[i]) return;
        continue;
      }
      // Fractions of the ray at which it crosses the two faces. With half extent 1, origin -5 and
      // d 10 they are 0.4 and 0.6. The latest entry and earliest exit over the axes bound the
      // stretch inside the box.
      float a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
      if (a > b) std::swap(a, b);
      if (a > enter) {
        enter = a;
        axis = i;
      }
      leave = std::fmin(leave, b);
    }
    // A ray that starts inside a collider does not see it.
    if (axis < 0 || enter > leave || enter < 0 || enter > 1 || enter >= cb_.m_closestHitFraction) return;
    btVector3 n(0, 0, 0);
    // The face entered last is the one hit, and its normal points against the ray.
    n[axis] = d[axis] > 0 ? -1 : 1;
    btCollisionWorld::LocalRayResult r(obj, nullptr, t.getBasis() * n, enter);
    cb_.addSingleResult(r, true);
  }

  btVector3 from_, to_;
  btCollisionWorld::RayResultCallback& cb_;
  btTransform fromT_, toT_;
};

}  // namespace

bool passesFilter(const CollisionShape& s, const QueryFilter& f) {
  if (s.isTrigger && !f.hitTriggers) return false;
  // The mask has one bit per layer, and & 31 keeps the shift within 0 to 31.
  if (!((f.layerMask >> (s.layer & 31)) & 1u)) return false;
  if (f.ignore && under(s.object(), f.ignore)) return false;
  return true;
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& dirIn, float maxDistance, const QueryFilter& f, RayHit* hit,
                           const RigidBody* skipBody, int mask) {
  const Vec3 dir = dirIn.normalized();
  // Written as a negation so that a NaN distance is refused along with zero and negative ones.
  if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  // An endless ray stops at a long but finite reach: the broadphase needs an end point.
  const float reach = std::isfinite(maxDistance) ? maxDistance : 1.0e5f;
  const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
  NearestRay cb(from, to, f, skipBody);
  cb.m_collisionFilterGroup = GQuery;
  cb.m_collisionFilterMask = mask;
  FastRay walk(from, to, cb);
  world.getBroadphase()->rayTest(from, to, walk);
  if (!cb.hasHit() || !cb.shape) return false;
  if (hit) {
    hit->shape = cb.shape;
    hit->object = &cb.shape->object();
    hit->body = cb.proxy->body;
    hit->point = toVec(cb.m_hitPointWorld);
    hit->normal = toVec(cb.m_hitNormalWorld.normalized());
    // The fraction is of the whole reach and dir has unit length, so 0.4 of a reach of 10 gives a
    // distance of 4.
    hit->distance = cb.m_closestHitFraction * reach;
  }
  return true;
}

std::vector<CollisionShape*> PhysicsWorld::overlapSphere(const Vec3& c, float r, const QueryFilter& f) {
  // A zero or negative radius becomes a tiny sphere, so the query then acts much like a point
  // test.
  btSphereShape sphere(std::fmax(r, 1e-3f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(c)));
  SphereOverlap cb(&probe, f);
  cb.m_collisionFilterGroup = GQuery;
  // Trigger groups join the mask only on request, which spares testing shapes that passesFilter
  // would drop anyway.
  cb.m_collisionFilterMask = GStatic | GBody | GMover | (f.hitTriggers ? GStaticTrigger | GBodyTrigger | GSensor : 0);
  world.contactTest(&probe, cb);
  // A collider is found once per contact point. Sorting by sequence number brings its repeats
  // together, as std::unique needs, and makes the result's order independent of the order Bullet
  // reports contacts in.
  std::sort(cb.found.begin(), cb.found.end(), [&](CollisionShape* a, CollisionShape* b) { return seq(*a) < seq(*b); });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  return cb.found;
}
