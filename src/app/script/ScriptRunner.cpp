/*
 * Plays a script's actions in order against game time, one update per frame. Each update first
 * finishes what earlier frames began (keys and fingers to let go, then gliding fingers), then runs
 * actions until one is early, still waiting or has failed. run returns false only when its action
 * must be tried again next frame; a failure sets the error and returns true, and the loop stops on
 * the error.
 */
#include "app/script/ScriptRunner.h"

#include <algorithm>
#include <cstdio>

#include "core/Application.h"
#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/Screen.h"

namespace {
constexpr double timeSlack = 1e-4;  // frame times add up with float error

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}
}  // namespace

ScriptRunner::ScriptRunner(Script script, ScriptInput& input) : script_(std::move(script)), input_(input) {}

double ScriptRunner::dueTime(const ScriptAction& a) const { return a.at ? *a.at : lastRun_ + a.after; }

void ScriptRunner::update(double now, const Scene* scene) {
  // An empty key marks the second half of a tap. These go out before new actions, so a key pressed
  // again this frame is let go first.
  for (const FollowUp& f : followUps_) f.key.empty() ? input_.fingerUp(f.finger) : input_.releaseKey(f.key);
  followUps_.clear();
  advanceGlides(now);
  while (!failed() && next_ < script_.actions.size()) {
    const ScriptAction& a = script_.actions[next_];
    // Later actions stay behind this one even if their own time has passed, so the script's order
    // holds.
    if (now + timeSlack < dueTime(a)) break;
    if (!run(a, now, scene)) break;
    // An action run early within the slack counts from its due time: due at 2 and run at 1.99995,
    // an after of 0.5 comes due at 2.5. A late one counts from now.
    lastRun_ = std::max(now, dueTime(a));
    ++next_;
  }
}

bool ScriptRunner::run(const ScriptAction& a, double now, const Scene* scene) {
  using K = ScriptAction::Kind;
  switch (a.kind) {
    case K::Hold:
    case K::Release:
    case K::PressKey:
      return runKey(a);
    case K::Axis:
      if (a.pad >= 0)
        input_.setPadAxis(a.pad, a.value);
      else if (!input_.setAxis(a.axis, a.value))
        fail(a, "no input axis is named \"" + a.axis + "\"");
      return true;
    case K::Window:
      // Targets of that size could not be made here: refused rather than drawn wrong.
      if (a.width > Screen::drawableSide || a.height > Screen::drawableSide) {
        fail(a, std::to_string(a.width) + " x " + std::to_string(a.height) + " pixels is more than this GPU draws (" +
                    std::to_string(Screen::drawableSide) + " a side at most)");
        return true;
      }
      Screen::width = a.width;
      Screen::height = a.height;
      return true;
    case K::Wait:
      return runWait(a, now);
    case K::Debug:
      return runDebug(a, now);
    case K::Quit:
      Application::quit();
      return true;
    default:
      return runFinger(a, now, scene);
  }
}

bool ScriptRunner::runKey(const ScriptAction& a) {
  std::string key = a.key;
  if (key.empty()) key = ScriptInput::keyOfButton(a.button);
  if (key.empty()) {
    fail(a, "no key drives a button named \"" + a.button + "\"");
    return true;
  }
  if (a.kind == ScriptAction::Kind::Release) {
    input_.releaseKey(key);
  } else {
    input_.holdKey(key);
    // The key stays held for one frame; the next update releases it.
    if (a.kind == ScriptAction::Kind::PressKey) followUps_.push_back({key});
  }
  return true;
}

bool ScriptRunner::placeOf(const ScriptAction& a, const Scene* scene, Vec2& out) {
  if (a.point) {
    out = *a.point;
    return true;
  }
  if (a.widget.empty()) {  // a release with no place lets go where the finger is
    out = input_.fingerPosition(a.finger);
    return true;
  }
  if (ScriptInput::widgetPosition(scene, a.widget, out)) return true;
  fail(a, "the scene has no overlay object named \"" + a.widget + "\"");
  return false;
}

