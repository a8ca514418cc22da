#pragma once
#include "core/input/Input.h"
#include "core/scene/Component.h"
#include "menus/Loading.h"

// Until the main menu is built: its play button (or Return, or Space) loads the city
// through the loading overlay.
class MenuStandIn : public Component {
 public:
  static constexpr int CityScene = 2;
  Ref<Loading> loading;

  void play() { loading->LoadScene(CityScene); }
  void onFrame() override {
    if (Input::getKeyDown("return") || Input::getKeyDown("space")) play();
  }
};
