#pragma once
struct Options;
class Runtime;

// Runs the game in a window until it quits or the run's limits are reached. Returns the
// exit code, or -1 when no window could be opened (the caller then runs headless).
int runWindowed(Runtime& runtime, const Options& options);
