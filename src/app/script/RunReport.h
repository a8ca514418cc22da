#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script/FrameTimeStats.h"
#include "app/script/SampleLog.h"

class Runtime;

// What a tester reads after a run: the standard fields (null while their subsystem does
// not probe them), every other registered probe, the frame-time figures, and the samples
// taken while running when asked. Values come from ReportProbes; the run's own figures
// (time, frames, steps, scene, seed) are probed from here while the report lives.
class RunReport {
 public:
  RunReport(const Runtime& runtime, unsigned long long seed);
  ~RunReport();
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;

  // The fields every report has, dotted.
  static const std::vector<std::string>& standardFields();
  // A field a condition may name: a standard or registered field, a part of one, or a
  // path into one ("player", "player.position.y").
  static bool knowsField(const std::string& path);

  void recordFrame(double milliseconds) { frameTimes_.add(milliseconds); }
  const FrameTimeStats& frameTimes() const { return frameTimes_; }
  void setScriptError(const std::string& error) { scriptError_ = error; }
  // Samples go to this file as they are taken (see SampleLog).
  void keepSamplesIn(const std::string& path) { samples_ = std::make_unique<SampleLog>(path); }
  // Keeps the state now as one of the samples. Empty, or (once) why it could not be kept.
  std::string sample();
  const SampleLog* samples() const { return samples_.get(); }
  // Once the whole report is written its samples' file has done its work.
  void removeSamplesFile() {
    if (samples_) samples_->remove();
  }

  // The probed fields now, nested by their dots.
  nlohmann::json snapshot() const;
  // The report without its samples: the snapshot, frame times and the script's error.
  nlohmann::json full() const;
  // Writes the whole report to path through a temporary file, so a reader never sees half
  // of one: full() and every sample taken, copied from the samples' file.
  bool write(const std::string& path, std::string& error) const;
  // The report while the run goes on: full() with `samples` null, the same size however
  // many samples came before. The samples so far are in their file.
  bool writeProgress(const std::string& path, std::string& error) const;

 private:
  FrameTimeStats frameTimes_;
  std::string scriptError_;
  std::unique_ptr<SampleLog> samples_;
};
