#pragma once
#include "core/SceneManager.h"
#include "core/scene/Component.h"

// Until the intro notices are built: the intro shows its title for a moment, then opens
// the main menu by its name, as the real intro does.
class IntroStandIn : public Component {
 public:
  float seconds = 2.0f;  // game seconds on screen

  void onStart() override {
    invoke("OpenMenu", seconds, [] { SceneManager::loadScene("Start"); });
  }
};
