#include "app/HeadlessRun.h"

#include <chrono>
#include <cstdio>

#include "app/Options.h"
#include "app/script/ScriptedRun.h"
#include "core/Application.h"
#include "core/Runtime.h"
#include "core/SettingsStore.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

void printSummary(const Runtime& runtime) {
  Scene* s = runtime.scene();
  std::printf("boulevard: %ld frames, %ld physics steps, %.2f s game time, %zu live objects, scene \"%s\"\n",
              runtime.frames(), runtime.physicsSteps(), static_cast<double>(Time::time()),
              s ? s->liveObjectCount() : 0u, s ? s->name().c_str() : "");
}

int runHeadless(Runtime& runtime, const Options& options, ScriptedRun* scripted) {
  long limit = 600;  // ten seconds when nothing is asked
  if (options.frames) limit = *options.frames;
  if (options.seconds) limit = static_cast<long>(*options.seconds / options.frameTime + 0.5);
  // A script with no length given runs to its last action.
  bool scriptLength = scripted && scripted->hasScript() && !options.frames && !options.seconds;
  for (long i = 0; (scriptLength || i < limit) && !Application::quitRequested(); ++i) {
    if (scripted) scripted->beforeFrame(runtime);
    auto start = std::chrono::steady_clock::now();
    runtime.frame(options.frameTime);
    SettingsStore::flushGlobal();
    if (scripted) scripted->afterFrame(runtime, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (scripted && scripted->stopRequested()) break;
  }
  SettingsStore::flushGlobal();
  printSummary(runtime);
  return scripted ? scripted->finish(runtime) : 0;
}
