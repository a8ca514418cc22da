#pragma once
#include <SDL.h>

#include <map>
#include <utility>

#include "core/Service.h"
#include "core/math/Vec2.h"

// Turns SDL's keyboard, mouse, touch and game-controller events into the input queue
// (Input's inject calls), the same path tests and scripted runs use. The mouse is the
// finger Input::mouseId; touch fingers get small ids from 0 while they are down.
class SdlInputService : public Service {
 public:
  SdlInputService();
  ~SdlInputService() override;
  const char* name() const override { return "sdl-input"; }

 private:
  void onEvent(const SDL_Event& e);
  void onFinger(const SDL_TouchFingerEvent& f, Uint32 type);
  void openController(int deviceIndex);
  void closeController(SDL_JoystickID id);
  static Vec2 windowToScreen(Uint32 windowId, int x, int y);

  int handlerId_ = 0;
  bool controllersReady_ = false;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};
