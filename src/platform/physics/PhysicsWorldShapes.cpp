/*
 * Mirrors scene colliders and rigid bodies into Bullet, rebuilding engine objects only where the
 * scene differs from what the entry remembers. A still collider or trigger runs from syncStatic
 * through reshapeStatic to poseStatic, while a body's carried triggers take the shorter
 * moveCarried path first. A body runs through syncBody, which collects its solid parts, rebuilds
 * or shifts the compound, sets mass and damping, then writes pose and speed. ShapeKey ties the two
 * halves together: it tells whether a shape must be made again and gives the volume that weights a
 * body's mass. Changes of shape or layers take an object out of the world and put it back.
 */
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <cmath>

#include "core/math/Mathf.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

Vec3 absScale(const Vec3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

float axisScale(const Vec3& s, int axis) { return axis == 0 ? s.x : (axis == 2 ? s.z : s.y); }

// Scale of the two axes across a capsule.
float acrossScale(const Vec3& s, int axis) {
  if (axis == 0) return std::fmax(s.y, s.z);
  if (axis == 2) return std::fmax(s.x, s.y);
  return std::fmax(s.x, s.z);
}

// Bullet's capsule height is the distance between the cap centres, so both radii come off the full
// height h. With r 0.5 and h 2 the middle part is 1; with h 0.8 it stops at 0 and the capsule is a
// sphere.
std::unique_ptr<btCollisionShape> makeCapsule(float r, float h, int axis) {
  const float cyl = std::fmax(0.0f, h - 2.0f * r);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
  return std::make_unique<btCapsuleShape>(r, cyl);
}

// A concave mesh that owns its triangles.
class OwnedMeshShape : public btBvhTriangleMeshShape {
 public:
  // The base class is built before mesh_, so m still holds the triangles while the bounding tree
  // is made. Moving the pointer afterwards leaves their address unchanged, and Bullet keeps only
  // that address.
  OwnedMeshShape(std::unique_ptr<btTriangleMesh> m) : btBvhTriangleMeshShape(m.get(), true), mesh_(std::move(m)) {}

 private:
  std::unique_ptr<btTriangleMesh> mesh_;
};

// Scale is baked into the points here. Without usable triangles the result is a tiny sphere rather
// than null, so callers can hand it straight to Bullet.
std::unique_ptr<btCollisionShape> makeMesh(const TriangleMesh* mesh, const Vec3& scale, bool movable) {
  if (!mesh || mesh->vertices.empty() || mesh->indices.size() < 3) return std::make_unique<btSphereShape>(0.01f);
  // Bullet's triangle tree shape is meant for still objects, so a moving body gets the convex hull
  // of the vertices instead; hollows in the mesh are filled.
  if (movable) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update on each added point; recalcLocalAabb then does it
    // once for the whole hull.
    for (const Vec3& v : mesh->vertices) hull->addPoint(toBt(Vec3::scale(v, scale)), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    return hull;
  }
  auto tris = std::make_unique<btTriangleMesh>();
  const auto& vs = mesh->vertices;
  // One or two indices left over at the end are ignored: 7 indices give two triangles. A triangle
  // naming a vertex past the end is skipped, and the rest still count.
  for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const auto a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    if (a >= vs.size() || b >= vs.size() || c >= vs.size()) continue;
    tris->addTriangle(toBt(Vec3::scale(vs[a], scale)), toBt(Vec3::scale(vs[b], scale)), toBt(Vec3::scale(vs[c], scale)));
  }
  if (tris->getNumTriangles() == 0) return std::make_unique<btSphereShape>(0.01f);
  return std::make_unique<OwnedMeshShape>(std::move(tris));
}

// The engine groups a trigger meets; queries always find it.
int seenGroups(unsigned sees) {
  int m = GQuery;
  if (sees & SeesStill) m |= GStatic;
  if (sees & SeesBodies) m |= GBody;
  if (sees & SeesMovers) m |= GMover;
  if (sees & SeesTriggers) m |= GStaticTrigger | GBodyTrigger;  // not GSensor: lookers never see lookers
  return m;
}

}  // namespace

