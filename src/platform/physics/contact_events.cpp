/*
 * Turns the contacts Bullet holds into trigger and collision hooks on components. deliverEvents
 * first gathers the touching pairs into maps keyed by creation order, then compares them with the
 * pairs remembered from the previous call to find what began, lasted or ended. The remembered sets
 * are replaced before the first hook runs, so hooks work from finished lists. Triggers go out
 * before collisions, and both sides of a pair are told.
 */
#include <algorithm>

#include "core/physics/Collision.h"
#include "core/physics/Physics.h"
#include "platform/physics/world.h"

namespace {

constexpr float TouchDistance = 0.01f;  // m: points farther apart are only close, not touching

bool ignored(CollisionShape* a, CollisionShape* b) {
  return a && b && Physics::hasIgnores(*a) && Physics::isIgnoring(*a, *b);
}

// Objects that hear of what a collider meets: its own and its body's.
void listenersOf(const CollisionShape& s, const Ref<RigidBody>& body, std::vector<SceneObject*>& out) {
  // The caller's vector is reused, so it is emptied first. A body on the collider's own object
  // adds nothing, which keeps that object from hearing the same event twice.
  out.clear();
  out.push_back(&s.object());
  if (RigidBody* b = body.get(); b && &b->object() != &s.object()) out.push_back(&b->object());
}

template <class Fn>
void sendTo(Scene& scene, SceneObject& obj, Fn&& fn) {
  if (!obj.activeInHierarchy()) return;
  // The pointers are copied because a hook may change the object's component list while it is
  // being walked. Activity is tested just before each call, so a component disabled by an earlier
  // hook is skipped.
  std::vector<Component*> comps;
  comps.reserve(obj.components().size());
  for (auto& c : obj.components()) comps.push_back(c.get());
  for (Component* c : comps)
    if (c->isActiveAndEnabled()) scene.guarded([&] { fn(*c); });
}

enum class Phase { Enter, Stay, Exit };

void sendTrigger(Scene& scene, const TriggerPair& pair, Phase phase) {
  std::vector<SceneObject*> objs;
  auto tell = [&](const Ref<CollisionShape>& self, const Ref<RigidBody>& selfBody, const Ref<CollisionShape>& other) {
    CollisionShape* me = self.get();
    CollisionShape* them = other.get();
    // If either collider is gone, neither side hears anything, not even an exit.
    if (!me || !them) return;
    listenersOf(*me, selfBody, objs);
    for (SceneObject* o : objs)
      sendTo(scene, *o, [&](Component& c) {
        // Tested again for each component, since an earlier hook may have destroyed the other
        // collider.
        if (!other) return;
        if (phase == Phase::Enter) c.onTriggerEnter(*them);
        else if (phase == Phase::Stay) c.onTriggerStay(*them);
        else c.onTriggerExit(*them);
      });
  };
  tell(pair.a, pair.bodyA, pair.b);
  tell(pair.b, pair.bodyB, pair.a);
}

}  // namespace

