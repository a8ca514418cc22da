// Reading a script: the time per action stays the same from a thousand actions to a
// hundred thousand (the reader once rescanned the file for every action's line).
#include <benchmark/benchmark.h>

#include <string>

#include "app/script/ScriptParser.h"

namespace {

std::string scriptOf(int actions) {
  std::string text = "{\"actions\":[\n";
  for (int i = 0; i < actions; ++i)
    text += std::string(i ? ",\n" : "") + "  {\"after\":0.01,\"do\":\"wait\",\"until\":\"time >= 1 && !clock.rain\"}";
  return text + "\n]}\n";
}

void BM_ReadScript(benchmark::State& state) {
  const std::string text = scriptOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Script script;
    std::string error;
    if (!ScriptParser::parseText(text, "bench.json", script, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(script);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));  // items/s: actions read per second
}
BENCHMARK(BM_ReadScript)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
