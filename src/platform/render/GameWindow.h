#pragma once
#include <memory>
#include <string>

// The game's window with its OpenGL 3.3 core context (SDL2 + libepoxy). With no display
// it uses SDL's offscreen driver, which still gives a real GL context.
class GameWindow {
 public:
  struct Config {
    int width = 1280, height = 720;  // pixels
    bool fullscreen = false;
    bool hidden = false;             // tests and benchmarks draw without showing a window
    std::string title = "Boulevard";
  };

  // Null, with the reason in `error`, when no window or context can be made.
  static std::unique_ptr<GameWindow> open(const Config& config, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Picks the offscreen video driver when there is no display and none was chosen.
  static void preferOffscreenWithoutDisplay();

  // Keeps the video system and the GL driver loaded until the process ends (open does
  // it): windows come and go, the driver is loaded once and its memory stays reachable.
  static void keepVideoLoaded();

  void swap();
  // Drawable size in pixels, read fresh (the window is resizable).
  int width() const;
  int height() const;
  // Seconds from a monotonic clock, and a sleep, for the frame-rate cap.
  static double now();
  static void sleep(double seconds);

 private:
  struct Impl;
  explicit GameWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
