/*
 * Chooses what to watch and measures its angles in onFrame, then turns the head in onLateFrame.
 * Both ways of turning ease the same point, ponto_fixo_, so a change of target swings the gaze
 * over instead of snapping it.
 */
#include "pedestrians/FixOlhar.h"

#include <cmath>

#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/IA.h"

namespace {

float component(const Vec3& euler, FixOlhar::type t) {
  return t == FixOlhar::type::X ? euler.x : t == FixOlhar::type::Y ? euler.y : euler.z;
}

}  // namespace

float FixOlhar::AngleDiference(const SceneObject& olhar, const SceneObject& target, type _type) const {
  if (!ok) return 0.0f;
  const Vec3 to = target.position() - olhar.position();
  if (to.sqrMagnitude() < Mathf::Epsilon) return 0.0f;
  float a = component(Quat::lookRotation(to, Vec3::up()).eulerAngles(), _type) - component(olhar.eulerAngles(), _type);
  // Wraps the difference into -180 to 180: a bearing of 350 against a heading of 10 gives 340,
  // then -20.
  a = a - std::floor(a / 360.0f) * 360.0f;
  a = Mathf::clamp(a, 0.0f, 360.0f);
  return a > 180.0f ? a - 360.0f : a;
}

Vec3 FixOlhar::ahead() const {
  const SceneObject& d = dad->object();
  return d.position() + d.forward() * 2.0f + d.up() * 1.5f;
}

void FixOlhar::onStart() { ponto_fixo_ = ahead(); }

void FixOlhar::onDeactivate() { ok = false; }

void FixOlhar::onFrame() {
  if (dad->MyEnemy) alvo = dad->MyEnemy;
  velo_ = dad->Myemotion == IA::emotion::attack ? 0.7f : 0.2f;
  if (alvo) {
    if (ok) {
      angleY_ = AngleDiference(*lol, *alvo, type::Y);
      angleX_ = AngleDiference(*lol, *alvo, type::X);
    }
    if (alvo.get() == &dad->object()) alvo = nullptr;
  }
  // Set last, so a new target's angles are first measured on the next frame.
  ok = static_cast<bool>(alvo);
}

void FixOlhar::onLateFrame() {
  if (dad->life <= 0.0f) return;  // the ragdoll owns the head
  if (alvo) {
    distance_ = Vec3::distance(object().position(), alvo->position());
    const bool stunned = dad->time_damage > 0.0f;
    // The point drifts back ahead during the stun while the animation keeps the head, so the gaze
    // resumes from near the front.
    if (stunned) ponto_fixo_ = Vec3::lerp(ponto_fixo_, ahead(), 0.1f);
    if (dad->Myemotion == IA::emotion::fear || stunned || dad->atv_Alert) return;
    const float side = std::fabs(angleY_);
    // An angle of exactly 0 is also what AngleDiference returns when it cannot measure, so it does
    // not count as in view.
    if (side > 0.0f && side < 60.0f && angleX_ > -12.0f && angleX_ < 15.0f && distance_ < 10.0f) {
      Fix_olhar();
      return;
    }
  }
  Olhar_forward();
}

void FixOlhar::Fix_olhar() {
  ponto_fixo_ = Vec3::lerp(ponto_fixo_, alvo->position() + alvo->up() * 1.4f, Mathf::clamp01(velo_));
  if (!dad->atv_Alert) object().lookAt(ponto_fixo_);
}

void FixOlhar::Olhar_forward() {
  ponto_fixo_ = Vec3::lerp(ponto_fixo_, ahead(), Mathf::clamp01(velo_ * 0.5f));
  if (dad->Myemotion != IA::emotion::fear) object().lookAt(ponto_fixo_);
}
