#include "app/WebRun.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "app/Options.h"
#include "app/script/RunReport.h"
#include "app/script/ScriptInput.h"
#include "app/script/ScriptedRun.h"
#include "core/Application.h"
#include "core/Runtime.h"
#include "core/Screen.h"
#include "core/SettingsStore.h"
#include "core/render/QualitySettings.h"
#include "core/time/Time.h"
#include "platform/render/GameWindow.h"
#include "platform/render/RenderService.h"
#include "platform/web/Page.h"
#include "platform/window/EventPump.h"

namespace {

struct WebGame {
  Runtime* runtime = nullptr;
  Options options;
  std::unique_ptr<ScriptedRun> scripted;
  std::unique_ptr<FrameLoop> loop;
  bool scriptFinished = false;
  std::unique_ptr<GameWindow> window;
  RenderService* renderer = nullptr;
  std::unique_ptr<RunReport> ownReport;
  const RunReport* report = nullptr;
  double last = 0.0;  // ms, the page clock at the last frame
  bool hidden = false;
  bool contextLost = false;
  bool contextRestored = false;
  int settingsWrites = 0;
  std::string reportText, screenshotText, widgetText;
};

WebGame* game = nullptr;

// The device pixel ratio the canvas may use at each quality preset: a phone's 3× screen
// costs nine times the pixels of 1×.
double pixelRatioCap() {
  static constexpr double caps[] = {1.0, 1.5, 2.0, 3.0};
  const int i = std::clamp(QualitySettings::qualityLevel(), 0, 3);
  return caps[i];
}

// The canvas's drawing buffer follows its size on the page and the screen's pixel ratio.
void fitCanvas() {
  double cssWidth = 0, cssHeight = 0;
  Page::canvasCssSize(cssWidth, cssHeight);
  const double ratio = std::min(Page::devicePixelRatio(), pixelRatioCap());
  const int w = std::max(1, static_cast<int>(cssWidth * ratio + 0.5));
  const int h = std::max(1, static_cast<int>(cssHeight * ratio + 0.5));
  Page::fitDrawingBuffer(w, h);
  Screen::width = w;
  Screen::height = h;
}

// Settings are written to the page's file system; this copies them to the browser's
// storage. A failed copy (full storage) leaves the stored file as it was.
void keepSettings() {
  const int writes = SettingsStore::global().writes();
  if (writes == game->settingsWrites) return;
  game->settingsWrites = writes;
  Page::keepSettings();
}

void frame() {
  WebGame& g = *game;
  const double now = Page::now();
  const double wallDt = (now - g.last) / 1000.0;
  g.last = now;
  if (g.hidden) return;  // a hidden page's game stands still
  if (g.contextRestored) {
    // Every mesh, texture and target of the lost context is made again on the next draw.
    g.contextRestored = false;
    g.contextLost = false;
    if (g.renderer) {
      g.renderer->releaseGl();
      g.runtime->setPresenting(true);
    }
  }
  if (g.window) {
    EventPump::pump();
    fitCanvas();
  }
  // A throw that escapes a frame would end the browser's frame loop for good: say so in the
  // console and go on with the next frame, as a failed hook does.
  try {
    g.loop->runFrame(wallDt);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "boulevard: a frame failed and the game goes on: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "boulevard: a frame failed and the game goes on\n");
  }
  keepSettings();
  if (g.ownReport) g.ownReport->recordFrame(Page::now() - now);
  // A script that has ended (or failed) says so once; the game goes on.
  if (g.scripted && !g.scriptFinished && g.loop->stopRequested()) {
    g.scriptFinished = true;
    g.scripted->finish(*g.runtime);
  }
}

std::string base64(const std::vector<unsigned char>& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned v = (bytes[i] << 16) | ((i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? digits[v & 63] : '=';
  }
  return out;
}

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

}  // namespace

// What the page's window.boulevard calls (web/index.html); exported by the link (src/app/CMakeLists.txt).
extern "C" {

const char* boulevard_report() {
  if (!game || !game->report) return "{}";
  game->reportText = game->report->full().dump();
  return game->reportText.c_str();
}

const char* boulevard_screenshot() {
  if (!game || !game->renderer) return "";
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels = game->renderer->readPixels(w, h);
  if (w <= 0 || h <= 0) return "";
  std::vector<unsigned char> png;
  stbi_flip_vertically_on_write(1);
  stbi_write_png_to_func(appendBytes, &png, w, h, 4, pixels.data(), w * 4);
  game->screenshotText = "data:image/png;base64," + base64(png);
  return game->screenshotText.c_str();
}

// Where the widget `name` (as a script's tap names it) is on the page, in CSS pixels from the
// top left: "[x,y]", or "null" when the running scene shows no such widget.
const char* boulevard_widget(const char* name) {
  Vec2 at;
  if (!game || !ScriptInput::widgetPosition(game->runtime->scene(), name, at) || Screen::width <= 0 || Screen::height <= 0)
    return "null";
  double cssWidth = 0, cssHeight = 0;
  Page::canvasCssSize(cssWidth, cssHeight);
  const double x = at.x / Screen::width * cssWidth, y = (1.0 - at.y / Screen::height) * cssHeight;
  game->widgetText = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
  return game->widgetText.c_str();
}

void boulevard_set_hidden(int hidden) {
  if (!game) return;
  game->hidden = hidden != 0;
  if (!game->hidden) game->last = Page::now();  // no jump of the clock on return
}

void boulevard_context_lost() {
  if (!game) return;
  game->contextLost = true;
  if (game->renderer) game->runtime->setPresenting(false);
}

void boulevard_context_restored() {
  if (game) game->contextRestored = true;
}
}

void showOnPage(const std::string& message) { Page::show(message); }

void runWeb(Runtime& runtime, const Options& options, std::unique_ptr<ScriptedRun> scripted) {
  game = new WebGame;
  game->runtime = &runtime;
  game->options = options;
  game->scripted = std::move(scripted);
  game->loop = std::make_unique<FrameLoop>(runtime, game->options, game->scripted.get(), !options.headless);
  // ?headless runs the game's logic alone, drawing nothing (to measure it beside the desktop's).
  if (!options.headless) {
    GameWindow::Config config;
    std::string error;
    game->window = GameWindow::open(config, error);
    if (!game->window) {
      showOnPage("boulevard: this browser gives no WebGL 2: " + error);
      Page::quit(1);
    }
    game->renderer = runtime.service<RenderService>();
    runtime.setPresenting(true);
  }
  // The page's report is the script's own when it keeps one.
  if (game->scripted && game->scripted->report()) {
    game->report = game->scripted->report();
  } else {
    game->ownReport = std::make_unique<RunReport>(runtime, options.seed);
    game->report = game->ownReport.get();
  }
  game->settingsWrites = SettingsStore::global().writes();
  game->last = Page::now();
  Page::announceStarted();
  // ?headless runs its frames back to back, as the desktop's headless run does, so the two
  // figures of a frame's work compare; a drawn game follows the browser's frame callback.
  Page::runFrames(frame, !options.headless);
}
