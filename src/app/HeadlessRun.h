#pragma once
struct Options;
class Runtime;
class ScriptedRun;

// Runs frames back to back at the fixed frame time (a recording's own frame times while
// one is played back) until the run's limits, then prints the summary.
// A scripted run (script, autopilot, report) is driven around each frame when given.
int runHeadless(Runtime& runtime, const Options& options, ScriptedRun* scripted = nullptr);
// The one-line summary of a run.
void printSummary(const Runtime& runtime);