bool ScriptRunner::runFinger(const ScriptAction& a, double now, const Scene* scene) {
  using K = ScriptAction::Kind;
  Vec2 p;
  if (!placeOf(a, scene, p)) return true;
  if (a.kind == K::FingerDown || a.kind == K::Tap) {
    input_.fingerDown(a.finger, p);
    if (a.kind == K::Tap) followUps_.push_back({"", a.finger});
  } else if (a.kind == K::FingerUp) {
    // Letting go elsewhere moves the finger there first, so the release happens at the asked
    // place.
    if (!(p == input_.fingerPosition(a.finger))) input_.fingerMove(a.finger, p);
    input_.fingerUp(a.finger);
  } else if (!input_.fingerIsDown(a.finger)) {
    fail(a, "finger " + std::to_string(a.finger) + " is not down; press it first");
  } else if (a.over > 0) {
    // over is above 0 here, so end is later than start and advanceGlides does not divide by zero.
    // The first step comes with the next update.
    glides_.push_back({a.finger, input_.fingerPosition(a.finger), p, now, now + a.over});
  } else {
    input_.fingerMove(a.finger, p);
  }
  return true;
}

void ScriptRunner::advanceGlides(double now) {
  for (auto it = glides_.begin(); it != glides_.end();) {
    // A finger let go midway ends its glide, or the move would act on a finger that is up.
    if (!input_.fingerIsDown(it->finger)) {
      it = glides_.erase(it);
      continue;
    }
    // For a glide from 2 s to 6 s, a frame at 3 s gives t = 0.25, a quarter of the way. The clamp
    // keeps a late frame from overshooting.
    double t = std::clamp((now - it->start) / (it->end - it->start), 0.0, 1.0);
    input_.fingerMove(it->finger, it->from + (it->to - it->from) * static_cast<float>(t));
    it = t >= 1.0 ? glides_.erase(it) : it + 1;
  }
}

bool ScriptRunner::runWait(const ScriptAction& a, double now) {
  if (waitStart_ < 0) waitStart_ = now;
  // Asked before the timeout, so a condition that comes true in the last frame still counts, and a
  // timeout of 0 is a single look.
  if (a.until.evaluate([](const std::string& f) { return ReportProbes::lookup(f); })) {
    waitStart_ = -1;
    return true;
  }
  if (now + timeSlack >= waitStart_ + a.timeout) {
    fail(a, "waited " + seconds(a.timeout) + " s for \"" + a.until.text() + "\"; it never held");
    waitStart_ = -1;
    return true;
  }
  return false;
}

// The scene that registers a command may start a frame or more after the run does (the
// city registers its set-up commands in its first frame), so an action holds the script
// until its command is there, within its timeout.
bool ScriptRunner::runDebug(const ScriptAction& a, double now) {
  if (!DebugCommands::has(a.command)) {
    // Shares waitStart_ with runWait: only the action at next_ runs, so one start time is enough
    // as long as each finished wait sets it back to -1.
    if (waitStart_ < 0) waitStart_ = now;
    if (now + timeSlack < waitStart_ + a.timeout) return false;
    waitStart_ = -1;
    fail(a, "the debug command \"" + a.command + "\" is not registered by the running scene (waited " +
                seconds(a.timeout) + " s)");
    return true;
  }
  waitStart_ = -1;
  if (std::string why = DebugCommands::run(a.command, a.args); !why.empty()) fail(a, why);
  else if (onDebug_) onDebug_(a.command, a.args);
  return true;
}

void ScriptRunner::fail(const ScriptAction& a, const std::string& why) {
  // Keeps the first error; a later one does not replace it.
  if (error_.empty()) error_ = script_.path + ":" + std::to_string(a.line) + ": \"" + a.name + "\": " + why;
}
