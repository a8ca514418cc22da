#pragma once
struct Options;
class Runtime;
class ScriptedRun;

// Runs the game in a window until it quits or the run's limits are reached. Returns the
// exit code, or -1 when no window could be opened (the caller then runs headless).
// A script or the autopilot, when given, drives the same input path as in a headless run.
int runWindowed(Runtime& runtime, const Options& options, ScriptedRun* scripted = nullptr);
