#include "app/HeadlessRun.h"

#include <cstdio>

#include "app/Options.h"
#include "core/Application.h"
#include "core/Runtime.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"

void printSummary(const Runtime& runtime) {
  Scene* s = runtime.scene();
  std::printf("boulevard: %ld frames, %ld physics steps, %.2f s game time, %zu live objects, scene \"%s\"\n",
              runtime.frames(), runtime.physicsSteps(), static_cast<double>(Time::time()),
              s ? s->liveObjectCount() : 0u, s ? s->name().c_str() : "");
}

int runHeadless(Runtime& runtime, const Options& options) {
  long limit = 600;  // ten seconds when nothing is asked
  if (options.frames) limit = *options.frames;
  if (options.seconds) limit = static_cast<long>(*options.seconds / options.frameTime + 0.5);
  for (long i = 0; i < limit && !Application::quitRequested(); ++i) runtime.frame(options.frameTime);
  printSummary(runtime);
  return 0;
}
