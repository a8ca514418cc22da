/*
 * Runs the game with no window, frame after frame without waiting, and prints what came of it. The
 * length is picked first, from a frame count, a number of seconds or the script's own end; frames
 * then go through a FrameLoop until that length, a quit or a stop asked for by the scripted run.
 * Settings are flushed before the summary, and the scripted run finishes last, giving the return
 * value.
 */
#include "app/HeadlessRun.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/FrameLoop.h"
#include "app/Options.h"
#include "app/script/ScriptedRun.h"
#include "core/Application.h"
#include "core/ReportProbes.h"
#include "core/Runtime.h"
#include "core/SettingsStore.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

namespace {
// What the crowd and traffic spawners did, when the scene has them.
void printSpawnSummary() {
  const nlohmann::json cars = ReportProbes::read("spawn.carsLow");
  if (!cars.is_object()) return;
  const nlohmann::json over = ReportProbes::read("spawn.handedOver"), retired = ReportProbes::read("spawn.retired");
  std::printf("boulevard: spawned %s low cars, %s low buses, %s low walkers; handed over %s cars, %s walkers, %s drivers; "
              "retired %s cars, %s turned back\n",
              cars["cars"].dump().c_str(), cars["buses"].dump().c_str(), ReportProbes::read("spawn.walkersLow").dump().c_str(),
              over["cars"].dump().c_str(), over["walkers"].dump().c_str(), over["drivers"].dump().c_str(),
              retired["cars"].dump().c_str(), retired["turnedBack"].dump().c_str());
}

// What the bot did, in words, when it played.
void printAutopilotSummary() {
  const nlohmann::json t = ReportProbes::read("autopilot.trips");
  if (!t.is_object()) return;
  std::printf("boulevard: the autopilot took %s car trips (%s m driven, %s back-outs), drove %s missions (%s passed), "
              "had %s fights and caught %s ledges\n",
              t["cars"].dump().c_str(), t["driven"].dump().c_str(), t["reversals"].dump().c_str(), t["missions"].dump().c_str(),
              t["missionsPassed"].dump().c_str(), t["fights"].dump().c_str(), t["ledges"].dump().c_str());
}
}  // namespace

// The first line is always printed, the two others only when their probes answer with an object.
// With no scene the object count is 0 and the name empty.
void printSummary(const Runtime& runtime) {
  Scene* s = runtime.scene();
  std::printf("boulevard: %ld frames, %ld physics steps, %.2f s game time, %zu live objects, scene \"%s\"\n",
              runtime.frames(), runtime.physicsSteps(), static_cast<double>(Time::time()),
              s ? s->liveObjectCount() : 0u, s ? s->name().c_str() : "");
  printSpawnSummary();
  printAutopilotSummary();
}

int runHeadless(Runtime& runtime, const Options& options, ScriptedRun* scripted) {
  long limit = 600;  // ten seconds when nothing is asked
  if (options.frames) limit = *options.frames;
  // Adding 0.5 before the cut rounds to the nearest frame, so 2 s at 1/60 gives 120 even when the
  // quotient lands just under it.
  if (options.seconds) limit = static_cast<long>(*options.seconds / options.frameTime + 0.5);
  // A script with no length given runs to its last action.
  bool scriptLength = scripted && scripted->hasScript() && !options.frames && !options.seconds;
  FrameLoop loop(runtime, options, scripted, false);
  auto frameStart = std::chrono::steady_clock::now();
  for (long i = 0; (scriptLength || i < limit) && !Application::quitRequested(); ++i) {
    const auto now = std::chrono::steady_clock::now();
    // The measured time does not set the step, as this loop is not windowed; it feeds the frame
    // rate count and the scripted run's afterFrame.
    loop.runFrame(std::chrono::duration<double>(now - frameStart).count());
    frameStart = now;
    if (loop.stopRequested()) break;
  }
  // runFrame flushes before afterFrame, so this one covers a setting changed there in the last
  // frame.
  SettingsStore::flushGlobal();
  printSummary(runtime);
  return scripted ? scripted->finish(runtime) : 0;
}
