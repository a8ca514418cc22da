#pragma once
#include <memory>
#include <string>

#include "core/Screen.h"
#include "platform/render/GameWindow.h"

// A hidden window with a real GL context (SDL's offscreen driver where there is no
// screen), sized as the screen for the time it is open.
class OffscreenWindow {
 public:
  ~OffscreenWindow() { close(); }

  bool open(int width, int height, std::string& error) {
    GameWindow::Config cfg;
    cfg.width = width;
    cfg.height = height;
    cfg.hidden = true;
    window_ = GameWindow::open(cfg, error);
    if (!window_) return false;
    savedWidth_ = Screen::width, savedHeight_ = Screen::height;
    Screen::width = width, Screen::height = height;
    return true;
  }
  // Close after the renderer has let go of its GL objects.
  void close() {
    if (!window_) return;
    window_.reset();
    Screen::width = savedWidth_, Screen::height = savedHeight_;
  }
  bool isOpen() const { return window_ != nullptr; }

 private:
  std::unique_ptr<GameWindow> window_;
  int savedWidth_ = 0, savedHeight_ = 0;
};
