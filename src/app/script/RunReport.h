#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/script/FrameTimeStats.h"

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
  // Keeps the state now as one of the samples.
  void sample() { samples_.push_back(snapshot()); }
  const std::vector<nlohmann::json>& samples() const { return samples_; }

  // The probed fields now, nested by their dots.
  nlohmann::json snapshot() const;
  // The whole report: the snapshot, frame times, the script's error and the samples.
  nlohmann::json full() const;
  // Writes full() to path through a temporary file, so a reader never sees half a report.
  bool write(const std::string& path, std::string& error) const;

 private:
  FrameTimeStats frameTimes_;
  std::string scriptError_;
  std::vector<nlohmann::json> samples_;
};
