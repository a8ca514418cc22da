#pragma once

// What the game may ask of the program around it.
class Application {
 public:
  static void quit() { quitRequested_ = true; }
  static bool quitRequested() { return quitRequested_; }
  static void clearQuit() { quitRequested_ = false; }
  static bool headless() { return headless_; }
  static void setHeadless(bool h) { headless_ = h; }

 private:
  static inline bool quitRequested_ = false;
  static inline bool headless_ = true;
};
