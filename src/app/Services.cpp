#include "app/Services.h"

#include <memory>

#include "app/Options.h"
#include "core/Runtime.h"
#include "core/audio/AudioService.h"
#include "platform/audio/OpenAlAudioService.h"
#include "platform/nav/navigation_service.h"

void installServices(Runtime& runtime, const Options& options) {
  // Simulation services (every run):
  runtime.addService(std::make_unique<NavigationService>());
  // Sound: headless runs get the silent service; the OpenAL one falls back to silent
  // itself when no device opens. Either keeps channels moving with game time.
  if (options.headless) runtime.addService(std::make_unique<AudioService>());

  if (options.headless) return;
  // Window, sound and drawing services:
  runtime.addService(std::make_unique<OpenAlAudioService>());
}
