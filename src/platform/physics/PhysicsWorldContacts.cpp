#include <algorithm>

#include "core/physics/Collision.h"
#include "core/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr float TouchDistance = 0.01f;  // m: points farther apart are only close, not touching

bool ignored(CollisionShape* a, CollisionShape* b) {
  return a && b && Physics::hasIgnores(*a) && Physics::isIgnoring(*a, *b);
}

// Objects that hear of what a collider meets: its own and its body's.
void listenersOf(const CollisionShape& s, const Ref<RigidBody>& body, std::vector<SceneObject*>& out) {
  out.clear();
  out.push_back(&s.object());
  if (RigidBody* b = body.get(); b && &b->object() != &s.object()) out.push_back(&b->object());
}

// Hooks may add components to the object they run on; those hear from the next event.
template <class Fn>
void sendTo(Scene& scene, SceneObject& obj, std::vector<Component*>& comps, Fn&& fn) {
  if (!obj.activeInHierarchy()) return;
  comps.clear();
  for (auto& c : obj.components()) comps.push_back(c.get());
  for (Component* c : comps)
    if (c->isActiveAndEnabled()) scene.guarded([&] { fn(*c); });
}

struct Listeners {
  std::vector<SceneObject*>& objects;
  std::vector<Component*>& components;
};

void sendTrigger(Scene& scene, const TriggerPair& pair, TriggerPhase phase, Listeners scratch) {
  auto tell = [&](const Ref<CollisionShape>& self, const Ref<RigidBody>& selfBody, const Ref<CollisionShape>& other) {
    CollisionShape* me = self.get();
    CollisionShape* them = other.get();
    if (!me || !them) return;
    listenersOf(*me, selfBody, scratch.objects);
    for (SceneObject* o : scratch.objects)
      sendTo(scene, *o, scratch.components, [&](Component& c) {
        if (!other) return;
        if (phase == TriggerPhase::Enter) c.onTriggerEnter(*them);
        else if (phase == TriggerPhase::Stay) c.onTriggerStay(*them);
        else c.onTriggerExit(*them);
      });
  };
  tell(pair.a, pair.bodyA, pair.b);
  tell(pair.b, pair.bodyB, pair.a);
}

PairKey pairOf(long a, long b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

// Sorted by pair, and within a pair by the order the points came in, so the first
// point of a pair leads it.
template <class T>
void sortByPair(std::vector<T>& v) {
  std::sort(v.begin(), v.end(), [](const T& x, const T& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
}

template <class T>
bool containsPair(const std::vector<T>& sorted, const PairKey& key) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), key, [](const T& x, const PairKey& k) { return x.key < k; });
  return it != sorted.end() && it->key == key;
}

}  // namespace

void PhysicsWorld::gatherTouches() {
  insideScratch.clear();
  contactScratch.clear();
  int order = 0;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const Proxy* p0 = proxyOf(m->getBody0());
    const Proxy* p1 = proxyOf(m->getBody1());
    if (!p0 || !p1) continue;
    const bool trigger = p0->kind == Proxy::Trigger || p1->kind == Proxy::Trigger;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > (trigger ? 0.0f : TouchDistance)) continue;
      CollisionShape* s0 = p0->shapeAt(pt.m_index0);
      CollisionShape* s1 = p1->shapeAt(pt.m_index1);
      if (!s0 || !s1 || ignored(s0, s1)) continue;
      if (trigger) {
        const long q0 = seq(*s0), q1 = seq(*s1);
        const bool swap = q1 < q0;
        insideScratch.push_back({pairOf(q0, q1), order++,
                                 swap ? TriggerPair{s1, s0, p1->body, p0->body} : TriggerPair{s0, s1, p0->body, p1->body}});
      } else {
        const bool swap = p1->seq < p0->seq;
        // Bullet's normal points from body 1 toward body 0 and pushes body 0 out; we keep
        // normal and impulse as seen from the pair's first proxy.
        const btVector3 normalOnFirst = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
        ContactPoint c;
        c.key = pairOf(p0->seq, p1->seq);
        c.order = order++;
        c.pair.a = swap ? p1 : p0;
        c.pair.b = swap ? p0 : p1;
        c.pair.point = pt.getPositionWorldOnB();
        c.pair.normalOnB = normalOnFirst;
        c.pair.impulse = normalOnFirst * pt.getAppliedImpulse();
        c.pair.indexA = swap ? pt.m_index1 : pt.m_index0;
        c.pair.indexB = swap ? pt.m_index0 : pt.m_index1;
        contactScratch.push_back(c);
      }
    }
  }
  // One record a pair: a trigger pair's first point, a contact's first point with the
  // impulses of all its points.
  sortByPair(insideScratch);
  insideScratch.erase(std::unique(insideScratch.begin(), insideScratch.end(),
                                  [](const TriggerTouch& x, const TriggerTouch& y) { return x.key == y.key; }),
                      insideScratch.end());
  sortByPair(contactScratch);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < contactScratch.size(); ++i) {
    if (kept > 0 && contactScratch[kept - 1].key == contactScratch[i].key) {
      contactScratch[kept - 1].sum += contactScratch[i].pair.impulse;
      continue;
    }
    contactScratch[kept] = contactScratch[i];
    contactScratch[kept].sum = btVector3(0, 0, 0) + contactScratch[i].pair.impulse;
    ++kept;
  }
  contactScratch.resize(kept);
}

