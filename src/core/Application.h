#pragma once
#include <csignal>

// What the game may ask of the program around it.
class Application {
 public:
  static void quit() { quitRequested_ = true; }
  static bool quitRequested() { return quitRequested_ || stopSignal_ != 0; }
  static void clearQuit() { quitRequested_ = false; }
  // A stop asked from outside the game (an interrupt, a termination request): the run ends
  // as on a quit. Safe to call from a signal handler.
  static void stopBy(int signal) { stopSignal_ = signal; }
  static int stopSignal() { return stopSignal_; }
  static bool headless() { return headless_; }
  static void setHeadless(bool h) { headless_ = h; }

 private:
  static inline bool quitRequested_ = false;
  static inline volatile std::sig_atomic_t stopSignal_ = 0;
  static inline bool headless_ = true;
};
