#include "player/SystemBlood.h"

#include <cmath>

#include "core/time/Time.h"
#include "core/ui/UiImage.h"

void SystemBlood::onStart() {
  color_ = img->color;
  color_.a = 0.0f;
}

// The alpha written is last frame's: the picture trails the fade by one frame.
void SystemBlood::onFrame() {
  img->color = color_;
  color_.a = opacity_;
  if (opacity_ > 0.0f) opacity_ = std::fmax(0.0f, opacity_ - 0.5f * Time::deltaTime());
}

void SystemBlood::Ok() { opacity_ = 1.0f; }

bool SystemBlood::callOperation(std::string_view name) {
  if (name != "Ok") return false;
  Ok();
  return true;
}
