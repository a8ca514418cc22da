/*
 * Ties one scene at a time to a PhysicsWorld and holds the Bullet hooks that decide which pairs
 * collide. Between attach and detach, scene notices, steps and queries are passed on to that
 * world; outside that span they do nothing or return an empty result. Inside Bullet, each
 * collision object leads back to its Proxy through the user pointer. The dispatcher uses the
 * proxies to refuse whole pairs, and the solver hook drops single contacts between shapes that
 * ignore each other.
 */
#include "platform/physics/PhysicsService.h"

#include "core/physics/Physics.h"
#include "platform/physics/BulletHeap.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerOverlap.h"

PhysicsService::PhysicsService() { BulletHeap::install(); }

PhysicsService::~PhysicsService() {
  if (scene_) detach(*scene_);
}

void PhysicsService::attach(Scene& scene) {
  // Attaching again, even to the same scene, tears the old world down first.
  if (scene_) detach(*scene_);
  scene_ = &scene;
  // The world must exist before the observer is added: componentAdded drops whatever it hears
  // while world_ is null.
  world_ = std::make_unique<PhysicsWorld>(scene);
  scene.addObserver(this);  // hears of every component already there, in creation order
  Physics::setBackend(this);
}

void PhysicsService::detach(Scene& scene) {
  if (scene_ != &scene) return;
  scene.removeObserver(this);
  world_.reset();
  scene_ = nullptr;
  // Cleared only if this service is still the backend, so one set since then stays.
  if (Physics::backend() == this) Physics::setBackend(nullptr);
}

void PhysicsService::stepPhysics(Scene& scene, float dt) {
  if (world_ && scene_ == &scene) world_->step(dt);
}

void PhysicsService::componentAdded(Component& c) {
  if (world_) world_->noteAdded(c);
}

void PhysicsService::componentRemoved(Component& c) {
  if (world_) world_->noteRemoved(c);
}

bool PhysicsService::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter,
                             RayHit* hit) {
  if (!world_) return false;
  world_->syncForQueries();
  // Without triggers the mask is 1 + 4 + 16 = 21; with them it gains 2 + 8 + 64 and becomes 95,
  // all groups but GQuery.
  int mask = GStatic | GBody | GMover | (filter.hitTriggers ? GStaticTrigger | GBodyTrigger | GSensor : 0);
  return world_->raycast(origin, direction, maxDistance, filter, hit, nullptr, mask);
}

std::vector<CollisionShape*> PhysicsService::overlapSphere(const Vec3& center, float radius, const QueryFilter& filter) {
  if (!world_) return {};
  world_->syncForQueries();
  return world_->overlapSphere(center, radius, filter);
}

CollisionFlags PhysicsService::moveCharacter(CharacterMover& mover, const Vec3& displacement) {
  if (!world_) return CollidedNone;
  return world_->motion.move(mover, displacement);
}

void PhysicsService::colliderChanged(CollisionShape& shape) {
  if (world_) world_->noteChanged(shape);
}

void PhysicsService::componentActivity(Component& c) {
  if (world_) world_->noteActivity(c);
}

PhysicsService::Visits PhysicsService::lastStepVisits() const {
  if (!world_) return {};
  const auto& v = world_->visits;
  return {v.bodies, v.movers, v.wheels, v.joints};
}

void PhysicsService::objectMoved(SceneObject& o) {
  if (world_) world_->noteMoved(o);
}

PhysicsService::Counts PhysicsService::counts() const {
  Counts n;
  if (!world_) return n;
  // Each flag adds 0 or 1, so records waiting outside the world, such as inactive bodies, are not
  // counted.
  for (auto& b : world_->bodies) n.bodies += b->inWorld;
  for (auto& s : world_->statics) (s->proxy.kind == Proxy::Trigger ? n.triggers : n.statics) += s->inWorld;
  for (auto& m : world_->movers) n.movers += m->inWorld;
  for (auto& j : world_->joints) n.joints += j->constraint != nullptr;
  return n;
}

// ---- the engine-side records

bool Proxy::dynamic() const {
  return kind == Body && object && !object->isStaticOrKinematicObject();
}

// Single-shape proxies ignore the index, which for a mesh may name a triangle. For a compound it
// picks the child; an index out of range, such as -1, still resolves when there is just one child,
// and otherwise gives null.
CollisionShape* Proxy::shapeAt(int index) const {
  if (shape) return shape;
  if (!children || children->empty()) return nullptr;
  if (index >= 0 && index < static_cast<int>(children->size())) return (*children)[index];
  return children->size() == 1 ? children->front() : nullptr;
}

SceneObject* Proxy::eventObject() const {
  if (kind == Body) return &body->object();
  if (kind == Mover) return &mover->object();
  return &shape->object();
}

