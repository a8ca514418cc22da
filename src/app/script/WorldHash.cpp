#include "app/script/WorldHash.h"

#include <cstdio>
#include <cstring>

#include "core/nav/NavAgent.h"
#include "core/physics/CharacterMover.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"

namespace {

// FNV-1a over 64 bits: simple, and the same on every platform.
class Fnv {
 public:
  void add(std::uint64_t word) {
    // Bytes are taken by shifting, low end first, so the machine's byte order doesn't enter the
    // result.
    for (int i = 0; i < 8; ++i) {
      h_ ^= (word >> (8 * i)) & 0xFFu;
      h_ *= 0x100000001B3ull;
    }
  }
  void add(float f) {
    if (f == 0.0f) f = 0.0f;  // -0 and 0 are the same place
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    add(static_cast<std::uint64_t>(bits));
  }
  void add(const Vec3& v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
  void add(const Quat& q) {
    add(q.x);
    add(q.y);
    add(q.z);
    add(q.w);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325ull;
};

void addObject(Fnv& h, const SceneObject& o) {
  if (o.destroyed()) return;
  h.add(static_cast<std::uint64_t>(o.activeInHierarchy()));
  // Peeked, never refreshed: hashing the world must leave every cached pose as it was,
  // or a report taken every second would play another game than one taken at the end.
  h.add(o.peekPosition());
  h.add(o.peekRotation());
  if (const auto* body = o.get<RigidBody>()) {
    h.add(body->velocity);
    h.add(body->angularVelocity);
  }
  if (const auto* mover = o.get<CharacterMover>()) h.add(mover->velocity());
  if (const auto* agent = o.get<NavAgent>()) h.add(agent->velocity());
  for (const SceneObject* child : o.children()) addObject(h, *child);
}

}  // namespace

std::uint64_t WorldHash::of(const Scene* scene) {
  Fnv h;
  for (std::uint64_t word : Random::state()) h.add(word);
  if (scene)
    for (const SceneObject* root : scene->roots()) addObject(h, *root);
  return h.value();
}

std::string WorldHash::text(std::uint64_t hash) {
  // Sixteen digits and the closing zero.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}
