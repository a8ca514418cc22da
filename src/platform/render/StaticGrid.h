#pragma once
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/math/Vec3.h"

// Things that never move, filed on the ground plane by the cell their centre falls in.
// Each cell knows the box round its things' bounding spheres, so a pass asks a few
// hundred cells instead of thousands of things whether they can be seen.
class StaticGrid {
 public:
  static constexpr float kCellSize = 32.0f;  // metres: about a block's side

  struct Cell {
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};  // grows, never shrinks
    std::vector<int> items;
    Vec3 centre() const { return (lo + hi) * 0.5f; }
    float radius() const { return (hi - lo).magnitude() * 0.5f; }
  };

  // Files `item`; returns its cell, and its slot there in `slot`.
  int insert(int item, const Vec3& centre, float radius, int& slot) {
    const std::int64_t key = keyOf(centre);
    auto [it, added] = cellOf_.try_emplace(key, static_cast<int>(cells_.size()));
    if (added) cells_.emplace_back();
    Cell& c = cells_[static_cast<std::size_t>(it->second)];
    const Vec3 r{radius, radius, radius};
    c.lo = Vec3::min(c.lo, centre - r);
    c.hi = Vec3::max(c.hi, centre + r);
    slot = static_cast<int>(c.items.size());
    c.items.push_back(item);
    return it->second;
  }
  // Takes the item in `slot` of `cell` out; returns the item that moved into that slot,
  // or -1 when none did.
  int erase(int cell, int slot) {
    auto& items = cells_[static_cast<std::size_t>(cell)].items;
    const int last = items.back();
    items[static_cast<std::size_t>(slot)] = last;
    items.pop_back();
    return static_cast<std::size_t>(slot) < items.size() ? last : -1;
  }
  const std::vector<Cell>& cells() const { return cells_; }
  void clear() {
    cells_.clear();
    cellOf_.clear();
  }

 private:
  static std::int64_t keyOf(const Vec3& p) {
    const auto ix = static_cast<std::int64_t>(std::floor(p.x / kCellSize));
    const auto iz = static_cast<std::int64_t>(std::floor(p.z / kCellSize));
    return (ix << 32) ^ (iz & 0xffffffff);
  }
  std::vector<Cell> cells_;
  std::unordered_map<std::int64_t, int> cellOf_;
};
