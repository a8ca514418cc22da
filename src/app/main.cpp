#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/GameSettings.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "menus/GameVersion.h"
#include "app/Services.h"
#include "app/StopSignals.h"
#include "app/WindowedRun.h"
#include "content/city/CityMapImage.h"
#include "content/scenes/CityScene.h"
#include "app/script/SampleLog.h"
#include "app/script/ScriptedRun.h"
#include "content/scenes/GameScenes.h"
#include "content/traffic/CitySpawners.h"
#include "traffic/CameraTour.h"
#include "core/Application.h"
#include "core/AtomicFile.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/SettingsStore.h"
#include "core/scene/Scene.h"
#include "core/time/Random.h"
#ifdef __EMSCRIPTEN__
#include <sys/stat.h>

#include "app/WebRun.h"
#endif

namespace {

bool haveDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  auto set = [](const char* v) { return std::getenv(v) && *std::getenv(v); };
  // A video driver named on purpose (SDL_VIDEODRIVER=offscreen) opens its window with no screen.
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// The keys, for whoever plays at a keyboard (the pause panel shows them too).
constexpr const char* ControlsText =
    "\ncontrols (in a window; the mouse is a finger on the on-screen controls):\n"
    "  w a s d, arrows      walk (left shift: run)\n"
    "  space                jump (at a ledge: catch it; hanging: climb)\n"
    "  e                    attack (punches and kicks in a chain)\n"
    "  f                    get into the car at whose door you stand, or out of the one you drive\n"
    "  p                    start the rain\n"
    "  escape               pause and resume (the settings panel)\n"
    "  return               play, on the main menu\n";

// Answers the command lines that end before any game runs (a parse error, --help,
// --map); empty when the game is to run.
std::optional<int> answerWithoutGame(const ParseResult& parsed) {
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "boulevard: %s\n%s", parsed.error.c_str(), usageText().c_str());
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::fputs(usageText().c_str(), stdout);
    std::fputs(ControlsText, stdout);
    return 0;
  }
  if (options.citySeed) useCitySeed(*options.citySeed);
  if (options.map.empty()) return std::nullopt;
  std::string error = writeCityMap(cityPlan(), options.map);
  if (!error.empty()) std::fprintf(stderr, "boulevard: %s\n", error.c_str());
  return error.empty() ? 0 : 1;
}

// Refused before the run, so a long run never ends unable to write what it was for.
bool outputsWritable(const Options& options) {
  const std::string samples = options.reportEvery > 0 && !options.report.empty() ? SampleLog::pathFor(options.report) : "";
  for (const std::string* out : {&options.report, &options.screenshot, &options.record, &samples})
    if (!out->empty())
      if (std::string why = AtomicFile::checkTarget(*out); !why.empty()) {
        std::fprintf(stderr, "boulevard: cannot write %s: %s\n", out->c_str(), why.c_str());
        return false;
      }
  return true;
}

// A script that cannot run ends a desktop run; the page shows why and plays on without it.
bool scriptRefused(const std::string& error) {
#ifdef __EMSCRIPTEN__
  showOnPage("boulevard: " + error + "; the game goes on without it");
  return false;
#else
  std::fprintf(stderr, "boulevard: %s\n", error.c_str());
  return true;
#endif
}

// The settings, the random stream, the scenes and what the command line sets in them.
void prepareGame(const Options& options) {
#ifdef __EMSCRIPTEN__
  // The page's file system starts with a umask that leaves new files unreadable.
  ::umask(022);
#endif
  SettingsStore::openGlobal(options.configDir.empty() ? SettingsStore::defaultConfigDir() : options.configDir,
                            gameSettingKinds());
  Random::seed(options.seed);
  registerGameScenes();
  setCrowdDensity(options.density);
  setQuietStreets(options.quietStreets);
  CameraTour::requested = options.tour;
  Application::setHeadless(options.headless);
  GameVersion::baseAddress = options.versionUrl;
  GameVersion::storePage = options.storeUrl;
}

// In a window when one opens; headless otherwise, except for a screenshot, which needs one.
int play(Runtime& runtime, const Options& options, ScriptedRun* scripted) {
  if (!options.headless) {
    int code = runWindowed(runtime, options, scripted);
    if (code >= 0) return StopSignals::exitCode(code);
    if (!options.screenshot.empty()) {
      std::fprintf(stderr, "boulevard: could not open a window, so there is no screenshot\n");
      SettingsStore::flushGlobal();
      return 1;
    }
    std::fprintf(stderr, "boulevard: could not open a window; running headless\n");
    Application::setHeadless(true);
  }
  return StopSignals::exitCode(runHeadless(runtime, options, scripted));
}

}  // namespace

int main(int argc, char** argv) {
  StopSignals::install();
  ParseResult parsed = parseOptions(argc, argv);
  if (std::optional<int> answered = answerWithoutGame(parsed)) return *answered;
  Options options = parsed.options;
  if (!outputsWritable(options)) return 1;
  std::string scriptError;
  std::unique_ptr<ScriptedRun> scripted = ScriptedRun::prepare(options, scriptError);
  if (!scriptError.empty()) {
    if (scriptRefused(scriptError)) return 2;
    options.script.clear();
    scriptError.clear();
    scripted = ScriptedRun::prepare(options, scriptError);
  }
  if (!options.headless && !haveDisplay() && options.screenshot.empty()) {
    std::fprintf(stderr, "boulevard: no display found; running headless\n");
    options.headless = true;
  }
  prepareGame(options);

#ifdef __EMSCRIPTEN__
  Runtime& runtime = *new Runtime;  // the page's loop outlives main
#else
  Runtime runtime;
#endif
  installServices(runtime, options);
  int first = options.scene >= 0 ? options.scene : 0;
  auto scene = SceneManager::build(first);
  if (!scene) {
    std::fprintf(stderr, "boulevard: there is no scene %d\n", first);
    return 2;
  }
  runtime.setScene(std::move(scene));
  if (scripted && !scripted->start(runtime, scriptError)) {
    if (scriptRefused(scriptError)) return 2;
    scripted.reset();
  }

#ifdef __EMSCRIPTEN__
  runWeb(runtime, options, std::move(scripted));
#endif
  return play(runtime, options, scripted.get());
}
