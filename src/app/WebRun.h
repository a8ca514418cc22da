#pragma once
#include <memory>
#include <string>

struct Options;
class Runtime;
class ScriptedRun;

// The game in a browser page: the page's frame callback runs one frame at a time and
// never waits. Hands control to the browser and does not return to the caller; the
// runtime and the options must outlive main (they live on the heap).
[[noreturn]] void runWeb(Runtime& runtime, const Options& options, std::unique_ptr<ScriptedRun> scripted);

// A message the player should see: on the page (a line over the game) and in the console.
void showOnPage(const std::string& message);
