#include "app/WindowedRun.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/FrameLoop.h"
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

// The least wall time between frame starts: the game's target frame rate (60 frames a
// second where it asks for none: the window does not wait for the screen), the command
// line's cap, and never over a thousand frames a second.
double shortestFrame(const Options& options) {
  double shortest = Time::minimumWallDeltaTime;
  shortest = std::max(shortest, 1.0 / (Time::targetFrameRate > 0 ? Time::targetFrameRate : 60));
  if (options.maxFps > 0) shortest = std::max(shortest, 1.0 / options.maxFps);
  return shortest;
}

// The renderer the window draws with, added when the services left it out.
RenderService& rendererOf(Runtime& runtime) {
  if (!runtime.service<RenderService>()) runtime.addService(std::make_unique<RenderService>());
  return *runtime.service<RenderService>();
}

// Only a change of the window's size is news; a script may have set the size it was recorded in.
void followWindowSize(const GameWindow& window, int& width, int& height) {
  if (window.width() == width && window.height() == height) return;
  Screen::width = width = window.width();
  Screen::height = height = window.height();
}

// Each frame steps the wall-clock time since the one before (see FrameLoop), so the
// game keeps real speed however fast the machine draws. A frame starts no sooner than
// the frame rate allows (the game's target, --max-fps). A fixed or recorded frame time
// keeps pace with real time instead: the loop waits when ahead and runs frames back to
// back when behind; after a stall it lets the lost time go.
struct Pacing {
  double frameStart;
  double paced;  // the real time the fixed frames run so far stand for

  explicit Pacing(double start) : frameStart(start), paced(start) {}

  // The wall time since the previous frame started; this one starts now.
  double startFrame(bool wallClock) {
    const double now = GameWindow::now();
    const double wallDt = now - frameStart;
    frameStart = now;
    if (!wallClock && now - paced > Time::maximumWallDeltaTime) paced = now;
    return wallDt;
  }

  void waitForNext(bool wallClock, const FrameLoop& loop, const Options& options) {
    if (wallClock) {
      GameWindow::sleep(frameStart + shortestFrame(options) - GameWindow::now());
    } else {
      paced += loop.lastFrameTime();
      GameWindow::sleep(paced - GameWindow::now());
    }
  }
};

bool runLimitReached(const FrameLoop& loop, const Options& options, double start) {
  if (options.frames && loop.frames() >= *options.frames) return true;
  return options.seconds && options.screenshot.empty() && GameWindow::now() - start >= *options.seconds;
}

// Lets the window go and gives the run's exit code: the loop's own, else the script's.
int closeWindow(Runtime& runtime, RenderService& renderer, std::unique_ptr<GameWindow> window, ScriptedRun* scripted,
                int code) {
  SettingsStore::flushGlobal();
  renderer.releaseGl();
  runtime.setPresenting(false);
  window.reset();
  printSummary(runtime);
  if (scripted) {
    int scriptCode = scripted->finish(runtime);
    if (code == 0) code = scriptCode;
  }
  return code;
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
  RenderService& renderer = rendererOf(runtime);
  runtime.setPresenting(true);

  // A screenshot never waits.
  const bool screenshot = !options.screenshot.empty();
  FrameLoop loop(runtime, options, scripted, true);
  int code = 0;
  const double start = GameWindow::now();
  Pacing pacing(start);
  int windowWidth = -1, windowHeight = -1;
  while (!Application::quitRequested() && !runLimitReached(loop, options, start)) {
    const bool wallClock = loop.onWallClock();
    const double wallDt = pacing.startFrame(wallClock);
    EventPump::pump();
    followWindowSize(*window, windowWidth, windowHeight);
    loop.runFrame(wallDt);
    if (loop.stopRequested()) break;
    if (!renderer.healthy()) {
      code = 1;
      break;
    }
    if (screenshot && Time::time() + 1e-4 >= static_cast<float>(options.screenshotAt)) {
      code = saveScreenshot(renderer, options.screenshot);
      break;
    }
    window->swap();
    if (!screenshot) pacing.waitForNext(wallClock, loop, options);
  }
  return closeWindow(runtime, renderer, std::move(window), scripted, code);
}
