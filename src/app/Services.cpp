#include "app/Services.h"

#include "app/Options.h"
#include "core/Runtime.h"
#include "core/anim/AnimationService.h"
#include "core/camera/CameraRigService.h"

void installServices(Runtime& runtime, const Options& options) {
  // Simulation services (every run):
  runtime.addService(std::make_unique<AnimationService>());
  runtime.addService(std::make_unique<CameraRigService>());  // after the poses it follows

  if (options.headless) return;
  // Window, sound and drawing services:
}
