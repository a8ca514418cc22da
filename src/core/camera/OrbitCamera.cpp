/*
 * Turns two axis values into a pose on a surface around the follow target, and can work back from
 * a pose to axis values when a view is taken over. updateRig() applies input, eases the rig's
 * object toward its orbit and aims it, then repeats the move on the drawn poses of the targets.
 * Everything that moves the rig needs a follow target; without one the rig stays put.
 */
#include "core/camera/OrbitCamera.h"

#include <cmath>

#include "core/math/Geometry.h"
#include "core/math/Mathf.h"
#include "core/scene/DrawnPoses.h"
#include "core/scene/SceneObject.h"

OrbitSpec OrbitCamera::orbitAt(float y) const {
  y = Mathf::clamp01(y);
  const OrbitSpec& top = orbits[0];
  const OrbitSpec& middle = orbits[1];
  const OrbitSpec& bottom = orbits[2];
  // Each half of the y range spans one pair of orbits. With the default orbits, y 0.25 gives t
  // 0.5, so height 1.45 and radius 2.15.
  if (y <= 0.5f) {
    float t = y * 2.0f;
    return {Mathf::lerp(bottom.height, middle.height, t), Mathf::lerp(bottom.radius, middle.radius, t)};
  }
  float t = (y - 0.5f) * 2.0f;
  return {Mathf::lerp(middle.height, top.height, t), Mathf::lerp(middle.radius, top.radius, t)};
}

float OrbitCamera::followYaw() const { return follow ? follow->eulerAngles().y : 0.0f; }

float OrbitCamera::heading() const { return headingAt(followYaw()); }

float OrbitCamera::headingAt(float targetYaw) const {
  return binding == Binding::LockToTarget ? Mathf::wrap180(targetYaw + xAxis.value) : xAxis.value;
}

Vec3 OrbitCamera::desiredPosition() const {
  const OrbitSpec o = orbitAt(yAxis.value);
  // The negative radius puts the rig behind its heading, so it faces the target. Needs `follow`,
  // which callers here test first.
  return follow->position() + Quat::euler(0.0f, heading(), 0.0f) * Vec3{0.0f, o.height, -o.radius};
}

Quat OrbitCamera::aim(const Vec3& from) const {
  Vec3 target = lookAt ? lookAt->position() : from + Quat::euler(0.0f, heading(), 0.0f) * Vec3::forward();
  Vec3 d = target - from;
  // With the two points almost on top of each other there is no direction to look in, so the
  // present rotation stays.
  return d.sqrMagnitude() > 1e-8f ? Quat::lookRotation(d) : object().rotation();
}

void OrbitCamera::inheritView(const Vec3& position, const Quat& rotation) {
  if (!follow) return;
  if (takeOverBehind) {
    xAxis.value = binding == Binding::LockToTarget ? 0.0f : followYaw();
    yAxis.value = 0.5f;
    // The object stays at the old view while the axes already point behind the target; damping
    // then makes the glide, and at damping 0 the next update jumps there.
    object().setPositionAndRotation(position, rotation);
    return;
  }
  const Vec3 f = follow->position();
  Vec3 flat{position.x - f.x, 0.0f, position.z - f.z};
  // Straight above or below the target there is no heading to read, so the x axis keeps its value.
  if (flat.sqrMagnitude() > 1e-6f) {
    // The rig stands opposite the direction it faces the target from.
    float worldHeading = Mathf::wrap180(headingOf(flat) + 180.0f);
    xAxis.value = binding == Binding::LockToTarget ? Mathf::wrap180(worldHeading - followYaw()) : worldHeading;
  }
  const float dy = position.y - f.y;
  const float hb = orbits[2].height, hm = orbits[1].height, ht = orbits[0].height;
  // The inverse of orbitAt() for height: with the default orbits, 1.45 m above the target gives y
  // 0.25. Equal heights would leave no range to divide by, so they give the middle.
  if (dy <= hm)
    yAxis.value = hm == hb ? 0.5f : 0.5f * Mathf::inverseLerp(hb, hm, dy);
  else
    yAxis.value = ht == hm ? 0.5f : 0.5f + 0.5f * Mathf::inverseLerp(hm, ht, dy);
  object().setPositionAndRotation(position, rotation);
}

void OrbitCamera::keepSide() {
  if (binding != Binding::SimpleFollow) return;
  const Vec3 f = follow->position(), p = object().position();
  Vec3 flat{p.x - f.x, 0.0f, p.z - f.z};
  if (flat.sqrMagnitude() > 1e-6f) xAxis.value = Mathf::wrap180(headingOf(flat) + 180.0f);
}

void OrbitCamera::snapToOrbit() {
  if (!follow) return;
  keepSide();
  const Vec3 p = desiredPosition();
  object().setPositionAndRotation(p, aim(p));
}

void OrbitCamera::updateRig(float dt) {
  if (!follow) return;
  drawnFrom_ = object().position();
  // Runs before the input is added, so that in simple follow the input turns the rig from the side
  // it stands on now.
  keepSide();
  xAxis.value = Mathf::wrap180(xAxis.value + (xAxis.invert ? -1.0f : 1.0f) * xAxis.input * xAxis.speed * dt);
  yAxis.value = Mathf::clamp01(yAxis.value + (yAxis.invert ? -1.0f : 1.0f) * yAxis.input * yAxis.speed * dt);

  const Vec3 desired = desiredPosition();
  Vec3 p = desired;
  if (damping > 0.0f) {
    // About 99 % of the gap closes in `damping` seconds, whatever the frame rate.
    float k = 1.0f - std::exp(-4.6f * dt / damping);
    // At dt equal to half of `damping`, k is about 0.9. Two such steps leave 0.1 × 0.1 of the gap,
    // the same 1 % as one full step.
    p = Vec3::lerpUnclamped(object().position(), desired, k);
  }
  object().setPositionAndRotation(p, aim(p));
  updateDrawn(damping > 0.0f ? 1.0f - std::exp(-4.6f * dt / damping) : 1.0f);
}

// The same rig once more, on where its targets are drawn; it picks up the game's rig
// wherever something else put that (a view taken over, a snap to the orbit).
void OrbitCamera::updateDrawn(float k) {
  // A mismatch means the object was moved between updates, so the drawn position restarts from the
  // object instead of easing across the jump.
  if (!drawnKnown_ || placedAt_ != drawnFrom_) drawnPosition_ = drawnFrom_;
  const float yaw = DrawnPoses::rotation(*follow).eulerAngles().y;
  const Quat turn = Quat::euler(0.0f, headingAt(yaw), 0.0f);
  const OrbitSpec o = orbitAt(yAxis.value);
  const Vec3 desired = DrawnPoses::position(*follow) + turn * Vec3{0.0f, o.height, -o.radius};
  drawnPosition_ = Vec3::lerpUnclamped(drawnPosition_, desired, k);
  const Vec3 target = lookAt ? DrawnPoses::position(*lookAt) : drawnPosition_ + turn * Vec3::forward();
  const Vec3 d = target - drawnPosition_;
  drawnRotation_ = d.sqrMagnitude() > 1e-8f ? Quat::lookRotation(d) : object().rotation();
  placedAt_ = object().position();
  drawnKnown_ = true;
}

// Stamps only grow, so the latest activation has the highest. Activating the same rig again also
// changes its stamp, which the camera service treats as a new takeover.
void OrbitCamera::onActivate() { liveStamp_ = nextStamp_++; }
