#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/script/Autopilot.h"
#include "app/script/InputRecorder.h"
#include "app/script/MissionDriver.h"
#include "app/script/RunReport.h"
#include "app/script/ScriptInput.h"
#include "app/script/ScriptRunner.h"
#include "app/script/SoakCheck.h"

struct Options;
class Runtime;

// A run driven or watched from the command line: --script, --autopilot, --report,
// --report-every, --record and --soak. The loop calls beforeFrame and afterFrame around each runtime.frame
// and finish at the end.
class ScriptedRun {
 public:
  // Reads and checks what the options ask for. Null with no error when they ask for
  // none of it; null with the error (to show, exit code 2) when the script is wrong.
  static std::unique_ptr<ScriptedRun> prepare(const Options& options, std::string& error);

  // Before the first frame, with the scene in place: checks the fields the script's
  // conditions read and starts probing the run.
  bool start(const Runtime& runtime, std::string& error);

  // frameTime: the real seconds the coming frame steps (a recording keeps them).
  void beforeFrame(const Runtime& runtime, float frameTime = 1.0f / 60.0f);
  // realSeconds: the wall-clock length of the frame before this one, present included
  // (not a number when there is none).
  void afterFrame(const Runtime& runtime, double realSeconds);
  // The script has run to its end (when it sets the run's length) or has failed.
  bool stopRequested() const;

  // Lets go of held input, writes the report, says what failed. The exit code.
  int finish(const Runtime& runtime);

  bool hasScript() const { return runner_.has_value(); }
  // The real seconds of each frame of the recording being played back (empty: none).
  const std::vector<float>& recordedFrameTimes() const;
  const RunReport* report() const { return report_.get(); }
  const Autopilot* autopilot() const { return autopilot_.get(); }

 private:
  ScriptedRun() = default;
  static double now();

  ScriptInput input_;
  std::optional<ScriptRunner> runner_;
  std::unique_ptr<Autopilot> autopilot_;
  std::unique_ptr<MissionDriver> missionDriver_;
  std::unique_ptr<RunReport> report_;
  std::unique_ptr<SoakCheck> soak_;
  std::unique_ptr<InputRecorder> recorder_;
  std::string reportPath_;
  double reportEvery_ = 0.0;
  double nextSample_ = 0.0;
  bool progressFailed_ = false;  // said once, not at every sample
  bool scriptSetsLength_ = false;
  unsigned long long seed_ = 1;
};
