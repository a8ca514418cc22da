#include <algorithm>

#include "core/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

template <class T>
void eraseOne(std::vector<T*>& v, const T* x) {
  if (auto it = std::find(v.begin(), v.end(), x); it != v.end()) v.erase(it);
}

int depthOf(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

bool isPlainCollider(const Component& c) {
  return dynamic_cast<const CollisionShape*>(&c) && !dynamic_cast<const CharacterMover*>(&c);
}

}  // namespace

void PhysicsWorld::addBodyEntry(RigidBody& rb) {
  auto e = std::make_unique<BodyEntry>();
  e->rb = &rb;
  e->proxy.kind = Proxy::Body;
  e->proxy.body = &rb;
  e->proxy.children = &e->childShapes;
  e->proxy.seq = seq(rb);
  e->order = e->proxy.seq;
  // Room for a person's few parts, made with the body: a pooled body built for the first
  // time while playing then takes no memory (a car's more parts grow it once).
  constexpr std::size_t FewParts = 2;
  e->members.reserve(FewParts);
  e->built.reserve(FewParts);
  e->childShapes.reserve(FewParts);
  e->parts.reserve(FewParts);
  e->carried.reserve(FewParts);
  bodyOf[&rb] = e.get();
  queueActivity(*e, bodyActivity);
  // Colliders already below it (or on its object) join it when it is placed.
  pendingBodies.push_back(e.get());
  markToBuild(*e);
  bodies.push_back(std::move(e));
  writeOrderDirty = true;
  ++bodiesVersion;
}

void PhysicsWorld::addMoverEntry(CharacterMover& m) {
  auto e = std::make_unique<MoverEntry>();
  e->mover = &m;
  e->proxy.kind = Proxy::Mover;
  e->proxy.mover = &m;
  e->proxy.shape = &m;
  e->proxy.seq = seq(m);
  e->order = e->proxy.seq;
  moverOf[&m] = e.get();
  queueActivity(*e, moverActivity);
  moversToBuild.push_back(e.get());
  movers.push_back(std::move(e));
  queriesStale = true;
}

void PhysicsWorld::removeBodyEntry(RigidBody& rb) {
  auto it = bodyOf.find(&rb);
  if (it == bodyOf.end()) return;
  BodyEntry* e = it->second;
  removeBody(*e);
  // Its colliders go to the body above it or stand still; its triggers lose their owner.
  for (CollisionShape* s : e->members) {
    memberOf.erase(s);
    pendingShapes.push_back(s);
  }
  for (StaticEntry* t : e->carried) t->carrier = nullptr;
  e->carried.clear();
  queueSubtree(rb.object(), &rb);
  for (auto& j : joints)
    if (j->connected == &rb) j->connected = nullptr;
  bodyOf.erase(it);
  forgetLive(*e, liveBodies, bodyActivity);
  eraseOne(pendingBodies, e);
  eraseOne(bodiesToBuild, e);
  eraseOne(writeOrder, e);
  std::erase_if(bodies, [&](const std::unique_ptr<BodyEntry>& b) { return b.get() == e; });
  ++bodiesVersion;
  queriesStale = true;
}

void PhysicsWorld::removeShapeEntry(CollisionShape& s) {
  Physics::forgetShape(s);
  std::erase(pendingShapes, &s);
  dropStatic(s);
  if (auto it = memberOf.find(&s); it != memberOf.end()) {
    BodyEntry& b = *it->second;
    eraseOne(b.members, &s);
    // The compound keeps its engine shape until the body's next sync rebuilds it; nothing
    // may point at the departed collider meanwhile.
    for (auto& child : b.childShapes)
      if (child == &s) child = nullptr;
    for (auto& child : b.built)
      if (child.shape == &s) child.shape = nullptr;
    memberOf.erase(it);
    markToBuild(b);
  }
}

// Every collider of the object and below it looks for its place again; triggers of a
// body that is going lose it at once.
void PhysicsWorld::queueSubtree(SceneObject& o, const RigidBody* leaving) {
  for (auto& c : o.components())
    if (isPlainCollider(*c) && seqOf.count(c.get())) {
      auto* s = static_cast<CollisionShape*>(c.get());
      if (auto it = staticOf.find(s); leaving && it != staticOf.end() && it->second->owner == leaving)
        it->second->owner = it->second->proxy.body = nullptr;
      pendingShapes.push_back(s);
    }
  for (SceneObject* child : o.children()) queueSubtree(*child, leaving);
}

void PhysicsWorld::placePending() {
  for (BodyEntry* b : pendingBodies)
    if (!b->rb->destroyed()) queueSubtree(b->rb->object());
  pendingBodies.clear();
  for (std::size_t i = 0; i < pendingShapes.size(); ++i) placeShape(*pendingShapes[i]);
  pendingShapes.clear();
  if (writeOrderDirty) sortWriteOrder();
}

// A solid collider with a body on its object or above is part of that body; triggers
// and colliders without a body stand in the world on their own.
void PhysicsWorld::placeShape(CollisionShape& s) {
  if (s.destroyed()) return;
  RigidBody* owner = s.attachedBody();
  auto found = owner ? bodyOf.find(owner) : bodyOf.end();
  if (found != bodyOf.end() && !s.isTrigger) {
    dropStatic(s);
    joinBody(s, *found->second);
    return;
  }
  leaveBody(s);
  StaticEntry& e = staticFor(s);
  e.owner = owner;
  carryBy(e, found != bodyOf.end() && s.isTrigger ? found->second : nullptr);
  e.parentAtBuild = s.object().parent();
  markDirty(e);
}

