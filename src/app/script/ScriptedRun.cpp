/*
 * Turns the command-line options into the parts of a driven run and calls them around each frame.
 * prepare builds the parts, start comes before the first frame and makes the report, beforeFrame
 * and afterFrame go around the frame, and finish gives the exit code. The script, autopilot and
 * mission driver all feed the run's one ScriptInput by reference, and the recorder reads the input
 * queue after them. Scheduling uses game time from now(), while the report gets real frame
 * lengths.
 */
#include "app/script/ScriptedRun.h"

#include <cstdio>

#include "app/Options.h"
#include "app/script/ScriptParser.h"
#include "content/scenes/CityScene.h"
#include "core/Runtime.h"
#include "core/ReportProbes.h"
#include "core/Screen.h"
#include "core/input/Input.h"
#include "core/input/InputSystem.h"
#include "core/time/Time.h"

namespace {

// Key names are fixed by the window, so a misspelt one is refused before the run (a
// button is looked up in the input settings, which the scene may change, during it).
bool checkKeys(const Script& script, std::string& error) {
  for (std::size_t i = 0; i < script.actions.size(); ++i) {
    const ScriptAction& a = script.actions[i];
    if (a.key.empty() || ScriptInput::knowsKey(a.key)) continue;
    error = script.path + ":" + std::to_string(a.line) + ": action " + std::to_string(i + 1) + ": no key is named \"" +
            a.key + "\" (keys: \"a\"..\"z\", \"0\"..\"9\", \"space\", \"left shift\", \"return\", \"up\", ..., \"joystick button 0\"..)";
    return false;
  }
  return true;
}

// A recording plays back exactly only from the settings it was made with; a run from
// others goes ahead (it may be what is being tried) but says which differ.
void warnOfOtherSettings(const Script& script) {
  if (!script.settings.is_object()) return;
  const nlohmann::json now = ReportProbes::read("settings");
  std::string differ;
  // This pass lists recorded settings that are missing or different here, written like speed 2
  // (here 3). The next one adds those set here but absent from the recording.
  for (auto& [key, value] : script.settings.items())
    if (!now.is_object() || !now.contains(key) || now[key] != value)
      differ += (differ.empty() ? "" : ", ") + key + " " + value.dump() + " (here " +
                (now.is_object() && now.contains(key) ? now[key].dump() : std::string("unset")) + ")";
  if (now.is_object())
    for (auto& [key, value] : now.items())
      if (!script.settings.contains(key)) differ += (differ.empty() ? "" : ", ") + key + " unset (here " + value.dump() + ")";
  if (!differ.empty())
    std::fprintf(stderr,
                 "boulevard: %s was recorded with other settings, so the run may differ: %s; play it with --config-dir "
                 "of a folder whose settings.json holds the recorded ones\n",
                 script.path.c_str(), differ.c_str());
}

std::unique_ptr<InputRecorder> recorderFor(const Options& o) {
  char how[512];
  std::snprintf(how, sizeof how,
                "recorded with --seed %llu --city-seed %llu; play it back with the same flags and --script (without "
                "--autopilot or --mission-driver, whose input is in here already, as are the frame times)",
                static_cast<unsigned long long>(o.seed), static_cast<unsigned long long>(currentCitySeed()));
  return std::make_unique<InputRecorder>(o.record, "recorded run", how);
}

}  // namespace

std::unique_ptr<ScriptedRun> ScriptedRun::prepare(const Options& options, std::string& error) {
  // Checked before the return for a run that asks for nothing, so --report-every alone is an error
  // rather than ignored.
  if (options.reportEvery > 0 && options.report.empty()) {
    error = "--report-every needs --report FILE";
    return nullptr;
  }
  // A playback finds each action's frame within a tenth of a millisecond.
  if (!options.record.empty() && options.frameTime < 0.001f) {
    // A frame of 0.001 s is ten times the runner's slack of 1e-4 s, so an action does not come due
    // a frame early.
    error = "--record needs a --frame-time of at least 0.001 s, so each action keeps its own frame on playback";
    return nullptr;
  }
  // Null with error untouched means a plain run, so the caller must pass in an empty error to tell
  // the two apart.
  if (options.script.empty() && options.report.empty() && options.record.empty() && !options.autopilot &&
      !options.missionDriver && !options.soak)
    return nullptr;
  std::unique_ptr<ScriptedRun> run(new ScriptedRun);
  if (!options.script.empty()) {
    Script script;
    if (!ScriptParser::parseFile(options.script, script, error)) return nullptr;
    if (!checkKeys(script, error)) return nullptr;
    // The runner refers to input_ inside the heap object, whose address stays the same when the
    // unique_ptr is returned.
    run->runner_.emplace(std::move(script), run->input_);
  }
  // A screenshot sets its own length: the run goes on to the picture's time.
  run->scriptSetsLength_ = run->runner_ && !options.seconds && !options.frames && options.screenshot.empty();
  run->reportPath_ = options.report;
  run->reportEvery_ = options.reportEvery;
  run->seed_ = options.seed;
  if (options.autopilot) run->autopilot_ = std::make_unique<Autopilot>(options.seed, run->input_);
  if (options.soak) {
    // seconds wins over frames: 18000 frames of 0.02 s make 360 s. With neither given the length
    // is 0.
    double length = options.seconds ? *options.seconds : options.frames ? static_cast<double>(*options.frames) * options.frameTime : 0.0;
    run->soak_ = std::make_unique<SoakCheck>(length);
  }
  if (options.missionDriver) run->missionDriver_ = std::make_unique<MissionDriver>(run->input_);
  if (!options.record.empty()) {
    run->recorder_ = recorderFor(options);
    // Debug commands bypass the input queue that capture reads, so the runner reports them through
    // this callback. The raw pointer holds as long as recorder_ is not replaced while the runner
    // plays.
    InputRecorder* recorder = run->recorder_.get();
    if (run->runner_)
      run->runner_->onDebugCommand(
          [recorder](const std::string& command, const nlohmann::json& args) { recorder->debugCommand(command, args, now()); });
  }
  return run;
}

