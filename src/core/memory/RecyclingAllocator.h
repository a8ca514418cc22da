#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <new>
#include <unordered_map>
#include <utility>

// An allocator that keeps a container's freed nodes for its next ones instead of giving
// them back to the heap: sets of pairs that come and go while playing (colliders told to
// pass through each other) then stop allocating once they have been as large as they get.
// Whole arrays (a hash table's buckets) still come from the heap. One free list per node
// type, kept for the program's life; the game runs its frames on one thread.
template <class T>
class RecyclingAllocator {
 public:
  using value_type = T;

  RecyclingAllocator() = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n == 1 && free_) {
      Free* node = free_;
      free_ = node->next;
      return reinterpret_cast<T*>(node);
    }
    const std::size_t bytes = n == 1 ? std::max(sizeof(T), sizeof(Free)) : n * sizeof(T);
    return static_cast<T*>(::operator new(bytes, std::align_val_t(Alignment)));
  }
  void deallocate(T* p, std::size_t n) {
    if (n == 1) {
      Free* node = reinterpret_cast<Free*>(p);
      node->next = free_;
      free_ = node;
      return;
    }
    ::operator delete(p, std::align_val_t(Alignment));
  }

  template <class U>
  bool operator==(const RecyclingAllocator<U>&) const { return true; }
  template <class U>
  bool operator!=(const RecyclingAllocator<U>&) const { return false; }

 private:
  struct Free {
    Free* next;
  };
  static constexpr std::size_t Alignment = std::max(alignof(T), alignof(Free));
  static inline Free* free_ = nullptr;
};

// Hash maps whose nodes are kept for the next entries.
template <class K, class V, class Hash = std::hash<K>>
using RecyclingHashMap = std::unordered_map<K, V, Hash, std::equal_to<K>, RecyclingAllocator<std::pair<const K, V>>>;
template <class K, class V>
using RecyclingHashMultimap =
    std::unordered_multimap<K, V, std::hash<K>, std::equal_to<K>, RecyclingAllocator<std::pair<const K, V>>>;
