#include "app/Services.h"

#include <memory>

#include "app/Options.h"
#include "content/ui/UiTranslations.h"
#include "core/Runtime.h"
#include "core/input/InputSystem.h"
#include "core/ui/LocalizationSystem.h"
#include "platform/input/sdl_input_service.h"
#include "platform/nav/navigation_service.h"
#include "platform/ui/canvas_service.h"

void installServices(Runtime& runtime, const Options& options) {
  // Simulation services (every run):
  registerUiTranslations();
  runtime.addService(std::make_unique<InputSystem>());
  runtime.addService(std::make_unique<LocalizationSystem>());
  runtime.addService(std::make_unique<NavigationService>());
  runtime.addService(std::make_unique<CanvasService>());  // before drawing: it fills the overlay's list

  if (options.headless) return;
  // Window, sound and drawing services:
  runtime.addService(std::make_unique<SdlInputService>());
}
