#pragma once
struct Options;
class Runtime;

// Runs frames at the fixed frame time until the run's limits, then prints the summary.
int runHeadless(Runtime& runtime, const Options& options);
// The one-line summary of a run.
void printSummary(const Runtime& runtime);