// Only the fields that matter to the kind are filled, so changing the radius of a box does not
// force a rebuild. A mesh is known by its address, not by its contents.
ShapeKey PhysicsWorld::keyOf(const CollisionShape& s, const Vec3& scale) {
  ShapeKey k;
  k.kind = s.kind;
  k.scale = absScale(scale);
  k.center = s.center;
  switch (s.kind) {
    case ShapeKind::Box: k.size = s.size; break;
    case ShapeKind::Sphere: k.radius = s.radius; break;
    case ShapeKind::Capsule:
      k.radius = s.radius;
      k.height = s.height;
      k.direction = s.direction;
      break;
    case ShapeKind::Mesh: k.mesh = s.mesh.get(); break;
  }
  return k;
}

// Used as a relative weight for sharing out mass and finding the centre. The added 1e-6 keeps a
// flat box from weighing nothing, which would leave a zero total to divide by.
float PhysicsWorld::volumeOf(const ShapeKey& k) {
  const Vec3& s = k.scale;
  switch (k.kind) {
    case ShapeKind::Box: return std::fabs(k.size.x * k.size.y * k.size.z) * s.x * s.y * s.z + 1e-6f;
    case ShapeKind::Sphere: {
      const float r = k.radius * std::fmax(s.x, std::fmax(s.y, s.z));
      return 4.18879f * r * r * r + 1e-6f;
    }
    case ShapeKind::Capsule: {
      const float r = k.radius * acrossScale(s, k.direction);
      const float h = std::fmax(0.0f, k.height * axisScale(s, k.direction) - 2 * r);
      // Cylinder plus two half spheres. Radius 0.5 and height 2 at scale 1 give h = 1 and about
      // 3.14 * 0.25 * 1.667 = 1.31.
      return Mathf::PI * r * r * (h + 4.0f / 3.0f * r) + 1e-6f;
    }
    // A mesh counts as 1 whatever its size, so beside other parts its share of the mass does not
    // follow its real volume.
    case ShapeKind::Mesh: return 1.0f;
  }
  return 1.0f;
}

