#include "app/Services.h"

#include <memory>

#include "app/Options.h"
#include "content/ui/UiTranslations.h"
#include "core/Runtime.h"
#include "core/anim/AnimationService.h"
#include "core/audio/AudioService.h"
#include "core/camera/CameraRigService.h"
#include "core/input/InputSystem.h"
#include "core/net/HttpClient.h"
#include "core/net/NetworkSystem.h"
#include "core/ui/LocalizationSystem.h"
#include "platform/audio/OpenAlAudioService.h"
#ifdef __EMSCRIPTEN__
#include "platform/net/FetchHttpClient.h"
#include "platform/os/WebShell.h"
#else
#include "platform/net/CurlHttpClient.h"
#include "platform/os/DesktopShell.h"
#endif
#include "platform/input/SdlInputService.h"
#include "platform/nav/NavigationService.h"
#include "platform/physics/PhysicsService.h"
#include "platform/render/RenderService.h"
#include "platform/ui/CanvasService.h"

// Order matters within a phase: input before everything, physics before navigation,
// animation before the camera rigs that follow its poses, the canvas before drawing.
void installServices(Runtime& runtime, const Options& options) {
  registerUiTranslations();
  if (!options.headless) runtime.addService(std::make_unique<SdlInputService>());
  runtime.addService(std::make_unique<InputSystem>());
  runtime.addService(std::make_unique<LocalizationSystem>());
  // Online answers reach the game in the input phase; pages open through the desktop.
#ifdef __EMSCRIPTEN__
  HttpClient::install(std::make_unique<FetchHttpClient>());
  runtime.addService(std::make_unique<NetworkSystem>());
  installWebShell();
#else
  HttpClient::install(std::make_unique<CurlHttpClient>());
  runtime.addService(std::make_unique<NetworkSystem>());
  installDesktopShell();
#endif
  runtime.addService(std::make_unique<PhysicsService>());
  runtime.addService(std::make_unique<NavigationService>());
  runtime.addService(std::make_unique<AnimationService>());
  runtime.addService(std::make_unique<CameraRigService>());
  runtime.addService(std::make_unique<CanvasService>());

  // Sound: headless runs get the silent service; the OpenAL one falls back to silent
  // itself when no device opens. Either keeps channels moving with game time.
  if (options.headless) {
    runtime.addService(std::make_unique<AudioService>());
    return;
  }
  runtime.addService(std::make_unique<OpenAlAudioService>());
  runtime.addService(std::make_unique<RenderService>());
}