void PhysicsWorld::joinBody(CollisionShape& s, BodyEntry& b) {
  if (auto it = memberOf.find(&s); it != memberOf.end()) {
    if (it->second == &b) return;
    leaveBody(s);
  }
  // Members keep the order the colliders were made in.
  const long q = seq(s);
  auto at = std::lower_bound(b.members.begin(), b.members.end(), q,
                             [&](const CollisionShape* m, long v) { return seq(*m) < v; });
  b.members.insert(at, &s);
  memberOf[&s] = &b;
  markToBuild(b);
}

void PhysicsWorld::leaveBody(CollisionShape& s) {
  auto it = memberOf.find(&s);
  if (it == memberOf.end()) return;
  eraseOne(it->second->members, &s);
  markToBuild(*it->second);
  memberOf.erase(it);
}

StaticEntry& PhysicsWorld::staticFor(CollisionShape& s) {
  if (auto it = staticOf.find(&s); it != staticOf.end()) return *it->second;
  std::unique_ptr<StaticEntry> made;
  if (spareStatics.empty()) {
    made = std::make_unique<StaticEntry>();
  } else {
    made = std::move(spareStatics.back());
    spareStatics.pop_back();
  }
  StaticEntry& e = *made;
  e.shape = &s;
  e.proxy.shape = &s;
  e.proxy.seq = seq(s);
  staticOf[&s] = &e;
  staticsOn.emplace(&s.object(), &e);
  s.object().reportMoves();
  e.slot = statics.size();
  statics.push_back(std::move(made));
  return e;
}

void PhysicsWorld::dropStatic(CollisionShape& s) {
  auto it = staticOf.find(&s);
  if (it == staticOf.end()) return;
  StaticEntry* e = it->second;
  removeStatic(*e);
  carryBy(*e, nullptr);
  if (e->queued) eraseOne(dirtyStatics, e);
  auto [from, to] = staticsOn.equal_range(&s.object());
  for (auto on = from; on != to; ++on)
    if (on->second == e) {
      staticsOn.erase(on);
      break;
    }
  staticOf.erase(it);
  // The last one takes its place, so a collider leaves in constant time; the entry is
  // kept, cleared, for the next collider placed.
  const std::size_t slot = e->slot;
  std::swap(statics[slot], statics.back());
  statics[slot]->slot = slot;
  std::unique_ptr<StaticEntry> gone = std::move(statics.back());
  statics.pop_back();
  *gone = StaticEntry{};
  spareStatics.push_back(std::move(gone));
}

void PhysicsWorld::carryBy(StaticEntry& e, BodyEntry* b) {
  if (e.carrier == b) return;
  if (e.carrier) eraseOne(e.carrier->carried, &e);
  e.carrier = b;
  if (b) b->carried.push_back(&e);
}

void PhysicsWorld::markDirty(StaticEntry& e) {
  queriesStale = true;
  if (e.queued) return;
  e.queued = true;
  dirtyStatics.push_back(&e);
}

void PhysicsWorld::markToBuild(BodyEntry& b) {
  queriesStale = true;
  if (b.queued) return;
  b.queued = true;
  bodiesToBuild.push_back(&b);
}

// A collider of a body that turned into a trigger, or that moved to another parent, may
// belong somewhere else now.
void PhysicsWorld::checkBodyMembers() {
  for (BodyEntry* b : liveBodies) {
    for (CollisionShape* s : b->members)
      if (s->isTrigger) pendingShapes.push_back(s);
    for (auto& child : b->built)
      if (child.shape && child.shape->object().parent() != child.parentAtBuild) {
        child.parentAtBuild = child.shape->object().parent();
        pendingShapes.push_back(child.shape);
      }
  }
}

// Mirrors the still colliders that moved, switched or changed; one that left its parent
// or whose body wants it back is placed again first.
void PhysicsWorld::syncStatics() {
  while (!pendingBodies.empty() || !pendingShapes.empty() || !dirtyStatics.empty()) {
    placePending();
    for (StaticEntry* e : dirtyStatics) {
      e->queued = false;
      CollisionShape& s = *e->shape;
      if (s.object().parent() != e->parentAtBuild || (e->owner && !s.isTrigger && bodyOf.count(e->owner)))
        pendingShapes.push_back(&s);
      else
        syncStatic(*e);
    }
    dirtyStatics.clear();
  }
}

void PhysicsWorld::sortWriteOrder() {
  writeOrderDirty = false;
  writeOrder.clear();
  for (BodyEntry* b : liveBodies) {
    b->depth = depthOf(b->rb->object());
    writeOrder.push_back(b);
  }
  // Parents before children, so a child body reads its parent's new pose; creation order
  // within a depth. An in-place sort: a stable one would take a buffer each time.
  std::sort(writeOrder.begin(), writeOrder.end(), [](const BodyEntry* a, const BodyEntry* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->order < b->order;
  });
}
