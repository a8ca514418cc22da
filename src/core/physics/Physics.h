#pragma once
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/math/Vec3.h"
#include "core/memory/RecyclingAllocator.h"
#include "core/physics/QueryFilter.h"
#include "core/physics/RayHit.h"
#include "core/scene/Ref.h"

class CollisionShape;
class Component;
class PhysicsBackend;

// The game's way into the physics world: queries, ignore-pairs and gravity. Without a
// physics service the queries find nothing.
class Physics {
 public:
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // Nearest collider along the ray (direction need not be unit length).
  static bool raycast(const Vec3& origin, const Vec3& direction, RayHit& hit, float maxDistance = Infinity,
                      const QueryFilter& filter = {});
  static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = Infinity,
                      const QueryFilter& filter = {});
  static bool linecast(const Vec3& from, const Vec3& to, RayHit& hit, const QueryFilter& filter = {});
  // Colliders touching the sphere, in the order they were made.
  static std::vector<CollisionShape*> overlapSphere(const Vec3& center, float radius, const QueryFilter& filter = {});
  static bool checkSphere(const Vec3& center, float radius, const QueryFilter& filter = {});

  // The pair never collides (nor reports triggers) while ignored. Calling it again with
  // the same pair is cheap.
  static void ignoreCollision(CollisionShape& a, CollisionShape& b, bool ignore = true);
  static bool isIgnoring(const CollisionShape& a, const CollisionShape& b);
  // True when the shape has any ignored partner: lets the engine skip the pair look-up.
  static bool hasIgnores(const CollisionShape& s);
  static bool anyIgnores() { return !ignored_.empty(); }
  static long ignoreVersion() { return ignoreVersion_; }
  static void clearIgnores();
  // Makes and frees the nodes of `pairs` more ignore-pairs once, at load: the pairs that
  // come and go while playing (a walker passing through a car) then take no memory.
  static void prepareIgnores(std::size_t pairs);
  // Drops every pair of a collider that is going away.
  static void forgetShape(const CollisionShape& s);

  static Vec3 gravity() { return gravity_; }
  static void setGravity(const Vec3& g) { gravity_ = g; }

  // A collider's fields or switches changed (see CollisionShape::refresh).
  static void colliderChanged(CollisionShape& s);
  // A body, joint or wheel came on or went off: the world keeps only live ones in its step.
  static void activityChanged(Component& c);

  static void setBackend(PhysicsBackend* b) { backend_ = b; }
  static PhysicsBackend* backend() { return backend_; }

 private:
  using Key = std::pair<const CollisionShape*, const CollisionShape*>;
  static Key keyOf(const CollisionShape& a, const CollisionShape& b);
  static void forgetPair(const Key& k);

  static inline PhysicsBackend* backend_ = nullptr;
  static inline Vec3 gravity_{0.0f, -9.81f, 0.0f};
  using Refs = std::pair<Ref<CollisionShape>, Ref<CollisionShape>>;
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      const std::size_t a = std::hash<const CollisionShape*>{}(k.first), b = std::hash<const CollisionShape*>{}(k.second);
      return a ^ (b * 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
    }
  };
  // Looked up for every touching pair of a step: a hash, not a tree.
  static inline RecyclingHashMap<Key, Refs, KeyHash> ignored_;
  static inline std::vector<Key> goneScratch_;  // pairs of a collider that is going
  static inline RecyclingHashMap<const CollisionShape*, int> ignoreCount_;
  static inline long ignoreVersion_ = 0;
};
