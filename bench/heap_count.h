// Counts the heap allocations of the process while `counting` is on; included by exactly
// one file of a benchmark program (it replaces malloc). With `tracing` on, each counted
// allocation prints its call stack.
#pragma once
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace heapcount {

// Every allocation of the process goes through malloc; while counting is on, each one
// is counted (and, when tracing, its call stack printed once).
inline bool counting = false;
inline bool tracing = false;
inline bool inTrace = false;
inline long allocations = 0;

inline void noteAllocation() {
  if (!counting) return;
  ++allocations;
  if (!tracing || inTrace) return;
  inTrace = true;
  void* frames[24];
  int n = backtrace(frames, 24);
  std::fprintf(stderr, "--- allocation %ld\n", allocations);
  backtrace_symbols_fd(frames + 2, n - 2, STDERR_FILENO);
  inTrace = false;
}

}  // namespace heapcount

extern "C" void* malloc(std::size_t n) {
  heapcount::noteAllocation();
  return __libc_malloc(n);
}

extern "C" void* calloc(std::size_t n, std::size_t size) {
  heapcount::noteAllocation();
  return __libc_calloc(n, size);
}

extern "C" void* realloc(void* p, std::size_t n) {
  heapcount::noteAllocation();
  return __libc_realloc(p, n);
}

