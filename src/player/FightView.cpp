/*
 * Moves the rigs' orbits between their resting shape and a fight shape, according to whether the
 * player has an opponent. onStart() must save the resting orbits before apply() first overwrites
 * them.
 */
#include "player/FightView.h"

#include <algorithm>

#include "core/ReportProbes.h"
#include "core/camera/OrbitCamera.h"
#include "core/time/Time.h"
#include "player/InputManager.h"
#include "player/Player.h"

void FightView::onStart() {
  for (std::size_t i = 0; i < rigs.size(); ++i)
    if (rigs[i]) rest_[i] = rigs[i]->orbits;
  const Ref<FightView> self(this);
  ReportProbes::add(*this, "camera.fightView", [self] { return self ? nlohmann::json(self->blend_) : nlohmann::json(nullptr); });
}

void FightView::onDestroy() { ReportProbes::remove(*this, "camera.fightView"); }

void FightView::onFrame() {
  const Player* player = InputManager::player.get();
  const bool fighting = player && player->fightOpponent();
  // An ease of 0 or less makes the whole change in one frame.
  const float step = ease > 0.0f ? Time::deltaTime() / ease : 1.0f;
  const float next = std::clamp(blend_ + (fighting ? step : -step), 0.0f, 1.0f);
  if (next == blend_) return;  // nothing to write between fights
  blend_ = next;
  apply();
}

void FightView::apply() {
  // Eased, so the view starts and stops moving gently.
  const float t = blend_ * blend_ * (3.0f - 2.0f * blend_);
  // A blend of 0.25 gives t = 0.156, so a rise of 1.6 lifts the orbits 0.25 m.
  for (std::size_t i = 0; i < rigs.size(); ++i) {
    if (!rigs[i]) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      // Built from rest_, so offsets don't pile up over frames.
      rigs[i]->orbits[k].height = rest_[i][k].height + rise * t;
      rigs[i]->orbits[k].radius = rest_[i][k].radius + standBack * t;
    }
  }
}
