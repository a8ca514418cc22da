#include "menus/Aviso.h"

#include "core/SceneManager.h"
#include "core/time/Time.h"
#include "core/ui/UiText.h"

namespace {
constexpr float FadeInRate = 0.7f;   // alpha per second
constexpr float FadeOutRate = 1.2f;  // alpha per second
}  // namespace

Ref<UiText> Aviso::current() const { return texts.at(static_cast<std::size_t>(value)); }

void Aviso::onStart() {
  cor = Rgba{1, 1, 1, 0};
  startTask(fadeIn(current()));
}

void Aviso::onFrame() {
  if (atvTime) time += Time::deltaTime();
  if (time > daley) {
    startTask(fadeOut(current()));
    atvTime = false;
    time = 0.0f;
  }
}

// The alpha is left where the last step put it (a little over 1 or under 0): the next
// fade starts from there.
TimedTask Aviso::fadeIn(Ref<UiText> text) {
  while (cor.a < 1.0f) {
    cor.a += FadeInRate * Time::deltaTime();
    text->color = cor;
    co_await nextFrame();
  }
  atvTime = true;
  co_await nextFrame();
}

TimedTask Aviso::fadeOut(Ref<UiText> text) {
  while (cor.a > 0.0f) {
    cor.a -= FadeOutRate * Time::deltaTime();
    text->color = cor;
    co_await nextFrame();
  }
  ++value;
  if (value < static_cast<int>(texts.size()))
    startTask(fadeIn(current()));
  else
    SceneManager::loadScene("Start");
  co_await nextFrame();
}
