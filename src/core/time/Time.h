#pragma once

// Game time is real time times the time scale; every timer, delayed call and timed task
// runs in it. The runtime writes these values; the game only reads them (and sets
// timeScale and targetFrameRate).
class Time {
 public:
  static inline float timeScale = 1.0f;
  static inline const float fixedDeltaTime = 0.02f;  // seconds of game time per physics step
  static inline int targetFrameRate = -1;            // -1: as fast as the platform allows
  static inline const float maximumDeltaTime = 1.0f / 3.0f;  // real seconds a frame may step at most
  // A window or a browser takes each frame's real time from the wall clock, within these
  // bounds: a stall steps a tenth of a second, and no frame is shorter than a millisecond
  // (so every frame of a recording keeps a game time of its own).
  static inline const float maximumWallDeltaTime = 0.1f;
  static inline const float minimumWallDeltaTime = 0.001f;
  // Physics steps in one frame at most; game time beyond them is let go.
  static inline const int maximumStepsPerFrame = 17;

  // Seconds of game time of this frame; the fixed step inside physics steps.
  static float deltaTime() { return inPhysicsStep_ ? fixedDeltaTime : deltaTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  // Game time at the start of this frame (at the current step inside physics steps).
  // Absolute times are doubles so a long session keeps millisecond steps exact.
  static double time() { return inPhysicsStep_ ? fixedTime_ : time_; }
  static double fixedTime() { return fixedTime_; }
  static double unscaledTime() { return unscaledTime_; }
  static long frameCount() { return frameCount_; }
  static bool inPhysicsStep() { return inPhysicsStep_; }
  // The share of a physics step that game time has run past the last step (0..1).
  static float stepFraction() { return stepFraction_; }

 private:
  friend class Runtime;
  friend class TimeControl;
  static inline float deltaTime_ = 0.0f;
  static inline float unscaledDeltaTime_ = 0.0f;
  static inline double time_ = 0.0;
  static inline double fixedTime_ = 0.0;
  static inline double unscaledTime_ = 0.0;
  static inline long frameCount_ = 0;
  static inline bool inPhysicsStep_ = false;
  static inline float stepFraction_ = 0.0f;
};

// For tests and tools that drive time by hand without a runtime.
class TimeControl {
 public:
  static void reset() {
    Time::timeScale = 1.0f;
    Time::targetFrameRate = -1;
    Time::deltaTime_ = Time::unscaledDeltaTime_ = 0.0f;
    Time::time_ = Time::fixedTime_ = Time::unscaledTime_ = 0.0;
    Time::frameCount_ = 0;
    Time::inPhysicsStep_ = false;
    Time::stepFraction_ = 0.0f;
  }
  static void setFrameCount(long frame) { Time::frameCount_ = frame; }
};
