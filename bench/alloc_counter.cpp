// Preloaded into the real `boulevard` program (LD_PRELOAD), it counts the heap
// allocations of the whole run and writes the counts at exit to the file named by
// BOULEVARD_ALLOC_COUNT_FILE (stderr without it):
//   all     every thread, the whole run;
//   main    the main thread alone;
//   frame   the main thread's made inside a frame, with BOULEVARD_ALLOC_FRAME_RANGES
//           ("offset:size,..." of the program's frame functions, as `nm -S` prints them):
//           a caller on the stack lies in one of them, so loading before the first frame
//           and the summary and teardown after the last one are left out;
//   other   the other threads' (jobs, the audio mixer), with the ranges only those from the
//           main thread's first allocation in a frame on;
//   driver  with BOULEVARD_ALLOC_SPLIT_DRIVER=1, those of any thread with a caller inside
//           a Mesa or GL library, and otherLib those of other threads inside the sound
//           library; the frame and other counts leave both out.
// BOULEVARD_ALLOC_TRACE_AFTER=N prints the call stack of every later allocation that counts
// as the game's, and with BOULEVARD_ALLOC_TRACE_DRIVER=1 the driver's too (after the N-th counted in frames when the ranges are given, else after the
// N-th of all). bench/alloc_in_game.sh runs the program for N and 2N frames: the difference
// is what the steady frames allocated.
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);

