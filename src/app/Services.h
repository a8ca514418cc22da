#pragma once
struct Options;
class Runtime;

// Puts the engine services into the runtime: the simulation ones always, the window,
// sound and drawing ones only when not headless.
void installServices(Runtime& runtime, const Options& options);
