/*
 * Turns the command line into an Options value or one error message, and prints the help from the
 * same table. Each table row carries its name, its argument's label, its help and a function that
 * checks a value and stores it. parseOptions finds the row, settles where the value comes from and
 * calls that function, stopping at the first failure. Rules between two options are checked after
 * the loop, when the order they were given in no longer matters. Options may be partly filled when
 * an error is set, so a caller must look at the error first.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "core/Screen.h"
#include "core/os/SystemShell.h"

namespace {

// One row of the table. apply returns false to refuse the value, which parseOptions reports as a
// bad value; for a switch it gets an empty string and returns the true it has just stored.
struct Flag {
  const char* name;
  const char* arg;  // null for a switch
  const char* help;
  std::function<bool(Options&, const std::string&)> apply;
};

// Past this a number of seconds is a slip of the keyboard (and would overflow a frame count).
constexpr double maxSeconds = 1e7;

// Reads the whole string as a number or returns false. The output may already have been written
// when the answer is false, so callers must not use it then.
template <class T>
bool parseNumber(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    try {
      std::size_t used = 0;
      double v = std::stod(s, &used);
      out = static_cast<T>(v);
      // All of the text must be used, so "5s" fails after the 5. stod also reads "inf" and "nan",
      // which the finite check refuses. The size limit holds for every fractional option, not just
      // the lengths of time.
      return used == s.size() && std::isfinite(v) && std::fabs(v) <= maxSeconds;
    } catch (...) {
      return false;
    }
  } else {
    // Whole numbers get no leading space or plus sign, and one too large for the type is an error
    // rather than wrapped. "1e3" fails because reading stops at the e.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  }
}

// The table is built once and its order is the order of the help. Rows for optional fields read
// into a local first, so the field is set only by an accepted value; rows that write straight into
// the options may leave a refused one there. In --frame-time the flag that fixes the step is set
// last, once the range has passed.
const std::vector<Flag>& flags() {
  static const std::vector<Flag> f = {
      {"--headless", nullptr, "run with no window, sound or GL", [](Options& o, const std::string&) { return o.headless = true; }},
      {"--seconds", "S", "stop after S seconds", [](Options& o, const std::string& v) { double s; return parseNumber(v, s) && s >= 0 && (o.seconds = s, true); }},
      {"--frames", "N", "stop after N frames", [](Options& o, const std::string& v) { long n; return parseNumber(v, n) && n >= 0 && (o.frames = n, true); }},
      {"--seed", "N", "seed of the random generator (default 1)", [](Options& o, const std::string& v) { return parseNumber(v, o.seed); }},
      {"--city-seed", "N", "generate the city from seed N (default: the game's own city)", [](Options& o, const std::string& v) { std::uint64_t n; return parseNumber(v, n) && (o.citySeed = n, true); }},
      {"--scene", "N", "start in scene N (0 intro, 1 menu, 2 city)", [](Options& o, const std::string& v) { return parseNumber(v, o.scene) && o.scene >= 0; }},
      {"--config-dir", "DIR", "keep settings in DIR", [](Options& o, const std::string& v) { o.configDir = v; return !v.empty(); }},
      {"--frame-time", "S", "real seconds each frame steps, in a window too (default: 1/60 headless, the wall clock in a window)", [](Options& o, const std::string& v) { return parseNumber(v, o.frameTime) && o.frameTime >= 1e-4f && o.frameTime <= 1 && (o.fixedFrameTime = true); }},
      {"--max-fps", "N", "in a window, draw at most N frames a second", [](Options& o, const std::string& v) { return parseNumber(v, o.maxFps) && o.maxFps > 0; }},
      {"--width", "PX", "window width (up to 8192)", [](Options& o, const std::string& v) { return parseNumber(v, o.width) && o.width > 0 && o.width <= Screen::largestSide; }},
      {"--height", "PX", "window height (up to 8192)", [](Options& o, const std::string& v) { return parseNumber(v, o.height) && o.height > 0 && o.height <= Screen::largestSide; }},
      {"--fullscreen", nullptr, "open full screen", [](Options& o, const std::string&) { return o.fullscreen = true; }},
      {"--screenshot", "FILE", "write a PNG of the frame at --at seconds, then stop; needs a window, so not with --headless (with no display use SDL_VIDEODRIVER=offscreen)", [](Options& o, const std::string& v) { o.screenshot = v; return !v.empty(); }},
      {"--at", "S", "game time of the screenshot (default 2)", [](Options& o, const std::string& v) { return parseNumber(v, o.screenshotAt) && o.screenshotAt >= 0; }},
      {"--map", "FILE", "write a PNG map of the city from above, then stop", [](Options& o, const std::string& v) { o.map = v; return !v.empty(); }},
      {"--script", "FILE", "play the timed input and debug actions of a JSON script", [](Options& o, const std::string& v) { o.script = v; return !v.empty(); }},
      {"--record", "FILE", "write every input of the run as a script FILE (at exit), which --script plays back", [](Options& o, const std::string& v) { o.record = v; return !v.empty(); }},
      {"--report", "FILE", "write a JSON report of the run at its end", [](Options& o, const std::string& v) { o.report = v; return !v.empty(); }},
      {"--report-every", "S", "also sample the run every S game seconds (into FILE.samples) and rewrite the report", [](Options& o, const std::string& v) { return parseNumber(v, o.reportEvery) && o.reportEvery > 0; }},
      {"--autopilot", nullptr, "let a bot play through the input", [](Options& o, const std::string&) { return o.autopilot = true; }},
      {"--soak", nullptr, "check as it runs that values stay finite, nothing is lost below the world, counts stay bounded and memory flat; exit 1 on a failure", [](Options& o, const std::string&) { return o.soak = true; }},
      {"--mission-driver", nullptr, "a test driver steers the player's car to the mission checkpoints", [](Options& o, const std::string&) { return o.missionDriver = true; }},
      {"--tour", nullptr, "the main camera drives along the streets at driving speed (the player stays)", [](Options& o, const std::string&) { return o.tour = true; }},
      {"--quiet-streets", nullptr, "open the city with no crowd and no traffic: its spawners place nothing (for tests that put down only what they need)", [](Options& o, const std::string&) { return o.quietStreets = true; }},
      {"--density", "F", "crowd and traffic spawners along the streets and pool sizes times F (default 1)", [](Options& o, const std::string& v) { double d; return parseNumber(v, d) && d > 0 && d <= 16 && (o.density = static_cast<float>(d), true); }},
      {"--version-url", "URL", "check URL/Informativo.json for a newer version (an http or https address with a host)", [](Options& o, const std::string& v) { o.versionUrl = v; return SystemShell::isWebAddress(v); }},
      {"--store-url", "URL", "the page the in-game update button opens", [](Options& o, const std::string& v) { o.storeUrl = v; return !v.empty(); }},
      {"--help", nullptr, "show this help", [](Options& o, const std::string&) { return o.help = true; }},
  };
  return f;
}

}  // namespace

std::string usageText() {
  std::ostringstream out;
  out << "usage: boulevard [options]\n";
  for (auto& f : flags()) {
    std::string left = std::string(f.name) + (f.arg ? std::string(" ") + f.arg : "");
    // Pads the left column to 20 characters: "--seconds S" has 11 and gets 9 spaces. Longer ones
    // still get one space, and the subtraction, being unsigned, is never done below zero.
    out << "  " << left << std::string(left.size() < 20 ? 20 - left.size() : 1, ' ') << f.help << "\n";
  }
  return out.str();
}

ParseResult parseOptions(int argc, char** argv) {
  ParseResult r;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string value;
    bool inlineValue = false;
    // Splits at the first equals sign only, so "--report=a=b.json" names the file "a=b.json".
    if (auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      inlineValue = true;
    }
    const Flag* flag = nullptr;
    for (auto& f : flags())
      if (a == f.name) flag = &f;
    if (!flag) {
      r.error = "unknown option '" + a + "'";
      return r;
    }
    if (!flag->arg && inlineValue) {  // "--headless=0" would turn headless on
      r.error = "option " + a + " is a switch and takes no value (give it, or leave it out)";
      return r;
    }
    // Tests the flag and not an empty value, so "--report=" is refused by apply instead of taking
    // the next argument. A separate value is taken whatever it looks like: "--scene -1" reaches
    // apply, which refuses it. Moving i on keeps the value from being read as an option.
    if (flag->arg && !inlineValue) {
      if (i + 1 >= argc) {
        r.error = "option " + a + " needs a value (" + flag->arg + ")";
        return r;
      }
      value = argv[++i];
    }
    // An option given twice is applied twice, and the later value stands.
    if (!flag->apply(r.options, value)) {
      r.error = "bad value '" + value + "' for " + a;
      return r;
    }
  }
  if (r.options.seconds && r.options.frames)
    r.error = "give --seconds or --frames, not both: each sets the length of the run";
  else if (r.options.headless && !r.options.screenshot.empty())
    r.error = "--screenshot needs a window and --headless draws nothing; leave out --headless (with no display, "
              "set SDL_VIDEODRIVER=offscreen)";
  return r;
}