namespace {

constexpr int MaxDepth = 64;
constexpr int MaxRanges = 8;

std::atomic<long> all{0}, other{0}, driver{0}, otherLib{0};
long mainThread = 0, inFrame = 0;
std::atomic<bool> framesBegun{false};
pthread_t mainId;
bool splitDriver = false;
long traceAfter = -1;
bool traceDriver = false;  // BOULEVARD_ALLOC_TRACE_DRIVER=1: the driver's allocations are traced too
thread_local bool inside = false;

struct Range {
  std::uintptr_t from = 0, to = 0;
};
Range ranges[MaxRanges];
int rangeCount = 0;

bool named(const char* path, std::initializer_list<const char*> names) {
  if (!path) return false;
  for (const char* name : names)
    if (std::strstr(path, name)) return true;
  return false;
}

bool driverLibrary(const char* path) {
  return named(path, {"libGL", "libEGL", "mesa", "dri", "gallium", "swrast", "llvmpipe", "libLLVM", "libglapi"});
}
bool soundLibrary(const char* path) { return named(path, {"libopenal", "libpulse", "libasound", "libpipewire"}); }

enum class Source { Game, Driver, Sound };

struct Stack {
  void* frames[MaxDepth];
  int depth = 0;
};

Source sourceOf(const Stack& s) {
  if (!splitDriver) return Source::Game;
  for (int i = 2; i < s.depth; ++i) {
    Dl_info info;
    if (!dladdr(s.frames[i], &info)) continue;
    if (driverLibrary(info.dli_fname)) return Source::Driver;
    if (soundLibrary(info.dli_fname)) return Source::Sound;
  }
  return Source::Game;
}

bool inAFrame(const Stack& s) {
  for (int i = 2; i < s.depth; ++i) {
    const auto at = reinterpret_cast<std::uintptr_t>(s.frames[i]);
    for (int r = 0; r < rangeCount; ++r)
      if (at > ranges[r].from && at <= ranges[r].to) return true;  // a return address follows its call
  }
  return false;
}

void trace(long n, const Stack& s, const char* whose) {
  std::fprintf(stderr, "--- allocation %ld %s\n", n, whose);
  backtrace_symbols_fd(s.frames + 2, s.depth - 2, 2);
}

void note() {
  if (inside) return;  // the counter's own look at the stack
  const long n = all.fetch_add(1, std::memory_order_relaxed);
  const bool onMain = pthread_equal(pthread_self(), mainId);
  if (onMain) ++mainThread;
  const bool look = splitDriver || rangeCount > 0 || traceAfter >= 0;
  if (!look) {
    if (!onMain) other.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  inside = true;
  Stack s;
  s.depth = backtrace(s.frames, MaxDepth);
  const Source from = sourceOf(s);
  bool game = false;
  if (from == Source::Driver) {
    driver.fetch_add(1, std::memory_order_relaxed);
  } else if (!onMain) {
    // Before the first frame the other threads help the loading, a share that differs from run to run.
    game = from == Source::Game && (rangeCount == 0 || framesBegun.load(std::memory_order_relaxed));
    if (game) other.fetch_add(1, std::memory_order_relaxed);
    if (from == Source::Sound) otherLib.fetch_add(1, std::memory_order_relaxed);
  } else if (rangeCount == 0) {
    game = true;
  } else if (inAFrame(s)) {
    game = true;
    ++inFrame;
    framesBegun.store(true, std::memory_order_relaxed);
  }
  // With the ranges, the trace starts once the frames have made N (read unsynchronised
  // from other threads: a guide is all it needs to be).
  const long progress = rangeCount > 0 ? inFrame : n;
  const bool traced = game || (traceDriver && from == Source::Driver);
  if (traced && traceAfter >= 0 && progress > traceAfter) trace(n, s, !game ? "driver" : onMain ? "frame" : "thread");
  inside = false;
}

// The program's own load address: the first object the loader lists.
int firstObject(dl_phdr_info* info, std::size_t, void* out) {
  *static_cast<std::uintptr_t*>(out) = info->dlpi_addr;
  return 1;
}

void readRanges(const char* spec) {
  std::uintptr_t base = 0;
  dl_iterate_phdr(firstObject, &base);
  const char* p = spec;
  while (*p && rangeCount < MaxRanges) {
    char* end = nullptr;
    const std::uintptr_t offset = std::strtoull(p, &end, 16);
    if (end == p || *end != ':') break;
    p = end + 1;
    const std::uintptr_t size = std::strtoull(p, &end, 16);
    if (end == p) break;
    ranges[rangeCount++] = {base + offset, base + offset + size};
    p = *end == ',' ? end + 1 : end;
  }
}

__attribute__((constructor)) void start() {
  mainId = pthread_self();
  inside = true;  // the unwinder's first use loads a library, which allocates
  void* warm[2];
  backtrace(warm, 2);
  inside = false;
  const char* split = std::getenv("BOULEVARD_ALLOC_SPLIT_DRIVER");
  splitDriver = split && split[0] == '1';
  if (const char* after = std::getenv("BOULEVARD_ALLOC_TRACE_AFTER")) traceAfter = std::atol(after);
  const char* driverToo = std::getenv("BOULEVARD_ALLOC_TRACE_DRIVER");
  traceDriver = driverToo && driverToo[0] == '1';
  if (const char* spec = std::getenv("BOULEVARD_ALLOC_FRAME_RANGES")) readRanges(spec);
}

__attribute__((destructor)) void finish() {
  // Helper processes the program or its libraries start carry the preload too; only the
  // game's own counts are written.
  if (std::strcmp(program_invocation_short_name, "boulevard") != 0) return;
  const char* path = std::getenv("BOULEVARD_ALLOC_COUNT_FILE");
  FILE* out = path ? std::fopen(path, "w") : stderr;
  if (!out) return;
  std::fprintf(out, "all %ld\nmain %ld\nframe %ld\nother %ld\ndriver %ld\notherLib %ld\n", all.load(), mainThread,
               inFrame, other.load(), driver.load(), otherLib.load());
  if (out != stderr) std::fclose(out);
}

}  // namespace

extern "C" void* malloc(std::size_t n) {
  note();
  return __libc_malloc(n);
}

extern "C" void* calloc(std::size_t n, std::size_t size) {
  note();
  return __libc_calloc(n, size);
}

extern "C" void* realloc(void* p, std::size_t n) {
  note();
  return __libc_realloc(p, n);
}

extern "C" void* memalign(std::size_t align, std::size_t n) {
  note();
  return __libc_memalign(align, n);
}

extern "C" int posix_memalign(void** out, std::size_t align, std::size_t n) {
  note();
  *out = __libc_memalign(align, n);
  return *out ? 0 : ENOMEM;
}

extern "C" void* aligned_alloc(std::size_t align, std::size_t n) {
  note();
  return __libc_memalign(align, n);
}
