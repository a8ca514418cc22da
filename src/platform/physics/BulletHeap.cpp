#include "platform/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace {

constexpr std::size_t Header = 16;     // keeps the block's size class, and the alignment
constexpr std::size_t Step = 64;       // bytes between size classes
constexpr std::size_t Classes = 256;   // up to 16 KiB; bigger blocks go straight to the system

struct FreeBlock {
  FreeBlock* next;
};

std::array<FreeBlock*, Classes> lists{};
std::mutex guard;  // Bullet runs on the main thread; the lock keeps a stray caller safe
long freshCount = 0;

void* take(std::size_t size) {
  const std::size_t cls = (size + Header + Step - 1) / Step;
  std::lock_guard<std::mutex> lock(guard);
  if (cls < Classes && lists[cls]) {
    FreeBlock* b = lists[cls];
    lists[cls] = b->next;
    return b;
  }
  ++freshCount;
  char* raw = static_cast<char*>(std::malloc(cls < Classes ? cls * Step : size + Header));
  if (!raw) return nullptr;
  *reinterpret_cast<std::size_t*>(raw) = cls;
  return raw + Header;
}

// The header before the block keeps its class; a free block links through its own bytes.
void give(void* p) {
  if (!p) return;
  char* raw = static_cast<char*>(p) - Header;
  const std::size_t cls = *reinterpret_cast<std::size_t*>(raw);
  if (cls >= Classes) {
    std::free(raw);
    return;
  }
  std::lock_guard<std::mutex> lock(guard);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = lists[cls];
  lists[cls] = b;
}

}  // namespace

void BulletHeap::install() {
  static const bool once = [] {
    btAlignedAllocSetCustom(take, give);
    return true;
  }();
  (void)once;
}

long BulletHeap::fresh() {
  std::lock_guard<std::mutex> lock(guard);
  return freshCount;
}
