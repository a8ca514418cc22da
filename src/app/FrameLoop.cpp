/*
 * Steps the game one frame per call: picks how many real seconds the frame is worth, runs the
 * runtime with them, and lets a scripted run act before and after. The choice goes by frames_, the
 * count of frames already finished, so that count must grow only after the frame has run. Wall
 * time is also summed separately to give the frame rate.
 */
#include "app/FrameLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/script/ScriptedRun.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/SettingsStore.h"
#include "core/time/Time.h"

FrameLoop::FrameLoop(Runtime& runtime, const Options& options, ScriptedRun* scripted, bool windowed)
    : runtime_(runtime), options_(options), scripted_(scripted), windowed_(windowed) {
  // The probe holds this object, hence its removal in the destructor. It answers null until a
  // second frame has run, since the first has no measured length.
  if (windowed_) ReportProbes::add("fps", [this] { return frames_ > 1 ? nlohmann::json(fps()) : nlohmann::json(nullptr); });
}

FrameLoop::~FrameLoop() {
  if (windowed_) ReportProbes::remove("fps");
}

bool FrameLoop::onWallClock() const {
  const bool recorded = scripted_ && static_cast<std::size_t>(frames_) < scripted_->recordedFrameTimes().size();
  return windowed_ && !recorded && !options_.fixedFrameTime && options_.screenshot.empty();
}

float FrameLoop::frameTimeFor(double wallDt) const {
  if (scripted_) {
    const auto& recorded = scripted_->recordedFrameTimes();
    if (static_cast<std::size_t>(frames_) < recorded.size()) return recorded[static_cast<std::size_t>(frames_)];
  }
  if (!onWallClock()) return options_.frameTime;
  // A wall time that is not finite becomes 0, which the clamp then raises to the lower bound.
  const double dt = std::isfinite(wallDt) ? wallDt : 0.0;
  return static_cast<float>(std::clamp(dt, static_cast<double>(Time::minimumWallDeltaTime),
                                       static_cast<double>(Time::maximumWallDeltaTime)));
}

void FrameLoop::runFrame(double wallDt) {
  const bool first = frames_ == 0;
  if (!first) countFrame(wallDt);
  const float frameTime = frameTimeFor(wallDt);
  if (scripted_) scripted_->beforeFrame(runtime_, frameTime);
  runtime_.frame(frameTime);
  lastFrameTime_ = frameTime;
  ++frames_;
  SettingsStore::flushGlobal();
  // NaN tells the scripted run that no previous frame was there to measure.
  if (scripted_)
    scripted_->afterFrame(runtime_, first ? std::numeric_limits<double>::quiet_NaN() : std::max(0.0, wallDt));
}

bool FrameLoop::stopRequested() const { return scripted_ && scripted_->stopRequested(); }

// The previous frame has ended: its length counts toward the second it ended in.
void FrameLoop::countFrame(double wallDt) {
  secondSoFar_ += std::max(0.0, wallDt);
  ++framesSoFar_;
  if (secondSoFar_ < 1.0) return;
  // Divided by the real sum, not by 1: four frames of 0.3 s close the second at 1.2 s and give
  // 3.33.
  lastSecondFps_ = static_cast<double>(framesSoFar_) / secondSoFar_;
  secondSoFar_ = 0.0;
  framesSoFar_ = 0;
}

double FrameLoop::fps() const {
  if (lastSecondFps_ >= 0.0) return lastSecondFps_;
  return secondSoFar_ > 0.0 ? static_cast<double>(framesSoFar_) / secondSoFar_ : 0.0;
}
