#include "app/Services.h"

#include "app/Options.h"
#include "core/Runtime.h"
#include "platform/physics/physics_service.h"

void installServices(Runtime& runtime, const Options& options) {
  // Simulation services (every run):
  runtime.addService(std::make_unique<PhysicsService>());

  if (options.headless) return;
  // Window, sound and drawing services:
}
