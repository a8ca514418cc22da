#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

// A 64-bit finaliser: spreads pointers' and floats' bits.
inline std::uint64_t mixBits(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

template <class T>
std::uint64_t bitsOf(const T& v) {
  if constexpr (std::is_pointer_v<T>) return reinterpret_cast<std::uintptr_t>(v);
  else if constexpr (std::is_same_v<T, float>) return std::bit_cast<std::uint32_t>(v);
  else return static_cast<std::uint64_t>(v);
}

struct PointerHash {
  std::size_t operator()(const void* p) const { return mixBits(bitsOf(p)); }
};

struct TupleHash {
  template <class... T>
  std::size_t operator()(const std::tuple<T...>& k) const {
    std::uint64_t h = 0;
    std::apply([&](const auto&... field) { ((h = mixBits(h ^ bitsOf(field))), ...); }, k);
    return h;
  }
};

// An open-addressing table for one frame's look-ups that keeps its memory: emptying it
// moves to a new generation instead of freeing anything.
template <class Key, class Hash>
class FrameTable {
 public:
  // Empties the table, with room for n keys.
  void reset(std::size_t n) {
    if (slots_.size() < 2 * n) {
      std::size_t size = 16;
      while (size < 2 * n) size *= 2;
      slots_.assign(size, {});
      generation_ = 0;
    }
    if (++generation_ == 0) {  // wrapped: old slots would look current
      for (Slot& slot : slots_) slot.generation = 0;
      generation_ = 1;
    }
  }
  // The value of key; absent, it becomes fresh().
  template <class Make>
  int findOrAdd(const Key& key, Make&& fresh) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash()(key) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.generation != generation_) {
        slot = {key, fresh(), generation_};
        return slot.value;
      }
      if (slot.key == key) return slot.value;
    }
  }

 private:
  struct Slot {
    Key key{};
    int value = 0;
    unsigned generation = 0;
  };
  std::vector<Slot> slots_;
  unsigned generation_ = 0;
};