void PhysicsWorld::deliverEvents() {
  gatherTouches();

  // Triggers: enter or stay for pairs inside now, exit for pairs gone, each in a fixed order.
  triggerEvents.clear();
  for (const TriggerTouch& t : insideScratch)
    triggerEvents.push_back({t.pair, containsPair(triggersInside, t.key) ? TriggerPhase::Stay : TriggerPhase::Enter});
  // A collider switched off, deactivated or destroyed inside a volume leaves without a word.
  auto present = [](const Ref<CollisionShape>& s) { return s && s->isActiveAndEnabled(); };
  for (const TriggerTouch& t : triggersInside)
    if (!containsPair(insideScratch, t.key) && present(t.pair.a) && present(t.pair.b))
      triggerEvents.push_back({t.pair, TriggerPhase::Exit});
  std::swap(triggersInside, insideScratch);

  // Collisions: once when a pair starts touching.
  started.clear();
  touchingScratch.clear();
  for (const ContactPoint& c : contactScratch) {
    touchingScratch.push_back(c.key);
    if (!std::binary_search(touching.begin(), touching.end(), c.key)) {
      started.push_back(c.pair);
      started.back().impulse = c.sum;
    }
  }
  std::swap(touching, touchingScratch);

  // Hooks may destroy or move anything from here on; the records above stay valid
  // because components only leave at the end of the frame.
  delivering = true;
  Listeners scratch{listenerScratch, receiverScratch};
  for (auto& [pair, phase] : triggerEvents) sendTrigger(scene, pair, phase, scratch);
  for (const ContactPair& c : started) {
    auto tell = [&](const Proxy* self, const Proxy* other, int otherIndex, float sign) {
      SceneObject* me = self->eventObject();
      CollisionShape* otherShape = other->shapeAt(otherIndex);
      if (!me || !otherShape || otherShape->destroyed()) return;
      Collision hit;
      hit.other = other->eventObject();
      hit.otherShape = otherShape;
      hit.point = toVec(c.point);
      hit.normal = toVec(c.normalOnB) * sign;
      hit.impulse = toVec(c.impulse) * sign;
      auto velocityAt = [&](const Proxy* p) {
        if (p->kind != Proxy::Body || !p->object) return Vec3{};
        auto* b = static_cast<const btRigidBody*>(p->object);
        return toVec(b->getVelocityInLocalPoint(c.point - b->getCenterOfMassPosition()));
      };
      hit.relativeVelocity = velocityAt(other) - velocityAt(self);
      sendTo(scene, *me, receiverScratch, [&](Component& comp) { comp.onCollision(hit); });
    };
    tell(c.a, c.b, c.indexB, 1.0f);
    tell(c.b, c.a, c.indexA, -1.0f);
  }
  delivering = false;
}
