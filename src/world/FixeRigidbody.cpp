/*
 * Answers a touch by switching off contact between the two shapes that met, judging the other
 * object by its tag.
 */
#include "world/FixeRigidbody.h"

#include "core/physics/Collision.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/scene/SceneObject.h"

void FixeRigidbody::onCollision(const Collision& collision) {
  if (!collision.other || !collision.otherShape) return;
  const std::string& tag = collision.other->tag();
  if (tag != "Body" && tag != "corpse") return;
  // The exemption covers just this pair of shapes, so another collider on the same person is
  // exempted when it touches in turn.
  if (CollisionShape* own = object().get<CollisionShape>()) Physics::ignoreCollision(*own, *collision.otherShape);
}