// The shape is built around its own origin; the collider's centre is left to the caller, which
// puts it into the object's or child's transform. The movable flag matters only for meshes.
std::unique_ptr<btCollisionShape> PhysicsWorld::makeShape(const CollisionShape& s, const Vec3& scaleIn, bool movable) {
  const Vec3 scale = absScale(scaleIn);
  switch (s.kind) {
    case ShapeKind::Box: {
      // Bullet takes half sizes, with a floor of 0.005 on each axis. A box of 2 by 0 by 4 at scale
      // 1 becomes half sizes 1, 0.005 and 2.
      const Vec3 half = Vec3::scale(absScale(s.size), scale) * 0.5f;
      return std::make_unique<btBoxShape>(toBt(Vec3::max(half, Vec3{0.005f, 0.005f, 0.005f})));
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(std::fmax(0.005f, s.radius * std::fmax(scale.x, std::fmax(scale.y, scale.z))));
    case ShapeKind::Capsule: {
      const int axis = Mathf::clamp(s.direction, 0, 2);
      const float r = std::fmax(0.005f, s.radius * acrossScale(scale, axis));
      return makeCapsule(r, s.height * axisScale(scale, axis), axis);
    }
    case ShapeKind::Mesh: return makeMesh(s.mesh.get(), scale, movable);
  }
  return std::make_unique<btSphereShape>(0.01f);
}

// ---- colliders without a body, and every trigger

void PhysicsWorld::removeStatic(StaticEntry& e) {
  // Only world membership ends here; the engine object and its shape stay for later. Clearing
  // inWorld also defeats the early return in syncStatic, so the next sync of an active collider
  // adds it again.
  if (e.inWorld) world.removeStillObject(*e.object);
  e.inWorld = false;
}

namespace {

// Bullet's usual filter pairs two objects only when the mask of each holds the group of the other,
// so both values matter on both sides.
struct Layers {
  int group = 0, mask = 0;
};

// The engine group a still collider or trigger stands in, and what it meets.
Layers layersOf(const CollisionShape& s, bool ofABody) {
  const bool trigger = s.isTrigger;
  const int group = trigger ? (s.sensor ? GSensor : ofABody ? GBodyTrigger : GStaticTrigger) : GStatic;
  // Groups that stay put leave GStatic and GStaticTrigger out, so still things do not pair with
  // each other. A still trigger that sees still things and bodies therefore ends with GBody and
  // GQuery only; the same trigger on a body keeps GStatic too.
  const int meets = group == GBodyTrigger || group == GSensor ? GAll : (GBody | GBodyTrigger | GSensor | GMover | GQuery);
  return {group, meets & (trigger ? seenGroups(s.sees) : GAll)};
}

}  // namespace

void PhysicsWorld::syncStatic(StaticEntry& e) {
  CollisionShape& s = *e.shape;
  if (!s.isActiveAndEnabled()) {
    removeStatic(e);
    return;
  }
  SceneObject& obj = s.object();
  const Vec3 scale = obj.lossyScale();
  const ShapeKey key = keyOf(s, scale);
  const Layers layers = layersOf(s, e.owner != nullptr);
  const Vec3 objectPos = obj.position();
  const Quat objectRot = obj.rotation();
  // Most still colliders stay as they are: nothing to tell the engine.
  if (e.inWorld && objectPos == e.objectPos && objectRot == e.objectRot && s.isTrigger == e.trigger &&
      s.friction == e.friction && s.bounciness == e.bounciness && key == e.key && e.proxy.body == e.owner &&
      layers.group == e.group && layers.mask == e.mask)
    return;
  // These fields are stored first because reshapeStatic reads e.trigger. The key, group and mask
  // are passed along instead, since it must still compare them with the old ones.
  e.objectPos = objectPos;
  e.objectRot = objectRot;
  e.trigger = s.isTrigger;
  e.friction = s.friction;
  e.bounciness = s.bounciness;
  reshapeStatic(e, key, scale, layers.group, layers.mask);
  // The centre uses the signed scale, so a mirrored object moves it to the other side. An
  // unrotated object at (10, 0, 0) with scale 2 and centre (0, 1, 0) puts the shape at (10, 2, 0).
  poseStatic(e, objectPos + objectRot * Vec3::scale(s.center, scale), objectRot, layers.group, layers.mask);
}

// The engine object, its shape and its flags as the collider now asks; out of the world
// first when its shape or layers change.
void PhysicsWorld::reshapeStatic(StaticEntry& e, const ShapeKey& key, const Vec3& scale, int group, int mask) {
  CollisionShape& s = *e.shape;
  if (!e.object) {
    e.object = std::make_unique<btCollisionObject>();
    // Bullet keeps this raw pointer, so the entry must not change address while the object lives;
    // passing entries around by pointer keeps that true.
    e.object->setUserPointer(&e.proxy);
    e.proxy.object = e.object.get();
  }
  e.proxy.kind = e.trigger ? Proxy::Trigger : Proxy::Static;
  e.proxy.body = e.owner;
  const bool reshape = !e.btShape || !(key == e.key);
  // Must come before the shape is replaced: the assignment below frees the old one, and the world
  // must not hold an object that points at it. Group and mask are fixed on entry to the world, so
  // new ones need the same round trip.
  if (reshape || group != e.group || mask != e.mask) removeStatic(e);
  if (reshape) {
    e.btShape = makeShape(s, scale, false);
    e.object->setCollisionShape(e.btShape.get());
    e.key = key;
  }
  e.object->setCollisionFlags(e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT
                                        : btCollisionObject::CF_STATIC_OBJECT);
  e.object->setFriction(s.friction);
  e.object->setRestitution(s.bounciness);
}

// Where it stands, and into the world if it is not there yet.
void PhysicsWorld::poseStatic(StaticEntry& e, const Vec3& pos, const Quat& rot, int group, int mask) {
  const bool moved = pos != e.pose || rot != e.rot;
  if (moved || !e.inWorld) {
    e.object->setWorldTransform(toBt(pos, rot));
    e.pose = pos;
    e.rot = rot;
  }
  if (!e.inWorld) {
    world.addStillObject(*e.object, group, mask);
    // Asleep, Bullet leaves its bounds alone each step; we refresh them when it moves.
    e.object->setActivationState(ISLAND_SLEEPING);
    // Recorded only on entry, so e.group and e.mask tell what the engine was really given.
    e.group = group;
    e.mask = mask;
    e.inWorld = true;
  } else if (moved) {
    world.updateSingleAabb(e.object.get());
  }
}

// A body's trigger goes where its object now stands, as a part of the body would. Its
// switches and layers change through the still path; a flag or size written straight
// onto the collider is caught here and sends it there too.
void PhysicsWorld::moveCarried(StaticEntry& e) {
  // A queued entry gets the full syncStatic anyway, and one outside the world has no bounds to
  // refresh.
  if (!e.inWorld || e.queued) return;
  CollisionShape& s = *e.shape;
  SceneObject& obj = s.object();
  const Vec3 objectPos = obj.position();
  const Quat objectRot = obj.rotation();
  const Vec3 scale = obj.lossyScale();
  if (!s.isTrigger || !(keyOf(s, scale) == e.key)) {
    markDirty(e);
    return;
  }
  if (objectPos == e.objectPos && objectRot == e.objectRot) return;
  e.objectPos = objectPos;
  e.objectRot = objectRot;
  // The pose is remembered just as poseStatic would, so a later full sync does not take this move
  // for a new one.
  e.pose = objectPos + objectRot * Vec3::scale(s.center, scale);
  e.rot = objectRot;
  e.object->setWorldTransform(toBt(e.pose, e.rot));
  world.updateSingleAabb(e.object.get());
}

// Before the still colliders are looked at, so a carried trigger sent there is seen to
// in the same step.
void PhysicsWorld::moveCarriedTriggers() {
  for (BodyEntry* b : liveBodies)
    for (StaticEntry* t : b->carried) moveCarried(*t);
}

// ---- bodies

void PhysicsWorld::removeBody(BodyEntry& e) {
  // Joints go first because Bullet constraints hold references to the bodies they link.
  if (!e.inWorld) return;
  dropJointsOf(e.body.get());
  world.removeRigidBody(e.body.get());
  e.inWorld = false;
}

// Flags are set before entry because Bullet looks at them when it hands a new body the world's
// gravity.
void PhysicsWorld::addBody(BodyEntry& e) {
  btRigidBody& b = *e.body;
  int flags = b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (e.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.setCollisionFlags(flags);
  b.setFlags(e.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
  // A body without solid parts has only a placeholder shape, so its mask is 0 and it touches
  // nothing while still being simulated.
  world.addRigidBody(&b, GBody, e.empty ? 0 : GAll);
  // The flag only stops Bullet from giving gravity on entry; what an earlier stay in the world
  // left behind has to be cleared by hand.
  if (!e.gravity) b.setGravity(btVector3(0, 0, 0));
  if (e.kinematic) {
    b.setActivationState(DISABLE_DEACTIVATION);
  } else {
    // A plain setActivationState is ignored while a body is in DISABLE_DEACTIVATION, so one that
    // was kinematic until now needs the forced form to be able to sleep again.
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0);
  }
  e.inWorld = true;
}

// Needs e.built and the compound to list the same parts in the same order, with child origins
// measured from the centre of mass. Bullet reads mass 0 as immovable, which suits kinematic bodies
// and is why others get at least 0.001.
void PhysicsWorld::updateMassProps(BodyEntry& e) {
  btRigidBody& b = *e.body;
  if (e.kinematic) {
    b.setMassProps(0, btVector3(0, 0, 0));
    b.updateInertiaTensor();
    return;
  }
  const float mass = std::fmax(e.mass, 1e-3f);
  float total = 0;
  for (auto& c : e.built) total += volumeOf(c.key);
  btVector3 inertia(0, 0, 0);
  if (e.built.empty()) {
    inertia = btVector3(1, 1, 1) * (0.1f * mass);
  } else {
    for (int i = 0; i < e.compound->getNumChildShapes(); ++i) {
      // Mass is shared by volume, then each part's own inertia is moved out to its distance from
      // the centre. With mass 10 and volumes 3 and 1 the second part weighs 2.5; at (2, 0, 0) it
      // adds 10 about y and z and nothing about x.
      const float m = mass * volumeOf(e.built[i].key) / total;
      btVector3 own;
      e.compound->getChildShape(i)->calculateLocalInertia(m, own);
      const btVector3 d = e.compound->getChildTransform(i).getOrigin();
      inertia += own + m * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                     d.x() * d.x() + d.y() * d.y());
    }
  }
  b.setMassProps(mass, inertia);
  b.updateInertiaTensor();
}

// The body must be out of the world and e.comOffset already new. Clearing the parts frees shapes
// the old compound still points at, and the body has no valid shape until setCollisionShape below.
void PhysicsWorld::rebuildCompound(BodyEntry& e, std::vector<BodyChild>& wanted) {
  e.parts.clear();
  e.childShapes.clear();
  e.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(wanted.size()));
  for (auto& c : wanted) {
    auto shape = makeShape(*c.shape, c.shape->object().lossyScale(), true);
    e.compound->addChildShape(toBt(c.relPos - e.comOffset, c.relRot), shape.get());
    e.parts.push_back(std::move(shape));
    e.childShapes.push_back(c.shape);
  }
  // Parts, childShapes, built and the compound's children share one index order, which
  // updateMassProps and the child moves in syncBody rely on.
  e.built = wanted;
  e.empty = wanted.empty();
  if (e.empty && !e.placeholder) e.placeholder = std::make_unique<btSphereShape>(0.05f);
  e.body->setCollisionShape(e.empty ? static_cast<btCollisionShape*>(e.placeholder.get()) : e.compound.get());
  // One friction for the whole body: the first collider's.
  if (!wanted.empty()) {
    e.body->setFriction(wanted.front().friction);
    e.body->setRestitution(wanted.front().bounciness);
  }
}

