#include "world/resetPosition.h"

#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "world/PropsProbes.h"

namespace {
constexpr float SnapBack = 40.0f;  // m
constexpr float Moved = 0.05f;     // m off its place that count as moved
constexpr float Turned = 2.0f;     // degrees off its rest rotation that count as moved
}  // namespace

void resetPosition::onCreate() { PropsProbes::registerOnce(); }

void resetPosition::onStart() {
  if (!atv) {
    RealPosition = object().localPosition();
    RealRotation = object().localRotation();
  }
  atv = true;
  CamPosition = scene().mainCamera();
}

void resetPosition::onFrame() {
  distance = (object().position() - CamPosition->position()).magnitude();
  // One at its place, or settled a hair below it, is left alone, so its body can sleep.
  if (distance > SnapBack && atv && (away() || Quat::angle(object().localRotation(), RealRotation) > Turned)) {
    object().setLocalPosition(RealPosition);
    object().setLocalRotation(RealRotation);
    if (RigidBody* body = object().get<RigidBody>()) body->velocity = body->angularVelocity = Vec3::zero();
  }
  const bool isAway = away();
  if (isAway != counted_) moved_ += isAway ? 1 : -1;
  counted_ = isAway;
}

bool resetPosition::away() const { return (object().localPosition() - RealPosition).magnitude() > Moved; }

void resetPosition::onDestroy() {
  if (counted_) --moved_;
  counted_ = false;
}
