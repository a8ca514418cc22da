// Heap allocations of a steady windowed city frame, counted by a replacement operator
// new: the input phase (SDL events, keys, axes) and each drawing service's present. The
// GL driver allocates with malloc and is not counted; our own code's containers are.
// Run it under SDL_VIDEODRIVER=offscreen with no display.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include "app/Options.h"
#include "app/Services.h"
#include "app/script/ScriptedRun.h"
#include "content/scenes/GameScenes.h"
#include "core/Application.h"
#include "core/Runtime.h"
#include "core/SceneManager.h"
#include "core/Screen.h"
#include "core/Service.h"
#include "core/SettingsStore.h"
#include "core/time/Random.h"
#include "platform/render/GameWindow.h"
#include "bench_window.h"
#include "platform/render/RenderService.h"
#include "platform/ui/CanvasService.h"
#include "platform/window/EventPump.h"

namespace {

// Atomic because any thread may allocate. The counter only ever grows, so a phase's share is the
// difference between two readings.
std::atomic<long> allocations{0};

void* counted(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like running out of memory here, so an empty
  // request asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* countedAligned(std::size_t size, std::align_val_t align) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 40 bytes
  // at alignment 32 become 71 / 32 * 32 = 64.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

// Notes the count as the input phase begins and ends (installed first and last).
class PhaseMark : public Service {
 public:
  // The mark writes through this reference every frame, so the variable must outlive the runtime
  // that owns the mark.
  explicit PhaseMark(long& at) : at_(at) {}
  const char* name() const override { return "phase mark"; }
  void processInput(Scene&) override { at_ = allocations.load(); }

 private:
  long& at_;
};

// Allocations summed over the timed frames. The first three are parts of whole, which also takes
// in the event pump, the script and the game logic, so they do not add up to it.
struct FrameCounts {
  long input = 0, canvas = 0, render = 0, whole = 0;
};

// The city windowed, the autopilot driving; per steady frame averages.
void BM_CityFrameAllocations(benchmark::State& state) {
  auto window = openBenchWindow(state);
  if (!window) return;
  std::string error;
  auto configDir = std::filesystem::temp_directory_path() / "boulevard-bench-draw";
  SettingsStore::openGlobal(configDir);
  Random::seed(1);
  registerGameScenes();
  Application::setHeadless(false);

  Options options;
  options.autopilot = true;
  options.scene = 2;
  // Declared before the runtime, so they are destroyed after it and the marks never hold a
  // dangling reference.
  long inputStart = 0, inputEnd = 0;
  Runtime runtime;
  // The marks must enclose installServices: a service added before the first or after the second
  // would fall outside the input count.
  runtime.addService(std::make_unique<PhaseMark>(inputStart));
  installServices(runtime, options);
  runtime.addService(std::make_unique<PhaseMark>(inputEnd));
  auto* canvas = runtime.service<CanvasService>();
  auto* renderer = runtime.service<RenderService>();
  runtime.setScene(SceneManager::build(2));
  std::unique_ptr<ScriptedRun> scripted = ScriptedRun::prepare(options, error);
  if (!scripted || !scripted->start(runtime, error)) {
    state.SkipWithError(("no autopilot: " + error).c_str());
    return;
  }

  // Present by hand so each drawing service is counted on its own.
  auto frame = [&](FrameCounts* counts) {
    long before = allocations.load();
    EventPump::pump();
    // Read again each frame, before logic and drawing, so both work with the window's current
    // size.
    Screen::width = window->width();
    Screen::height = window->height();
    scripted->beforeFrame(runtime);
    runtime.frame(1.0f / 60.0f);
    long beforeCanvas = allocations.load();
    canvas->present(*runtime.scene());
    long beforeRender = allocations.load();
    renderer->present(*runtime.scene());
    long after = allocations.load();
    window->swap();
    // The warm-up passes null: the frame runs in full but nothing is added.
    if (!counts) return;
    // Both marks were set during runtime.frame above. With readings of 1000 and 1003 the input
    // phase adds 3; what EventPump::pump allocates comes before the first mark and shows only in
    // whole.
    counts->input += inputEnd - inputStart;
    counts->canvas += beforeRender - beforeCanvas;
    counts->render += after - beforeRender;
    counts->whole += after - before;
  };
  // Ten seconds of game time, so that one-off allocations such as growing containers stay out of
  // the averages.
  for (int i = 0; i < 600; ++i) frame(nullptr);  // loaded, settled, every label shown once

  FrameCounts total;
  long frames = 0;
  for (auto _ : state) {
    frame(&total);
    ++frames;
  }
  // The lower bound of 1 keeps the division defined if no frame was timed.
  auto perFrame = [&](long n) { return static_cast<double>(n) / static_cast<double>(std::max(1L, frames)); };
  state.counters["inputAllocs"] = perFrame(total.input);
  state.counters["canvasAllocs"] = perFrame(total.canvas);
  state.counters["renderAllocs"] = perFrame(total.render);
  state.counters["frameAllocs"] = perFrame(total.whole);
  std::printf("per steady frame: input %.2f, canvas %.2f, render %.2f (drawing %.2f); whole frame %.2f allocations\n",
              perFrame(total.input), perFrame(total.canvas), perFrame(total.render), perFrame(total.canvas + total.render),
              perFrame(total.whole));
  // GL objects can only be deleted while their context exists, and the window goes on the next
  // line, before the runtime and its renderer are destroyed at the end of the function.
  renderer->releaseGl();
  window.reset();
}

}  // namespace

// A fixed count keeps the library from calling the function again with growing counts, which would
// repeat the city load and the 600 warm-up frames.
BENCHMARK(BM_CityFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(300);

// These replace the global operators for the whole program, so they must stand outside any
// namespace. Each form goes through one of the two counting functions and is counted once.
void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
// The nothrow form must report failure as null, so the bad_alloc thrown by counted is caught here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void* operator new(std::size_t size, std::align_val_t a) { return countedAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return countedAligned(size, a); }
// Memory from malloc and from aligned_alloc is both released with free, so every form of delete
// can end the same way, whatever size or alignment it is given.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
