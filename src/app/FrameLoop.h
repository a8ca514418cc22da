#pragma once
#include <cstddef>

struct Options;
class Runtime;
class ScriptedRun;

// One whole frame of the game, as every loop that shows it runs it: the desktop window's,
// the browser's frame callback and the headless run. runFrame never waits or blocks; the
// caller paces the frames and shows the picture (swaps) after it.
//
// The frame's real time: a recording being played back steps its recorded times; a fixed
// frame time (headless, --frame-time, a screenshot) steps that; a window otherwise steps
// the wall-clock time since the last frame, within Time's wall-clock bounds, so the game
// keeps real speed at any frame rate.
class FrameLoop {
 public:
  // windowed: the frames are shown (a window or a browser), so the report gets `fps`.
  FrameLoop(Runtime& runtime, const Options& options, ScriptedRun* scripted, bool windowed);
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  // wallDt: wall-clock seconds since the previous frame started (its whole length, its
  // present and any wait included); anything for the first frame.
  void runFrame(double wallDt);

  // The frame's real seconds come from the wall clock (not a fixed or recorded time).
  bool onWallClock() const;
  // The real seconds the last frame stepped (before the time scale).
  float lastFrameTime() const { return lastFrameTime_; }
  long frames() const { return frames_; }
  // The script ran to its end (when it sets the run's length) or failed, or the soak failed.
  bool stopRequested() const;
  // Frames per wall second over the last whole second (over the run so far before that).
  double fps() const;

 private:
  float frameTimeFor(double wallDt) const;
  void countFrame(double wallDt);

  Runtime& runtime_;
  const Options& options_;
  ScriptedRun* scripted_;
  bool windowed_;
  long frames_ = 0;
  float lastFrameTime_ = 0.0f;
  double secondSoFar_ = 0.0;  // wall seconds of the second being counted
  long framesSoFar_ = 0;
  double lastSecondFps_ = -1.0;  // below 0 until a whole second went by
};