// Positions are left out on purpose: a part that only moved is handled by updating its child
// transform, without a rebuild. A departed collider has a null shape in built, so it shows up as a
// difference.
static bool sameParts(const std::vector<BodyChild>& a, const std::vector<BodyChild>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].shape != b[i].shape || !(a[i].key == b[i].key) || a[i].friction != b[i].friction ||
        a[i].bounciness != b[i].bounciness)
      return false;
  return true;
}

// Average of the part positions weighted by volume: volumes 3 at x = 0 and 1 at x = 4 give x = 1.
// No parts gives the body's own origin.
static Vec3 automaticCenter(const std::vector<BodyChild>& parts) {
  Vec3 sum;
  float total = 0;
  for (auto& c : parts) {
    const float v = PhysicsWorld::volumeOf(c.key);
    sum += c.relPos * v;
    total += v;
  }
  return total > 0 ? sum / total : Vec3{};
}

// Turns a scaled offset back into the object's own units; an axis with almost no scale keeps its
// value instead of blowing up.
static Vec3 divideSafe(const Vec3& a, const Vec3& b) {
  auto d = [](float x, float y) { return std::fabs(y) > 1e-6f ? x / y : x; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

void PhysicsWorld::syncBody(BodyEntry& e, float dt) {
  RigidBody& rb = *e.rb;
  if (rb.destroyed() || !rb.object().activeInHierarchy()) {
    removeBody(e);
    return;
  }
  SceneObject& obj = rb.object();
  const Vec3 pos = obj.position();
  const Quat rot = obj.rotation();
  const Quat inv = rot.inverse();
  const Vec3 scale = obj.lossyScale();

  // One scratch list serves every body and keeps its memory between calls, so its contents hold
  // only until the next body is synced.
  std::vector<BodyChild>& wanted = wantedScratch;
  collectBodyParts(e, pos, inv, wanted);
  const Vec3 com = rb.automaticCenterOfMass() ? automaticCenter(wanted) : Vec3::scale(rb.centerOfMass(), scale);
  if (rb.automaticCenterOfMass()) rb.setSimulatedCenterOfMass(divideSafe(com, scale));

  bool fresh = false;
  if (!e.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr);
    e.body = std::make_unique<btRigidBody>(info);
    e.body->setUserPointer(&e.proxy);
    e.proxy.object = e.body.get();
    fresh = true;
  }
  const bool kinematicNow = rb.isKinematic;
  const bool reshape = fresh || !sameParts(wanted, e.built);
  const bool regroup = reshape && (e.empty != wanted.empty());
  // Both switches reach the engine in addBody, so a change means leaving the world; writeBodyPose
  // adds the body again at the end.
  const bool reflag = kinematicNow != e.kinematic || rb.useGravity != e.gravity;
  const bool comMoved = com != e.comOffset;
  // The differences above are taken before the new values are stored below, otherwise they would
  // be lost.
  if (e.inWorld && (regroup || reflag || (reshape && !fresh))) removeBody(e);
  e.comOffset = com;
  e.kinematic = kinematicNow;
  e.gravity = rb.useGravity;
  if (reshape) {
    rebuildCompound(e, wanted);
  } else {
    bool moved = comMoved;
    for (std::size_t i = 0; i < wanted.size() && !moved; ++i)
      moved = wanted[i].relPos != e.built[i].relPos || wanted[i].relRot != e.built[i].relRot;
    if (moved) {
      // When the centre of mass moves, even parts that stayed put shift against it, so all are
      // rewritten. Only the last update asks the compound to refresh its bounds.
      for (std::size_t i = 0; i < wanted.size(); ++i)
        e.compound->updateChildTransform(static_cast<int>(i), toBt(wanted[i].relPos - com, wanted[i].relRot),
                                         i + 1 == wanted.size());
      e.built = wanted;
    }
  }
  if (reshape || reflag || comMoved || rb.mass != e.mass) {
    e.mass = rb.mass;
    updateMassProps(e);
  }
  syncDamping(e, dt);
  writeBodyPose(e, pos, rot, com, comMoved, fresh);
}

// The solid colliders of a body as they stand now, relative to the body.
void PhysicsWorld::collectBodyParts(const BodyEntry& e, const Vec3& pos, const Quat& inv,
                                    std::vector<BodyChild>& wanted) {
  wanted.clear();
  for (CollisionShape* s : e.members) {
    if (!s->isActiveAndEnabled() || s->isTrigger) continue;
    SceneObject& so = s->object();
    BodyChild c;
    c.shape = s;
    c.parentAtBuild = so.parent();
    c.key = keyOf(*s, so.lossyScale());
    // Turned into the body's axes but kept in world units: a body at (5, 0, 0) without rotation
    // and a part at (6, 1, 0) give (1, 1, 0).
    c.relPos = inv * (so.position() + so.rotation() * Vec3::scale(s->center, so.lossyScale()) - pos);
    c.relRot = inv * so.rotation();
    c.friction = s->friction;
    c.bounciness = s->bounciness;
    wanted.push_back(c);
  }
}

void PhysicsWorld::syncDamping(BodyEntry& e, float dt) {
  const RigidBody& rb = *e.rb;
  if (rb.drag == e.drag && rb.angularDrag == e.angularDrag) return;
  e.drag = rb.drag;
  e.angularDrag = rb.angularDrag;
  // Bullet keeps (1 - d)^dt of the speed per step; drag keeps 1 / (1 + drag·dt).
  const float step = dt > 0 ? dt : 0.02f;
  // Solves the two formulas for d. Drag 1 at a step of 0.02 keeps 1 / 1.02 = 0.980 per step, and
  // 0.980 over 50 steps is about 0.37, so d is about 0.63. Negative drag counts as 0.
  auto damping = [&](float drag) { return 1.0f - std::pow(1.0f / (1.0f + std::fmax(0.0f, drag) * step), 1.0f / step); };
  e.body->setDamping(damping(rb.drag), damping(rb.angularDrag));
}

// The body goes where the scene put it, at the speed the scene gave it, and into the
// world if it is not there yet; wake and sleep requests are taken here.
void PhysicsWorld::writeBodyPose(BodyEntry& e, const Vec3& pos, const Quat& rot, const Vec3& com, bool comMoved,
                                 bool fresh) {
  RigidBody& rb = *e.rb;
  btRigidBody& b = *e.body;
  // Bodies that stand upright by design (people) never tip; the game still turns them.
  b.setAngularFactor(rb.freezeRotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
  // Bullet places a body by its centre of mass, the scene by its object, so the turned offset is
  // added here.
  const btTransform pose = toBt(pos + rot * com, rot);
  e.movedByHand = false;
  if (e.kinematic) {
    // Compared before the new pose is written, or the two would be equal every time.
    e.movedByHand = !(b.getWorldTransform() == pose);
    b.setWorldTransform(pose);
    // Bullet works out a kinematic body's speed from the gap between these two transforms. They
    // are made equal only on entry, so appearing somewhere is not read as a fast move, while later
    // moves still carry speed.
    if (!e.inWorld) b.setInterpolationWorldTransform(pose);
  } else if (!e.inWorld || pos != e.lastPos || rot != e.lastRot || comMoved) {
    // Put somewhere by hand (or just made): jump there, keeping the speed.
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    b.activate(true);
    e.lastPos = pos;
    e.lastRot = rot;
  }
  if (!e.kinematic) {
    // A fresh engine body starts at rest even if the remembered speed matches the scene's, so it
    // is written regardless.
    if (rb.velocity != e.lastVel || fresh) {
      b.setLinearVelocity(toBt(rb.velocity));
      b.activate(true);
      e.lastVel = rb.velocity;
    }
    if (rb.angularVelocity != e.lastAngVel || fresh) {
      b.setAngularVelocity(toBt(rb.angularVelocity));
      b.activate(true);
      e.lastAngVel = rb.angularVelocity;
    }
  }
  // Added only now, so the body enters with its final pose and its bounds start in the right
  // place. Sleep requests follow because addBody would wake the body again.
  if (!e.inWorld) addBody(e);
  if (rb.takeWakeRequest()) b.activate(true);
  // Coming after the wake request, sleep wins when both were made. The request is taken before the
  // kinematic test, so a kinematic body uses it up without effect.
  if (rb.takeSleepRequest() && !e.kinematic) {
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
  }
}

void PhysicsWorld::applyPending(BodyEntry& e, float dt) {
  // Pushes are taken even when the body turns out to be kinematic or outside the world, and are
  // then dropped.
  RigidBody::Pending p = e.rb->takePending();
  if (!p.any || !e.inWorld || e.kinematic) return;
  btRigidBody& b = *e.body;
  b.applyCentralForce(toBt(p.force));
  b.applyCentralImpulse(toBt(p.impulse));
  b.applyTorque(toBt(p.torque));
  b.applyTorqueImpulse(toBt(p.angularImpulse));
  if (p.angularAcceleration != Vec3{} || p.angularVelocityChange != Vec3{}) {
    // Mass-free turning pushes are scaled by the inertia about each axis.
    const btMatrix3x3& r = b.getWorldTransform().getBasis();
    const btVector3 invI = b.getInvInertiaDiagLocal();
    auto inertiaTimes = [&](const Vec3& v) {
      btVector3 local = r.transpose() * toBt(v);
      // Dividing by the inverse inertia multiplies by the inertia, which Bullet's own division
      // later cancels. With an inverse of 0.5, a wanted 3 becomes torque 6 and turns the body at
      // 3. A locked axis, with inverse 0, gets nothing.
      for (int i = 0; i < 3; ++i) local[i] = invI[i] > 0 ? local[i] / invI[i] : 0.0f;
      return r * local;
    };
    b.applyTorque(inertiaTimes(p.angularAcceleration));
    b.applyTorqueImpulse(inertiaTimes(p.angularVelocityChange));
  }
  b.activate(true);
}
