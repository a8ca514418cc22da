#include "app/script/InputRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/script/ScriptInput.h"
#include "core/AtomicFile.h"
#include "core/ReportProbes.h"
#include "core/input/InputEvent.h"

using nlohmann::ordered_json;

namespace {

const int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Game seconds to the microsecond: a playback compares them with a slack of a tenth of a
// millisecond, so each action lands in the frame it was recorded in.
double roundedTime(double t) { return std::round(t * 1e6) / 1e6; }

// The shortest decimal that reads back as the same float, so points and frame times
// replay exactly.
int shortestDigits(float f, char* buf, std::size_t size) {
  for (int digits = 6; digits < 9; ++digits) {
    std::snprintf(buf, size, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) return digits;
  }
  std::snprintf(buf, size, "%.9g", static_cast<double>(f));
  return 9;
}

double exactFloat(float f) {
  char buf[32];
  shortestDigits(f, buf, sizeof buf);
  return std::strtod(buf, nullptr);
}

// What closes the frame times and the script.
const char* const tail = "\n  ]\n}\n";

ordered_json timed(double now, const char* what) { return ordered_json{{"at", roundedTime(now)}, {"do", what}}; }

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

InputRecorder::InputRecorder(std::string path, std::string name, std::string comment)
    : path_(std::move(path)), name_(std::move(name)), comment_(std::move(comment)) {
  std::error_code ec;
  std::filesystem::path target = std::filesystem::weakly_canonical(path_, ec);  // through a link, as AtomicFile does
  crashTarget_ = ec ? path_ : target.string();
  crashTemporary_ = crashTarget_ + "." + std::to_string(::getpid()) + ".crash";
  setQuitLine(0.0);
  installSignals();
}

InputRecorder::~InputRecorder() {
  if (active_ != this) return;
  for (int sig : crashSignals) std::signal(sig, SIG_DFL);
  active_ = nullptr;
}

void InputRecorder::installSignals() {
  active_ = this;
  crashing_ = 0;
  struct sigaction crash {};
  crash.sa_handler = onCrash;
  sigemptyset(&crash.sa_mask);
  for (int sig : crashSignals) sigaddset(&crash.sa_mask, sig);  // none interrupts the one keeping the file
  for (int sig : crashSignals) sigaction(sig, &crash, nullptr);
}

// A crash signal may come twice at once too (a kill to the process and to its group, or
// to two threads): the first one keeps the recording, any other waits for the end it brings.
void InputRecorder::onCrash(int sig) {
  if (crashing_.exchange(1) != 0) {
    for (;;) ::pause();
  }
  if (active_) active_->writeCrashCopy();
  std::signal(sig, SIG_DFL);  // the default action now: the program still dies of it
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, sig);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
  std::raise(sig);
}

// Only system calls here: the program is in an unknown state.
void InputRecorder::writeCrashCopy() const {
  if (busy_ || head_.empty()) return;
  int fd = ::open(crashTemporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  writeAll(fd, head_.data(), head_.size());
  writeAll(fd, body_.data(), body_.size());
  writeAll(fd, quitLine_, std::strlen(quitLine_));
  writeAll(fd, frameTimes_.data(), frameTimes_.size());
  writeAll(fd, tail, std::strlen(tail));
  bool ok = ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(crashTemporary_.c_str(), crashTarget_.c_str()) != 0) ::unlink(crashTemporary_.c_str());
}

// The settings shape the run too (the camera's sensitivity, the camera type), so the
// playback can tell when it starts from other ones.
void InputRecorder::writeHead() {
  nlohmann::json settings = ReportProbes::read("settings");
  if (!settings.is_object()) settings = nlohmann::json::object();
  std::string head = "{\n  \"name\": " + ordered_json(name_).dump() + ",\n  \"comment\": " +
                     ordered_json(comment_).dump() + ",\n  \"settings\": " + settings.dump() + ",\n  \"actions\": [\n";
  busy_ = 1;
  head_ = std::move(head);
  busy_ = 0;
}

void InputRecorder::setQuitLine(double now) {
  std::snprintf(quitLine_, sizeof quitLine_, "    {\"at\":%.6f,\"do\":\"quit\"}\n  ],\n  \"frameTimes\": [", roundedTime(now));
}

