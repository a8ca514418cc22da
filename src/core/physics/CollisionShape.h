#pragma once
#include <memory>

#include "core/math/Vec3.h"
#include "core/physics/TriangleMesh.h"
#include "core/scene/Component.h"

class RigidBody;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// What a trigger volume reports, so that it meets only what its owner reacts to: a
// walker's eyes look for people (bodies and movers), not the street around them.
enum TriggerSees : unsigned {
  SeesStill = 1,     // colliders without a body: ground, walls, kerbs
  SeesBodies = 2,    // simulated and kinematic bodies: cars, people, ragdoll bones
  SeesMovers = 4,    // character movers: the player, toughs
  SeesTriggers = 8,  // other trigger volumes
  SeesEverything = 15,
};

// A collider or trigger volume. Sizes are in the object's local units and follow its
// world scale. With a body on its object or above it, it is part of that body; without,
// it stands still in the world where its object is. Its component enabled flag switches
// it on and off; every field may change at run time. A still collider is looked at again
// only when it moves, is switched, or is told: after writing its fields directly, call
// refresh() (the setters below do).
class CollisionShape : public Component {
 public:
  ShapeKind kind = ShapeKind::Box;
  Vec3 center;                  // local offset of the shape's centre
  Vec3 size{1, 1, 1};           // box: full extents
  float radius = 0.5f;          // sphere and capsule
  float height = 2.0f;          // capsule: end to end, along `direction`
  int direction = 1;            // capsule axis: 0 x, 1 y, 2 z
  std::shared_ptr<const TriangleMesh> mesh;  // mesh: a moving body uses its convex hull
  bool isTrigger = false;       // reports overlaps, pushes nothing
  unsigned sees = SeesEverything;  // a trigger's TriggerSees; call refresh() after a change
  bool sensor = false;  // a trigger that only looks: other sensors never meet it (walkers' eyes)
  int layer = 0;                // 0..31, filtered by query masks
  float friction = 0.6f;
  float bounciness = 0.0f;

  CollisionShape& setBox(const Vec3& fullSize, const Vec3& offset = {});
  CollisionShape& setSphere(float r, const Vec3& offset = {});
  CollisionShape& setCapsule(float r, float h, int axis = 1, const Vec3& offset = {});
  CollisionShape& setMesh(std::shared_ptr<const TriangleMesh> m);
  CollisionShape& setTrigger(bool on);
  // Tells the physics world that fields were written; it takes them up before its next
  // step or query.
  void refresh();

  void onActivate() override { refresh(); }
  void onDeactivate() override { refresh(); }

  // The body this collider belongs to: on its own object or the nearest one above.
  RigidBody* attachedBody() const;
  Vec3 worldCenter() const;
};
