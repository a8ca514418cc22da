// Preloaded into the real `boulevard` program (LD_PRELOAD), it counts the heap
// allocations of the whole run and writes the counts at exit to the file named by
// BOULEVARD_ALLOC_COUNT_FILE (stderr without it): all threads, the main thread alone,
// and, with BOULEVARD_ALLOC_SPLIT_DRIVER=1, how many of the main thread's came from the
// GL driver (a caller inside a Mesa or GL library); BOULEVARD_ALLOC_TRACE_AFTER=N prints the
// call stack of every allocation after the N-th. bench/alloc_in_game.sh runs the
// program twice as long the second time: the difference is what the steady frames
// allocated.
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);

namespace {

std::atomic<long> all{0};
long mainThread = 0, driver = 0;
pthread_t mainId;
bool splitDriver = false;
long traceAfter = -1;  // BOULEVARD_ALLOC_TRACE_AFTER: print the call stack of every later allocation
thread_local bool inside = false;

bool driverLibrary(const char* path) {
  if (!path) return false;
  for (const char* name : {"libGL", "libEGL", "mesa", "dri", "gallium", "swrast", "llvmpipe", "libLLVM", "libglapi"})
    if (std::strstr(path, name)) return true;
  return false;
}

// Whether a caller of this allocation sits in the GL driver.
bool fromDriver() {
  void* frames[20];
  const int n = backtrace(frames, 20);
  for (int i = 2; i < n; ++i) {
    Dl_info info;
    if (dladdr(frames[i], &info) && driverLibrary(info.dli_fname)) return true;
  }
  return false;
}

void trace(long n) {
  void* frames[16];
  const int depth = backtrace(frames, 16);
  std::fprintf(stderr, "--- allocation %ld\n", n);
  backtrace_symbols_fd(frames + 2, depth - 2, 2);
}

void note() {
  const long n = all.fetch_add(1, std::memory_order_relaxed);
  if (traceAfter >= 0 && n >= traceAfter && !inside) {
    inside = true;
    if (!splitDriver || !fromDriver()) trace(n);  // with the split on, the driver's own stay quiet
    inside = false;
  }
  if (!pthread_equal(pthread_self(), mainId)) return;
  ++mainThread;
  if (!splitDriver || inside) return;
  inside = true;
  if (fromDriver()) ++driver;
  inside = false;
}

__attribute__((constructor)) void start() {
  mainId = pthread_self();
  const char* split = std::getenv("BOULEVARD_ALLOC_SPLIT_DRIVER");
  splitDriver = split && split[0] == '1';
  if (const char* after = std::getenv("BOULEVARD_ALLOC_TRACE_AFTER")) traceAfter = std::atol(after);
}

__attribute__((destructor)) void finish() {
  // Helper processes the program or its libraries start carry the preload too; only the
  // game's own counts are written.
  if (std::strcmp(program_invocation_short_name, "boulevard") != 0) return;
  const char* path = std::getenv("BOULEVARD_ALLOC_COUNT_FILE");
  FILE* out = path ? std::fopen(path, "w") : stderr;
  if (!out) return;
  std::fprintf(out, "all %ld\nmain %ld\ndriver %ld\n", all.load(), mainThread, driver);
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
  return *out ? 0 : 12;  // ENOMEM
}

extern "C" void* aligned_alloc(std::size_t align, std::size_t n) {
  note();
  return __libc_memalign(align, n);
}
