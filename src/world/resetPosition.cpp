#include "world/resetPosition.h"

#include <cmath>

#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "world/PropsProbes.h"

namespace {
constexpr float SnapBack = 40.0f;  // m
constexpr float Moved = 0.05f;     // m off its place that count as moved
// Turned 2 degrees or more off its rest rotation counts as moved: the rotations' dot
// product, the cosine of half that, saves an arc cosine per prop and frame.
constexpr float Upright = 0.99985f;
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
  if (distance > SnapBack && atv && (away() || std::fabs(Quat::dot(object().localRotation(), RealRotation)) < Upright)) {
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