void PhysicsWorld::deliverEvents() {
  std::map<std::pair<long, long>, TriggerPair> inside;
  std::map<std::pair<long, long>, ContactPair> contacts;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const Proxy* p0 = proxyOf(m->getBody0());
    const Proxy* p1 = proxyOf(m->getBody1());
    if (!p0 || !p1) continue;
    const bool trigger = p0->kind == Proxy::Trigger || p1->kind == Proxy::Trigger;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // A gap of 0.004 m counts as touching between solids but not for a trigger, which needs a
      // distance of zero or less.
      if (pt.getDistance() > (trigger ? 0.0f : TouchDistance)) continue;
      CollisionShape* s0 = p0->shapeAt(pt.m_index0);
      CollisionShape* s1 = p1->shapeAt(pt.m_index1);
      if (!s0 || !s1 || ignored(s0, s1)) continue;
      if (trigger) {
        // The lower number goes first, so colliders 7 and 4 give key (4, 7) whichever way round
        // Bullet lists them. Without this a pair could seem to leave and enter again.
        long q0 = seq(*s0), q1 = seq(*s1);
        const bool swap = q1 < q0;
        auto key = swap ? std::make_pair(q1, q0) : std::make_pair(q0, q1);
        if (!inside.count(key))
          inside.emplace(key, swap ? TriggerPair{s1, s0, p1->body, p0->body} : TriggerPair{s0, s1, p0->body, p1->body});
      } else {
        // Solids are keyed by proxy, not collider, so a body with several colliders starts one
        // collision with another proxy.
        const bool swap = p1->seq < p0->seq;
        auto key = swap ? std::make_pair(p1->seq, p0->seq) : std::make_pair(p0->seq, p1->seq);
        auto [it, fresh] = contacts.try_emplace(key);
        ContactPair& c = it->second;
        // Bullet's normal points from body 1 toward body 0 and pushes body 0 out; we keep
        // normal and impulse as seen from the pair's first proxy.
        const btVector3 normalOnFirst = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
        // The first touching point supplies the position, normal and collider indices; later
        // points, even from other manifolds of the pair, only add impulse. Impulses of 3 and 2
        // along one normal sum to 5.
        if (fresh) {
          c.a = swap ? p1 : p0;
          c.b = swap ? p0 : p1;
          c.point = pt.getPositionWorldOnB();
          c.normalOnB = normalOnFirst;
          c.impulse = btVector3(0, 0, 0);
          c.indexA = swap ? pt.m_index1 : pt.m_index0;
          c.indexB = swap ? pt.m_index0 : pt.m_index1;
        }
        c.impulse += normalOnFirst * pt.getAppliedImpulse();
      }
    }
  }

  // Triggers: enter or stay for pairs inside now, exit for pairs gone, each in a fixed order.
  std::vector<std::pair<TriggerPair, Phase>> triggerEvents;
  for (auto& [key, pair] : inside)
    triggerEvents.push_back({pair, triggersInside.count(key) ? Phase::Stay : Phase::Enter});
  // Must run before triggersInside is overwritten, as the exits come from the old records.
  for (auto& [key, pair] : triggersInside)
    if (!inside.count(key)) triggerEvents.push_back({pair, Phase::Exit});
  triggersInside = std::move(inside);

  // Collisions: once when a pair starts touching.
  std::vector<ContactPair> started;
  std::set<std::pair<long, long>> nowTouching;
  for (auto& [key, c] : contacts) {
    nowTouching.insert(key);
    if (!touching.count(key)) started.push_back(c);
  }
  // A pair that separates drops out here, so its next touch counts as a new start.
  touching = std::move(nowTouching);

  // Hooks may destroy or move anything from here on; the records above stay valid
  // because components only leave at the end of the frame.
  delivering = true;
  for (auto& [pair, phase] : triggerEvents) sendTrigger(scene, pair, phase);
  for (const ContactPair& c : started) {
    auto tell = [&](const Proxy* self, int selfIndex, const Proxy* other, int otherIndex, float sign) {
      SceneObject* me = self->eventObject();
      CollisionShape* otherShape = other->shapeAt(otherIndex);
      if (!me || !otherShape || otherShape->destroyed()) return;
      (void)selfIndex;
      Collision hit;
      hit.other = other->eventObject();
      hit.otherShape = otherShape;
      hit.point = toVec(c.point);
      hit.normal = toVec(c.normalOnB) * sign;
      hit.impulse = toVec(c.impulse) * sign;
      auto velocityAt = [&](const Proxy* p) {
        // Anything but a body counts as standing still.
        if (p->kind != Proxy::Body || !p->object) return Vec3{};
        auto* b = static_cast<const btRigidBody*>(p->object);
        return toVec(b->getVelocityInLocalPoint(c.point - b->getCenterOfMassPosition()));
      };
      // Seen from the receiver: moving at 3 m/s toward a still object, it gets 3 m/s pointing back
      // at itself.
      hit.relativeVelocity = velocityAt(other) - velocityAt(self);
      sendTo(scene, *me, [&](Component& comp) { comp.onCollision(hit); });
    };
    tell(c.a, c.indexA, c.b, c.indexB, 1.0f);
    tell(c.b, c.indexB, c.a, c.indexA, -1.0f);
  }
  delivering = false;
}
