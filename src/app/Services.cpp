#include "app/Services.h"

#include "app/Options.h"
#include "core/Runtime.h"
#include "platform/nav/navigation_service.h"

void installServices(Runtime& runtime, const Options& options) {
  // Simulation services (every run):
  runtime.addService(std::make_unique<NavigationService>());

  if (options.headless) return;
  // Window, sound and drawing services:
}
