/*
 * Writes the shape's fields and reports each change to the physics world through refresh(). The
 * setters return the shape itself, so calls can be chained, with one report per setter.
 */
#include "core/physics/CollisionShape.h"

#include "core/physics/Physics.h"
#include "core/physics/RigidBody.h"
#include "core/scene/SceneObject.h"

// Writes only what a box uses; radius, height and mesh keep their earlier values.
CollisionShape& CollisionShape::setBox(const Vec3& fullSize, const Vec3& offset) {
  kind = ShapeKind::Box;
  size = fullSize;
  center = offset;
  refresh();
  return *this;
}

CollisionShape& CollisionShape::setSphere(float r, const Vec3& offset) {
  kind = ShapeKind::Sphere;
  radius = r;
  center = offset;
  refresh();
  return *this;
}

CollisionShape& CollisionShape::setCapsule(float r, float h, int axis, const Vec3& offset) {
  kind = ShapeKind::Capsule;
  radius = r;
  height = h;
  direction = axis;
  center = offset;
  refresh();
  return *this;
}

// Unlike the other shape setters this leaves center alone, so an offset from an earlier call still
// applies to the mesh.
CollisionShape& CollisionShape::setMesh(std::shared_ptr<const TriangleMesh> m) {
  kind = ShapeKind::Mesh;
  mesh = std::move(m);
  refresh();
  return *this;
}

CollisionShape& CollisionShape::setTrigger(bool on) {
  isTrigger = on;
  refresh();
  return *this;
}

void CollisionShape::refresh() { Physics::colliderChanged(*this); }

// Looked up on every call and not cached, so the answer follows changes in the object hierarchy.
RigidBody* CollisionShape::attachedBody() const { return object().getInParent<RigidBody>(); }

Vec3 CollisionShape::worldCenter() const { return object().transformPoint(center); }
