/*
 * Hands queries and change notices to the registered backend; while there is none, queries find
 * nothing and notices are dropped. Ignored pairs are kept here instead, in a table keyed by the
 * two collider addresses, with a count of pairs per collider beside it. The version number rises
 * when a pair is added or dropped, so a reader can tell that what it worked out earlier is old.
 */
#include "core/physics/Physics.h"

#include <algorithm>

#include "core/physics/CollisionShape.h"
#include "core/physics/PhysicsBackend.h"
#include "core/physics/RigidBody.h"

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RayHit& hit, float maxDistance,
                      const QueryFilter& filter) {
  return backend_ && backend_->raycast(origin, direction, maxDistance, filter, &hit);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter) {
  return backend_ && backend_->raycast(origin, direction, maxDistance, filter, nullptr);
}

// The difference serves as direction without being normalised, and its length caps the ray: from
// (0,0,0) to (3,0,4) it reaches 5 m. Equal end points give no direction, so they hit nothing.
bool Physics::linecast(const Vec3& from, const Vec3& to, RayHit& hit, const QueryFilter& filter) {
  const Vec3 d = to - from;
  const float len = d.magnitude();
  if (len <= 0.0f) return false;
  return raycast(from, d, hit, len, filter);
}

std::vector<CollisionShape*> Physics::overlapSphere(const Vec3& center, float radius, const QueryFilter& filter) {
  if (!backend_) return {};
  return backend_->overlapSphere(center, radius, filter);
}

bool Physics::checkSphere(const Vec3& center, float radius, const QueryFilter& filter) {
  return !overlapSphere(center, radius, filter).empty();
}

void Physics::colliderChanged(CollisionShape& s) {
  if (backend_) backend_->colliderChanged(s);
}

void Physics::activityChanged(Component& c) {
  if (backend_) backend_->componentActivity(c);
}

// Puts the lower address first, so (a, b) and (b, a) find the same entry.
Physics::Key Physics::keyOf(const CollisionShape& a, const CollisionShape& b) {
  return &a < &b ? Key{&a, &b} : Key{&b, &a};
}

// Each partner's count drops by one and its entry goes at zero, because hasIgnores tests only for
// presence. A collider with two partners goes 2, 1, then out.
void Physics::forgetPair(const Key& k) {
  for (const CollisionShape* s : {k.first, k.second})
    if (auto it = ignoreCount_.find(s); it != ignoreCount_.end() && --it->second <= 0) ignoreCount_.erase(it);
  ignored_.erase(k);
  ++ignoreVersion_;
}

void Physics::ignoreCollision(CollisionShape& a, CollisionShape& b, bool ignore) {
  if (&a == &b) return;
  const Key k = keyOf(a, b);
  auto it = ignored_.find(k);
  // A pair left behind by colliders that are gone (their memory possibly reused) is stale.
  if (it != ignored_.end() && (!it->second.first || !it->second.second)) {
    forgetPair(k);
    it = ignored_.end();
  }
  if (ignore && it == ignored_.end()) {
    ignored_.emplace(k, std::make_pair(Ref<CollisionShape>(a), Ref<CollisionShape>(b)));
    ++ignoreCount_[&a];
    ++ignoreCount_[&b];
    ++ignoreVersion_;
    // Bodies resting on each other must wake to part.
    for (CollisionShape* s : {&a, &b})
      if (RigidBody* rb = s->attachedBody()) rb->wakeUp();
  } else if (!ignore && it != ignored_.end()) {
    forgetPair(k);
  }
}

// An entry may outlive its colliders and sit under a reused address, so both handles must still be
// live to count.
bool Physics::isIgnoring(const CollisionShape& a, const CollisionShape& b) {
  auto it = ignored_.find(keyOf(a, b));
  return it != ignored_.end() && it->second.first && it->second.second;
}

bool Physics::hasIgnores(const CollisionShape& s) { return ignoreCount_.count(&s) != 0; }

void Physics::prepareIgnores(std::size_t pairs) {
  // Stand-in keys, addresses of bytes no collider has, only hashed and compared.
  static const char stand[2 * 4096] = {};
  pairs = std::min(pairs, sizeof(stand) / 2);
  ignored_.reserve(ignored_.size() + pairs);
  ignoreCount_.reserve(ignoreCount_.size() + 2 * pairs);
  auto keyAt = [](std::size_t i) { return reinterpret_cast<const CollisionShape*>(&stand[i]); };
  // All pairs go in before the first comes out; erasing inside this loop would need only one
  // pair's nodes at a time.
  for (std::size_t i = 0; i < pairs; ++i) {
    ignored_.emplace(Key{keyAt(2 * i), keyAt(2 * i + 1)}, Refs{});
    ignoreCount_.emplace(keyAt(2 * i), 1);
    ignoreCount_.emplace(keyAt(2 * i + 1), 1);
  }
  for (std::size_t i = 0; i < pairs; ++i) {
    ignored_.erase(Key{keyAt(2 * i), keyAt(2 * i + 1)});
    ignoreCount_.erase(keyAt(2 * i));
    ignoreCount_.erase(keyAt(2 * i + 1));
  }
}

void Physics::clearIgnores() {
  ignored_.clear();
  ignoreCount_.clear();
  ++ignoreVersion_;
}

void Physics::forgetShape(const CollisionShape& s) {
  if (!hasIgnores(s)) return;
  // Keys are copied out first, since forgetPair erases from the table being walked.
  goneScratch_.clear();
  for (auto& [k, refs] : ignored_)
    if (k.first == &s || k.second == &s) goneScratch_.push_back(k);
  for (const Key& k : goneScratch_) forgetPair(k);
}
