#include "app/Services.h"

#include "app/Options.h"
#include "core/Runtime.h"
#include "platform/render/RenderService.h"

void installServices(Runtime& runtime, const Options& options) {
  // Simulation services (every run):

  if (options.headless) return;
  // Window, sound and drawing services:
  runtime.addService(std::make_unique<RenderService>());
}
