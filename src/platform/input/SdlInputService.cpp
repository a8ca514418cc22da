/*
 * Translates SDL events into calls on Input, through a handler registered with EventPump for as
 * long as the service lives. onEvent() sorts events by type and hands touches and pads being
 * plugged or unplugged to helpers. Two maps carry state between events: fingers_ keeps a touch's
 * small id from down to up, and controllers_ owns the open pads by instance id. Pointer positions
 * are passed on in Screen pixels with y growing upwards.
 */
#include "platform/input/SdlInputService.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "core/Screen.h"
#include "core/input/Input.h"
#include "platform/window/EventPump.h"

namespace {

std::string keyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  // The cast matters because key names may hold UTF-8 bytes, and std::tolower is undefined for
  // negative values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Finds the lowest id not in use: with 0 and 2 held, the next finger gets 1.
int freeFingerId(const std::map<std::pair<SDL_TouchID, SDL_FingerID>, int>& used) {
  for (int id = 0;; ++id)
    if (std::none_of(used.begin(), used.end(), [id](const auto& kv) { return kv.second == id; })) return id;
}

}  // namespace

SdlInputService::SdlInputService() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    controllersReady_ = true;
  else
    std::fprintf(stderr, "boulevard: game pads are unavailable: %s\n", SDL_GetError());
  handlerId_ = EventPump::addHandler([this](const SDL_Event& e) { onEvent(e); });
}

SdlInputService::~SdlInputService() {
  // The handler captures this, so it goes before anything it uses is torn down.
  EventPump::removeHandler(handlerId_);
  for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
  controllers_.clear();
  // SDL counts the users of a subsystem, so only a successful start is matched by a quit.
  if (controllersReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Mouse events use window units, which can differ from Screen pixels. With an 800x600 window and a
// 1600x1200 Screen, (200, 150) becomes (400, 900): doubled, then y flipped. An unknown window is
// taken to have the Screen's size.
Vec2 SdlInputService::windowToScreen(Uint32 windowId, int x, int y) {
  int w = Screen::width, h = Screen::height;
  if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
  float sx = w > 0 ? static_cast<float>(Screen::width) / static_cast<float>(w) : 1.0f;
  float sy = h > 0 ? static_cast<float>(Screen::height) / static_cast<float>(h) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(Screen::height) - static_cast<float>(y) * sy};
}

void SdlInputService::onEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is dropped, so a held key counts as one press.
      if (!e.key.repeat) Input::injectKey(keyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as mouse events; the finger events carry them already.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        Input::injectPointerDown(Input::mouseId, windowToScreen(e.button.windowID, e.button.x, e.button.y));
      else
        Input::injectPointerUp(Input::mouseId, windowToScreen(e.button.windowID, e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      // Moves count only while the left button is down; hovering sends nothing.
      if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
        Input::injectPointerMove(Input::mouseId, windowToScreen(e.motion.windowID, e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      onFinger(e.tfinger, e.type);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // SDL puts a device index in this field when a pad is added, but an instance id when it is
      // removed, so the two helpers take different numbers.
      openController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      closeController(e.cdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION:
      // SDL's range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
      Input::injectGamepadAxis(e.caxis.axis, std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f));
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Input::injectGamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Releases that happen while another window has focus may not arrive here, so everything
        // held is let go now. With the finger map emptied too, late events from those touches are
        // ignored.
        Input::injectReleaseAll();
        fingers_.clear();
      }
      break;
    default:
      break;
  }
}

void SdlInputService::onFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
  // Finger positions are fractions of the window, from its top left.
  Vec2 at{f.x * static_cast<float>(Screen::width), (1.0f - f.y) * static_cast<float>(Screen::height)};
  auto key = std::make_pair(f.touchId, f.fingerId);
  if (type == SDL_FINGERDOWN) {
    // A second down for a finger already held keeps its id rather than taking a new one.
    int id = fingers_.count(key) ? fingers_[key] : freeFingerId(fingers_);
    fingers_[key] = id;
    Input::injectPointerDown(id, at);
    return;
  }
  auto it = fingers_.find(key);
  if (it == fingers_.end()) return;
  if (type == SDL_FINGERMOTION) {
    Input::injectPointerMove(it->second, at);
  } else {
    Input::injectPointerUp(it->second, at);
    fingers_.erase(it);
  }
}

void SdlInputService::openController(int deviceIndex) {
  if (!controllersReady_ || !SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    std::fprintf(stderr, "boulevard: cannot open game pad %d: %s\n", deviceIndex, SDL_GetError());
    return;
  }
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (controllers_.count(id)) {
    SDL_GameControllerClose(pad);  // already open: SDL_GameControllerOpen counted another reference
    return;
  }
  controllers_[id] = pad;
}

// An id without an entry, such as a pad that could not be opened, is ignored.
void SdlInputService::closeController(SDL_JoystickID id) {
  auto it = controllers_.find(id);
  if (it == controllers_.end()) return;
  SDL_GameControllerClose(it->second);
  controllers_.erase(it);
  // A pad pulled out mid-turn must not leave its sticks deflected or its buttons held.
  for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) Input::injectGamepadAxis(axis, 0.0f);
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) Input::injectGamepadButton(button, false);
}
