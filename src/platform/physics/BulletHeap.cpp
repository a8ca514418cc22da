#include "platform/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

namespace {

constexpr std::size_t Header = 16;      // keeps the block's size class, and the alignment
constexpr std::size_t Step = 64;        // bytes between size classes
constexpr std::size_t Classes = 256;    // up to 16 KiB; bigger blocks go straight to the system
constexpr std::size_t SmallBytes = 1024;  // sizes that always get a few dozen spares
constexpr std::size_t MinSlab = 32;     // blocks in the smallest slab of a small size
constexpr std::size_t SlabBytes = 64 * 1024;  // a slab of small blocks is at least this big

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  std::size_t spare = 0;  // blocks on the list
  std::size_t used = 0;   // blocks handed out and not given back
};

std::array<SizeClass, Classes> classes{};
std::mutex guard;  // Bullet runs on the main thread; the lock keeps a stray caller safe
long freshCount = 0;

std::size_t classOf(std::size_t size) { return (size + Header + Step - 1) / Step; }

// One system request carved into `count` blocks of class `cls`, all put on its list.
void addSlab(std::size_t cls, std::size_t count) {
  const std::size_t bytes = cls * Step;
  char* raw = static_cast<char*>(std::malloc(bytes * count));
  if (!raw) return;
  ++freshCount;
  SizeClass& c = classes[cls];
  for (std::size_t i = 0; i < count; ++i) {
    char* block = raw + i * bytes;
    *reinterpret_cast<std::size_t*>(block) = cls;
    auto* b = reinterpret_cast<FreeBlock*>(block + Header);
    b->next = c.free;
    c.free = b;
  }
  c.spare += count;
}

// A slab big enough that a size growing steadily asks the system rarely: a quarter of
// what is in use, and for small blocks at least a few dozen.
std::size_t slabFor(std::size_t cls) {
  const std::size_t bytes = cls * Step;
  const std::size_t least = bytes <= SmallBytes ? std::max(MinSlab, SlabBytes / bytes) : 1;
  return std::max(least, classes[cls].used / 4);
}

}  // namespace

void* BulletHeap::take(std::size_t size) {
  const std::size_t cls = classOf(size);
  if (cls >= Classes) {
    char* raw = static_cast<char*>(std::malloc(size + Header));
    if (!raw) return nullptr;
    std::lock_guard<std::mutex> lock(guard);
    ++freshCount;
    *reinterpret_cast<std::size_t*>(raw) = cls;
    return raw + Header;
  }
  std::lock_guard<std::mutex> lock(guard);
  SizeClass& c = classes[cls];
  if (!c.free) addSlab(cls, slabFor(cls));
  FreeBlock* b = c.free;
  if (!b) return nullptr;
  c.free = b->next;
  --c.spare;
  ++c.used;
  return b;
}

// The header before the block keeps its class; a free block links through its own bytes.
void BulletHeap::give(void* p) {
  if (!p) return;
  char* raw = static_cast<char*>(p) - Header;
  const std::size_t cls = *reinterpret_cast<std::size_t*>(raw);
  if (cls >= Classes) {
    std::free(raw);
    return;
  }
  std::lock_guard<std::mutex> lock(guard);
  SizeClass& c = classes[cls];
  auto* b = static_cast<FreeBlock*>(p);
  b->next = c.free;
  c.free = b;
  ++c.spare;
  --c.used;
}

void BulletHeap::install() {
  static const bool once = [] {
    btAlignedAllocSetCustom(BulletHeap::take, BulletHeap::give);
    return true;
  }();
  (void)once;
}

void BulletHeap::stockUp() {
  std::lock_guard<std::mutex> lock(guard);
  for (std::size_t cls = 1; cls < Classes; ++cls) {
    const SizeClass& c = classes[cls];
    if (c.used == 0 && c.spare == 0) continue;
    const std::size_t least = cls * Step <= SmallBytes ? MinSlab : 0;
    const std::size_t want = std::max(least, c.used / 2);
    if (c.spare < want) addSlab(cls, want - c.spare);
  }
}

long BulletHeap::fresh() {
  std::lock_guard<std::mutex> lock(guard);
  return freshCount;
}
