#pragma once
#include <atomic>
#include <csignal>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math/Vec2.h"

struct InputEvent;

// --record: writes what the player gave the game — keys, fingers and the mouse with their
// screen points, game-pad sticks and buttons, the window's size, and the debug commands a
// script ran — as a script that --script plays back through the same input queue. The
// loop hands it the queue just before each frame, after the window, the script and the
// autopilot have put their events in, so each action's `at` is the game time of the frame
// that handles it, and the real seconds the frame is about to step, which a playback
// steps again (its "frameTimes"), so a run made at an uneven frame rate replays exactly. The file is written atomically at the end; on a crash signal a copy of
// what was recorded so far is written with plain system calls (unless the crash hit
// while the recording itself was being extended); Ctrl-C or a termination request ends
// the run normally (StopSignals), so the file is complete.
class InputRecorder {
 public:
  // The script's "name" and "comment" (how to play it back); its "settings" are the
  // stored settings when the first frame is captured.
  InputRecorder(std::string path, std::string name, std::string comment);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // The events waiting for the frame that starts at game time now, the screen size, and
  // the real seconds that frame steps.
  void capture(const std::vector<InputEvent>& queued, double now, int screenWidth, int screenHeight, float frameTime);
  void debugCommand(const std::string& command, const nlohmann::json& args, double now);

  // Writes the script, ending with a quit at the last frame's time so a playback runs as
  // many frames. Empty on success, else why not.
  std::string finish();

  // The recorded script's text so far (what finish writes).
  std::string text() const;

 private:
  void add(const nlohmann::ordered_json& action);
  void addEvent(const InputEvent& e, double now);
  void addReleaseAll(double now);
  void setQuitLine(double now);
  void addFrameTime(float seconds);
  void writeHead();
  void installSignals();
  static void onCrash(int sig);
  void writeCrashCopy() const;

  std::string path_;
  std::string crashTarget_, crashTemporary_;
  std::string name_, comment_;
  std::string head_;  // written at the first capture
  std::string body_;  // one action a line, each ending ",\n"
  char quitLine_[96] = {};
  std::string frameTimes_;  // the list's entries so far
  long frameCount_ = 0;
  std::set<std::string> held_;
  std::map<int, Vec2> fingers_;
  int width_ = 0, height_ = 0;
  volatile std::sig_atomic_t busy_ = 0;  // body_ may be moving in memory

  static inline InputRecorder* active_ = nullptr;
  static inline std::atomic<int> crashing_{0};  // lock-free, so safe in a signal handler
};
