#pragma once
struct Options;
class Runtime;
class ScriptedRun;

// Runs frames at the fixed frame time until the run's limits, then prints the summary.
// A scripted run (script, autopilot, report) is driven around each frame when given.
int runHeadless(Runtime& runtime, const Options& options, ScriptedRun* scripted = nullptr);
// The one-line summary of a run.
void printSummary(const Runtime& runtime);
