#include "app/WindowedRun.h"

#include <cstdio>
#include <memory>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/script/ScriptedRun.h"
#include "core/Application.h"
#include "core/Runtime.h"
#include "core/Screen.h"
#include "core/SettingsStore.h"
#include "core/time/Time.h"
#include "platform/render/GameWindow.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screenshot.h"
#include "platform/window/EventPump.h"

namespace {

// Writes the frame just presented; the exit code of the run.
int saveScreenshot(RenderService& renderer, const std::string& path) {
  int w = 0, h = 0;
  auto pixels = renderer.readPixels(w, h);
  std::string error;
  if (!writePng(path, w, h, pixels, error)) {
    std::fprintf(stderr, "boulevard: screenshot failed: %s\n", error.c_str());
    return 1;
  }
  std::printf("boulevard: wrote %s (%dx%d) at %.2f s game time\n", path.c_str(), w, h, static_cast<double>(Time::time()));
  return 0;
}

}  // namespace

int runWindowed(Runtime& runtime, const Options& options, ScriptedRun* scripted) {
  GameWindow::Config config;
  config.width = options.width;
  config.height = options.height;
  config.fullscreen = options.fullscreen;
  std::string error;
  auto window = GameWindow::open(config, error);
  if (!window) {
    std::fprintf(stderr, "boulevard: no window: %s\n", error.c_str());
    return -1;
  }
  RenderService* renderer = runtime.service<RenderService>();
  if (!renderer) {
    runtime.addService(std::make_unique<RenderService>());
    renderer = runtime.service<RenderService>();
  }
  runtime.setPresenting(true);

  // The game steps the fixed frame time in a window too, so a windowed run is the same
  // game as a headless one and a recording made here replays there frame for frame. The
  // loop keeps pace with real time: it waits when ahead and runs frames back to back when
  // behind; after a stall of more than a third of a second it lets the lost time go.
  const bool screenshot = !options.screenshot.empty();
  const double step = options.frameTime;
  int code = 0;
  long frames = 0;
  const double start = GameWindow::now();
  double paced = start;  // the real time the frames run so far stand for
  int windowWidth = -1, windowHeight = -1;
  while (!Application::quitRequested()) {
    if (options.frames && frames >= *options.frames) break;
    if (options.seconds && !screenshot && GameWindow::now() - start >= *options.seconds) break;
    EventPump::pump();
    // Only a change of the window's size is news; a script may have set the size it was recorded in.
    if (window->width() != windowWidth || window->height() != windowHeight) {
      Screen::width = windowWidth = window->width();
      Screen::height = windowHeight = window->height();
    }
    double now = GameWindow::now();
    if (now - paced > Time::maximumDeltaTime) paced = now - step;
    if (scripted) scripted->beforeFrame(runtime);
    runtime.frame(static_cast<float>(step));
    paced += step;
    SettingsStore::flushGlobal();
    if (scripted) scripted->afterFrame(runtime, GameWindow::now() - now);
    ++frames;
    if (scripted && scripted->stopRequested()) break;
    if (!renderer->healthy()) {
      code = 1;
      break;
    }
    if (screenshot && Time::time() + 1e-4 >= static_cast<float>(options.screenshotAt)) {
      code = saveScreenshot(*renderer, options.screenshot);
      break;
    }
    window->swap();
    if (!screenshot) GameWindow::sleep(paced - GameWindow::now());
  }
  SettingsStore::flushGlobal();
  renderer->releaseGl();
  runtime.setPresenting(false);
  window.reset();
  printSummary(runtime);
  if (scripted) {
    int scriptCode = scripted->finish(runtime);
    if (code == 0) code = scriptCode;
  }
  return code;
}