// Ten a line, as the runtime was given them.
void InputRecorder::addFrameTime(float seconds) {
  char buf[40];
  buf[0] = frameCount_ == 0 ? '\n' : ',';
  std::size_t at = 1;
  if (frameCount_ > 0 && frameCount_ % 10 == 0) buf[at++] = '\n';
  if (frameCount_ % 10 == 0) {
    std::memcpy(buf + at, "    ", 4);
    at += 4;
  }
  shortestDigits(seconds, buf + at, sizeof buf - at);
  busy_ = 1;
  frameTimes_ += buf;
  busy_ = 0;
  ++frameCount_;
}

void InputRecorder::add(const ordered_json& action) {
  busy_ = 1;
  body_ += "    " + action.dump() + ",\n";
  busy_ = 0;
}

void InputRecorder::capture(const std::vector<InputEvent>& queued, double now, int screenWidth, int screenHeight,
                            float frameTime) {
  if (head_.empty()) writeHead();
  if (screenWidth != width_ || screenHeight != height_) {
    width_ = screenWidth;
    height_ = screenHeight;
    ordered_json a = timed(now, "window");
    a["width"] = width_;
    a["height"] = height_;
    add(a);
  }
  for (const InputEvent& e : queued) addEvent(e, now);
  busy_ = 1;
  setQuitLine(now);  // the frame about to run is the last one so far
  busy_ = 0;
  addFrameTime(frameTime);
}

void InputRecorder::addEvent(const InputEvent& e, double now) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::KeyDown:
    case K::KeyUp: {
      const bool down = e.kind == K::KeyDown;
      // A key the playback could not name again is left out (it drives nothing either).
      if (e.key.empty() || !ScriptInput::knowsKey(e.key)) return;
      ordered_json a = timed(now, down ? "hold" : "release");
      a["key"] = e.key;
      add(a);
      down ? (void)held_.insert(e.key) : (void)held_.erase(e.key);
      return;
    }
    case K::GamepadAxis: {
      ordered_json a = timed(now, "axis");
      a["pad"] = e.axis;
      a["value"] = exactFloat(e.value);
      add(a);
      return;
    }
    case K::PointerDown:
    case K::PointerMove:
    case K::PointerUp: {
      // The input ignores a move or a lift of a finger that is not down; so does this.
      if (e.kind != K::PointerDown && !fingers_.count(e.fingerId)) return;
      ordered_json a = timed(now, e.kind == K::PointerDown ? "press" : e.kind == K::PointerMove ? "drag" : "release");
      a["finger"] = e.fingerId;
      a["x"] = exactFloat(e.position.x);
      a["y"] = exactFloat(e.position.y);
      add(a);
      if (e.kind == K::PointerUp)
        fingers_.erase(e.fingerId);
      else
        fingers_[e.fingerId] = e.position;
      return;
    }
    case K::ReleaseAll:
      addReleaseAll(now);
      return;
  }
}

// The window lost its focus: every key and finger lets go, the way the input does it.
void InputRecorder::addReleaseAll(double now) {
  for (const std::string& key : std::set<std::string>(held_)) {
    InputEvent up;
    up.kind = InputEvent::Kind::KeyUp;
    up.key = key;
    addEvent(up, now);
  }
  while (!fingers_.empty()) {
    InputEvent up;
    up.kind = InputEvent::Kind::PointerUp;
    up.fingerId = fingers_.begin()->first;
    up.position = fingers_.begin()->second;
    addEvent(up, now);
  }
}

void InputRecorder::debugCommand(const std::string& command, const nlohmann::json& args, double now) {
  ordered_json a = timed(now, "debug");
  a["command"] = command;
  a["args"] = ordered_json::parse(args.dump());
  add(a);
}

std::string InputRecorder::text() const { return head_ + body_ + quitLine_ + frameTimes_ + tail; }

std::string InputRecorder::finish() {
  if (head_.empty()) writeHead();
  std::string why = AtomicFile::write(path_, text());
  return why.empty() ? "" : "cannot write the recording to " + path_ + ": " + why;
}
