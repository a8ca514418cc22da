#pragma once
// Whether a trigger and a convex collider overlap, without a contact manifold's worth of
// work: a trigger only needs to know it is touched, so a walker's vision box around a
// capsule costs one distance test a step instead of a penetration search.
#include <btBulletCollisionCommon.h>

class TriggerOverlap : public btCollisionAlgorithm {
 public:
  TriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                 const btCollisionObjectWrapper* b);
  ~TriggerOverlap() override;

  // Both sides convex and one of them a trigger: the pairs this test stands in for.
  static bool handles(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, bool aTrigger,
                      bool bTrigger);
  static btCollisionAlgorithm* make(btDispatcher& d, const btCollisionObjectWrapper* a,
                                    const btCollisionObjectWrapper* b);

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                        btManifoldResult* out) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override { out.push_back(manifold_); }

 private:
  btPersistentManifold* manifold_;
};
