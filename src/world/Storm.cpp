/*
 * Plays lightning by driving the alpha of one overlay image. Each frame shows the colour, fades it
 * and counts toward the next strike; a strike sets the picture and full alpha, and delayed calls
 * raise the alpha again.
 */
#include "world/Storm.h"

#include <algorithm>

#include "core/time/Random.h"
#include "core/time/Time.h"
#include "core/ui/UiImage.h"

void Storm::onStart() {
  color_ = Rgba{1, 1, 1, 0};
  _time_ = static_cast<float>(Random::range(0, 3));
}

void Storm::onFrame() {
  // Shown before the fade, so a strike's full alpha reaches the overlay undimmed on the next
  // frame.
  img->color = color_;
  if (color_.a > 0) color_.a = std::max(0.0f, color_.a - Time::deltaTime());
  _time_ += Time::deltaTime();
  if (_time_ > 5.0f) Thunder();
}

void Storm::Thunder() {
  // The head start shortens the wait: from 3 about two seconds remain to the 5 second mark, from 0
  // all five.
  _time_ = static_cast<float>(Random::range(0, 3));
  if (data.empty()) return;  // nothing to show: the strike ends before the flash
  const int picture = Random::range(0, static_cast<int>(data.size()) - 1);
  img->sprite = UiSprite::Image;
  img->texture = data[static_cast<std::size_t>(picture)]->id();
  color_.a = 1.0f;
  invoke("Secund", 0.2f, [this] { Secund(); });
  value_ = 0;
}

void Storm::Secund() {
  color_.a = 0.7f;
  ++value_;
  // Counts 1 and 2 queue another, 3 stops: flashes at about 0.2, 0.4 and 0.6 s after the strike.
  if (value_ <= 2) invoke("Secund", 0.2f, [this] { Secund(); });
}

bool Storm::callOperation(std::string_view name) {
  if (name == "Test") {
    Test();
    return true;
  }
  if (name == "Secund") {
    Secund();
    return true;
  }
  return false;
}
