#include "platform/physics/TriggerOverlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <new>

TriggerOverlap::TriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                               const btCollisionObjectWrapper* b)
    : btCollisionAlgorithm(ci),
      manifold_(m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}

TriggerOverlap::~TriggerOverlap() { m_dispatcher->releaseManifold(manifold_); }

bool TriggerOverlap::handles(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, bool aTrigger,
                             bool bTrigger) {
  return (aTrigger || bTrigger) && a->getCollisionShape()->isConvex() && b->getCollisionShape()->isConvex();
}

btCollisionAlgorithm* TriggerOverlap::make(btDispatcher& d, const btCollisionObjectWrapper* a,
                                           const btCollisionObjectWrapper* b) {
  btCollisionAlgorithmConstructionInfo ci(&d, -1);
  void* mem = d.allocateCollisionAlgorithm(sizeof(TriggerOverlap));
  return new (mem) TriggerOverlap(ci, a, b);
}

// One point while the two overlap, none once they part; the point's place does not matter
// to a trigger, only that it is there.
void TriggerOverlap::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      const btDispatcherInfo&, btManifoldResult* out) {
  manifold_->clearManifold();
  out->setPersistentManifold(manifold_);
  const auto* ca = static_cast<const btConvexShape*>(a->getCollisionShape());
  const auto* cb = static_cast<const btConvexShape*>(b->getCollisionShape());
  const btTransform& ta = a->getWorldTransform();
  const btTransform& tb = b->getWorldTransform();
  btGjkEpaSolver2::sResults r;
  // The shapes' cores, then their margins: capsules and spheres are all margin around a
  // segment or a point.
  const bool apart = btGjkEpaSolver2::Distance(ca, ta, cb, tb, tb.getOrigin() - ta.getOrigin(), r) &&
                     r.distance > ca->getMargin() + cb->getMargin();
  if (apart) return;
  out->addContactPoint(btVector3(0, 1, 0), tb.getOrigin(), 0);
}
