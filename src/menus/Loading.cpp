/*
 * Fades a loading overlay and loads a scene behind it. LoadScene raises atv, which turns the fade
 * upwards, and books StartLoadScene for two seconds later, which starts loadTask to poll the load
 * once a frame. The working colours carry the fade; onFrame copies them to the images before
 * advancing them.
 */
#include "menus/Loading.h"

#include <algorithm>

#include "core/SceneManager.h"
#include "core/math/Mathf.h"
#include "core/time/Time.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiText.h"

void Loading::onStart() {
  corBackground = background->color;
  corBar = bar->color;
  corBarBackGround = barbackground->color;
  corImg = img->color;
  atv = false;
}

void Loading::onFrame() {
  background->color = corBackground;
  bar->color = corBar;
  barbackground->color = corBarBackGround;
  img->color = corImg;
  if (label) label->color.a = corBar.a;
  fadeOverlay(Time::deltaTime());
}

// Fades in at 1 per second but out at half that, so a full fade takes one second in and two out.
// corImg is left out because loadTask moves it.
void Loading::fadeOverlay(float dt) {
  for (Rgba* c : {&corBackground, &corBar, &corBarBackGround}) {
    if (atv)
      c->a = std::min(c->a + dt, 1.0f);
    else
      c->a = std::max(c->a - 0.5f * dt, 0.0f);
  }
}

void Loading::LoadScene(int id) {
  // A second request would replace value and book another load.
  if (atv) return;
  value = id;
  invoke("StartLoadScene", 2.0f);
  atv = true;
}

void Loading::StartLoadScene() { startTask(loadTask()); }

TimedTask Loading::loadTask() {
  load_ = SceneManager::loadSceneAsync(value);
  while (true) {
    float dt = Time::deltaTime();
    if (load_->isDone) {
      corImg.a = std::max(corImg.a - 10.0f * dt, 0.0f);
      co_await nextFrame();
      co_return;
    }
    corImg.a = std::min(corImg.a + 10.0f * dt, 1.0f);
    // Progress counts as full at 0.9: 0.45 fills half the bar, and anything above 0.9 is clamped
    // to a full one.
    bar->fillAmount = Mathf::clamp01(load_->progress / 0.9f);
    co_await nextFrame();
  }
}

bool Loading::callOperation(std::string_view name) {
  if (name == "StartLoadScene") {
    StartLoadScene();
    return true;
  }
  return false;
}
