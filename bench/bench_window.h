// The hidden 1280 x 720 window a drawing benchmark draws in (offscreen where there is no
// display), or null with the benchmark skipped and the reason given.
#pragma once
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/render/GameWindow.h"

inline std::unique_ptr<GameWindow> openBenchWindow(benchmark::State& state) {
  GameWindow::preferOffscreenWithoutDisplay();
  GameWindow::Config cfg;
  cfg.hidden = true;
  std::string error;
  auto window = GameWindow::open(cfg, error);
  if (!window) state.SkipWithError(("no GL context: " + error).c_str());
  return window;
}
