#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script/Script.h"
#include "app/script/ScriptInput.h"

class Scene;

// Plays a script against the running game, one call before each frame: the actions that
// are due go into the input queue (handled in that frame's input phase) or to the debug
// commands. A wait holds the actions after it. Anything that cannot be done ends the
// script with an error naming the action's line.
class ScriptRunner {
 public:
  ScriptRunner(Script script, ScriptInput& input);

  // Runs what is due at game time now (seconds since the run started).
  void update(double now, const Scene* scene);

  bool done() const { return next_ >= script_.actions.size() && followUps_.empty() && glides_.empty(); }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  const Script& script() const { return script_; }
  // Hears every debug command the script ran, when it ran (for a recording of the run).
  void onDebugCommand(std::function<void(const std::string&, const nlohmann::json&)> fn) { onDebug_ = std::move(fn); }

 private:
  struct FollowUp {  // the second half of a press or a tap, on the next frame
    std::string key;
    int finger = -1000;
  };
  struct Glide {  // a finger moving across the screen over some seconds
    int finger;
    Vec2 from, to;
    double start, end;
  };

  double dueTime(const ScriptAction& a) const;
  bool run(const ScriptAction& a, double now, const Scene* scene);  // false: not finished (a wait)
  bool runKey(const ScriptAction& a);
  bool runFinger(const ScriptAction& a, double now, const Scene* scene);
  bool runWait(const ScriptAction& a, double now);
  bool runDebug(const ScriptAction& a, double now);  // false: its command is not there yet
  bool placeOf(const ScriptAction& a, const Scene* scene, Vec2& out);
  void advanceGlides(double now);
  void fail(const ScriptAction& a, const std::string& why);

  Script script_;
  ScriptInput& input_;
  std::size_t next_ = 0;
  double lastRun_ = 0.0;     // when the previous action finished
  double waitStart_ = -1.0;  // when the current wait (or wait for a debug command) began
  std::vector<FollowUp> followUps_;
  std::vector<Glide> glides_;
  std::string error_;
  std::function<void(const std::string&, const nlohmann::json&)> onDebug_;
};