bool ScriptedRun::start(const Runtime& runtime, std::string& error) {
  report_ = std::make_unique<RunReport>(runtime, seed_);
  if (reportEvery_ > 0) report_->keepSamplesIn(SampleLog::pathFor(reportPath_));
  if (soak_) soak_->start();
  if ((runner_ || autopilot_) && !runtime.service<InputSystem>())
    std::fprintf(stderr, "boulevard: this build runs no input system; scripted input reaches nothing\n");
  if (!runner_) return true;
  warnOfOtherSettings(runner_->script());
  // Conditions are checked now, so a misspelt field ends the run before the first frame instead of
  // when the script reaches that wait.
  for (const ScriptAction& a : runner_->script().actions) {
    if (a.kind != ScriptAction::Kind::Wait) continue;
    for (const std::string& f : a.until.fields())
      if (!RunReport::knowsField(f)) {
        error = runner_->script().path + ":" + std::to_string(a.line) + ": action \"wait\": \"" + f +
                "\" is not a report field";
        return false;
      }
  }
  return true;
}

double ScriptedRun::now() { return static_cast<double>(Time::time()); }

const std::vector<float>& ScriptedRun::recordedFrameTimes() const {
  // Static, so there is something to return a reference to when no script is loaded.
  static const std::vector<float> none;
  return runner_ ? runner_->script().frameTimes : none;
}

void ScriptedRun::beforeFrame(const Runtime& runtime, float frameTime) {
  if (autopilot_) autopilot_->update(now());
  if (missionDriver_) missionDriver_->update(now());
  if (runner_) runner_->update(now(), runtime.scene());
  if (!recorder_) return;
  // Comes last, so the queue holds what the drivers put in for this frame, and the screen size
  // includes a window action just run.
  recorder_->capture(Input::queued(), now(), Screen::width, Screen::height, frameTime);
}

void ScriptedRun::afterFrame(const Runtime& runtime, double realSeconds) {
  if (soak_) soak_->afterFrame(runtime, now());
  if (!report_) return;
  report_->recordFrame(realSeconds * 1000.0);
  if (reportEvery_ <= 0 || now() + 1e-4 < nextSample_) return;
  if (std::string why = report_->sample(); !why.empty()) std::fprintf(stderr, "boulevard: %s\n", why.c_str());
  // Steps by the interval, not from now, so lateness does not add up: with 1 s, a sample taken at
  // 1.01 s leaves the next due at 2 s.
  nextSample_ += reportEvery_;
  std::string error;
  if (!report_->writeProgress(reportPath_, error)) {
    if (!progressFailed_) std::fprintf(stderr, "boulevard: %s\n", error.c_str());
    progressFailed_ = true;
  } else {
    // A write that works re-arms the message for the next failure.
    progressFailed_ = false;
  }
}

bool ScriptedRun::stopRequested() const {
  if (soak_ && soak_->failed()) return true;
  if (!runner_) return false;
  // A failed script stops the run in any case; a finished one does so only when it sets the
  // length.
  return runner_->failed() || (scriptSetsLength_ && runner_->done());
}

int ScriptedRun::finish(const Runtime& runtime) {
  if (!report_) report_ = std::make_unique<RunReport>(runtime, seed_);  // never started: still report the run
  input_.releaseAll();
  int code = 0;
  if (runner_ && runner_->failed()) {
    std::fprintf(stderr, "boulevard: the script failed: %s\n", runner_->error().c_str());
    report_->setScriptError(runner_->error());
    code = 1;
  }
  // Called whatever code already is, because it also prints the soak figures.
  if (soak_ && soak_->finish(runtime, report_->frameTimes(), now()) != 0) code = 1;
  if (recorder_) {
    if (std::string why = recorder_->finish(); !why.empty()) {
      std::fprintf(stderr, "boulevard: %s\n", why.c_str());
      code = 1;
    }
  }
  if (report_->samples() && report_->samples()->failed()) code = 1;
  if (!reportPath_.empty()) {
    std::string error;
    if (report_->write(reportPath_, error)) {
      // Removed only once the report is written; if that fails, the file stays with the samples
      // taken so far.
      report_->removeSamplesFile();
    } else {
      std::fprintf(stderr, "boulevard: %s\n", error.c_str());
      if (report_->samples() && report_->samples()->count() > 0)
        std::fprintf(stderr, "boulevard: the samples taken are in %s, one a line\n", report_->samples()->path().c_str());
      code = 1;
    }
  }
  return code;
}
