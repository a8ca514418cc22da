#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The command line of the boulevard program.
struct Options {
  bool headless = false;
  std::optional<double> seconds;  // real seconds to run (headless frames at the fixed frame time)
  std::optional<long> frames;
  std::uint64_t seed = 1;
  std::optional<std::uint64_t> citySeed;  // the city to generate; unset: the game's own city
  int scene = -1;                 // -1: the first scene
  std::filesystem::path configDir;
  float frameTime = 1.0f / 60.0f; // real seconds per frame headless, and in a window when fixedFrameTime
  bool fixedFrameTime = false;    // --frame-time given: a window steps it too, not the wall clock
  int maxFps = 0;                 // a window draws at most this many frames a second; 0: no limit of its own
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::string screenshot;
  double screenshotAt = 2.0;
  std::string script;
  std::string report;
  std::string record;             // where the player's input is written as a script
  double reportEvery = 0.0;       // game seconds between reports written while running; 0: only at the end
  bool autopilot = false;
  bool soak = false;           // check the run for lost objects, bad numbers and growing memory
  bool missionDriver = false;  // a test driver steers the player's car to the checkpoints
  bool tour = false;           // the main camera drives along the streets by itself
  bool quietStreets = false;   // the city's spawners place nothing
  float density = 1.0f;        // crowd and traffic pool sizes times this
  std::string versionUrl;  // where the published version record lives; empty: never asked
  std::string storeUrl;    // the page the in-game update button opens
  std::string map;
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was understood
};

ParseResult parseOptions(int argc, char** argv);
std::string usageText();