Proxy* proxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

// A trigger on a character's own object or below it (hit volumes on its hands) does not
// report the character's own capsule.
static bool ownVolume(const Proxy& volume, const Proxy& mover) {
  // The arguments have fixed roles, so needsCollision asks twice with the sides swapped.
  if (!mover.mover || !volume.shape) return false;
  for (const SceneObject* o = &volume.shape->object(); o; o = o->parent())
    if (o == &mover.mover->object()) return true;
  return false;
}

bool FilteringDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  const Proxy* pa = proxyOf(a);
  const Proxy* pb = proxyOf(b);
  if (!pa || !pb) return btCollisionDispatcher::needsCollision(a, b);
  if (pa->kind == Proxy::Trigger || pb->kind == Proxy::Trigger) {
    // Without a body or mover on either side, a trigger reports nothing, so still triggers ignore
    // still colliders and each other.
    if (!pa->movable() && !pb->movable()) return false;
    if (pa->body && pa->body == pb->body) return false;  // a body's own trigger
    if (ownVolume(*pa, *pb) || ownVolume(*pb, *pa)) return false;
    // Two volumes carried by bodies of different characters meet even while Bullet keeps
    // both asleep (a fist and a standing pedestrian's capsule); a character's own volumes
    // never report each other.
    if (pa->kind == Proxy::Trigger && pb->kind == Proxy::Trigger && pa->body && pb->body && pa->shape && pb->shape)
      return &pa->shape->object().root() != &pb->shape->object().root();
  } else if (!pa->dynamic() && !pb->dynamic()) {
    return false;  // still, kinematic and movers push nothing into each other
  }
  // Only single-shape proxies can be refused here. A compound body has no shape of its own, and
  // its other children may still have to collide, so its ignores wait for solveConstraints.
  if (pa->shape && pb->shape && Physics::hasIgnores(*pa->shape) && Physics::isIgnoring(*pa->shape, *pb->shape))
    return false;
  return btCollisionDispatcher::needsCollision(a, b);
}

btCollisionAlgorithm* FilteringDispatcher::findAlgorithm(const btCollisionObjectWrapper* a,
                                                        const btCollisionObjectWrapper* b,
                                                        btPersistentManifold* shared, ebtDispatcherQueryType type) {
  const Proxy* pa = proxyOf(a->getCollisionObject());
  const Proxy* pb = proxyOf(b->getCollisionObject());
  // Closest-point requests keep Bullet's own algorithm; only contact tests may get the cheap
  // overlap.
  if (type == BT_CONTACT_POINT_ALGORITHMS && pa && pb &&
      TriggerOverlap::handles(a, b, pa->kind == Proxy::Trigger, pb->kind == Proxy::Trigger))
    return TriggerOverlap::make(*this, a, b);
  return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
}

void GameDynamicsWorld::addStillObject(btCollisionObject& o, int group, int mask) {
  btVector3 lo, hi;
  // The bounds are taken once, from the current transform. Being outside the world's object list,
  // the object must have them refreshed by whoever moves it.
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  o.setBroadphaseHandle(
      getBroadphase()->createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o, group, mask, getDispatcher()));
}

void GameDynamicsWorld::removeStillObject(btCollisionObject& o) {
  btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy) return;
  // Frees the algorithms and manifolds cached for its pairs before the proxy goes. The handle is
  // nulled afterwards, so a second removal returns early.
  getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, getDispatcher());
  getBroadphase()->destroyProxy(proxy, getDispatcher());
  o.setBroadphaseHandle(nullptr);
}

void GameDynamicsWorld::solveConstraints(btContactSolverInfo& info) {
  // Runs after contacts are found and before they are solved, which is the point where the child
  // index of each contact is known.
  if (Physics::anyIgnores()) {
    btDispatcher* d = getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
      btPersistentManifold* m = d->getManifoldByIndexInternal(i);
      const Proxy* pa = proxyOf(m->getBody0());
      const Proxy* pb = proxyOf(m->getBody1());
      if (!pa || !pb) continue;
      // Counts down because removeContactPoint moves the last point into the freed slot: with four
      // points, removing 1 puts 3 there, and 3 has already been checked.
      for (int k = m->getNumContacts() - 1; k >= 0; --k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        CollisionShape* sa = pa->shapeAt(p.m_index0);
        CollisionShape* sb = pb->shapeAt(p.m_index1);
        if (sa && sb && Physics::hasIgnores(*sa) && Physics::isIgnoring(*sa, *sb)) m->removeContactPoint(k);
      }
    }
  }
  btDiscreteDynamicsWorld::solveConstraints(info);
}
