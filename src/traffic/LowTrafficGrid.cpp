/*
 * Keeps the live low-detail cars in a hash of square ground cells and finds the first one a flat
 * ray meets. Each bucket heads a chain of entries linked by index through next, ended by -1. The
 * first query or placement of a frame refiles the cars from the pools; later ones that frame reuse
 * the filing, so cars count where they stood then. onStart has to run before that, as it finds the
 * pools and empties the buckets.
 */
#include "traffic/LowTrafficGrid.h"

#include <algorithm>
#include <cmath>

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "traffic/Low_Vehicle.h"
#include "traffic/Pool.h"
#include "traffic/SystemPooling.h"

LowTrafficGrid* LowTrafficGrid::of(const Scene& scene) { return scene.findObjectOfType<LowTrafficGrid>(); }

void LowTrafficGrid::onStart() {
  if (SystemPooling* pooling = SystemPooling::ofMainCamera(scene())) pools_ = {pooling->PoolVehicle, pooling->PoolBus};
  std::size_t copies = 0;
  for (const Ref<Pool>& p : pools_)
    if (p) copies += static_cast<std::size_t>(std::max(0, p->amount));
  entries_.reserve(copies + 16);
  // Index 0 is a real entry, so the zero-filled heads must become -1 or a query would read from an
  // empty list.
  head_.fill(-1);
}

// Unsigned products wrap where signed ones would overflow, so negative cells work too: (1, 0)
// gives bucket 93 and (-1, 0) gives 931.
int LowTrafficGrid::bucket(int ix, int iz) {
  const unsigned h = static_cast<unsigned>(ix) * 73856093u ^ static_cast<unsigned>(iz) * 19349663u;
  return static_cast<int>(h % Buckets);
}

void LowTrafficGrid::file(const Low_Vehicle& car) {
  const SceneObject& o = car.object();
  Entry e{&car, o.position(), o.forward(), car.width * 0.5f, car.length * 0.5f, -1};
  e.forward.y = 0;
  // Rounding down keeps the cells even across zero: x = -3 m falls in cell -1, where a plain cast
  // would put it in cell 0 with x = 3 m.
  const int b = bucket(static_cast<int>(std::floor(e.at.x / cellSize)), static_cast<int>(std::floor(e.at.z / cellSize)));
  e.next = head_[static_cast<std::size_t>(b)];
  // The size before push_back is the index the new entry will get.
  head_[static_cast<std::size_t>(b)] = static_cast<int>(entries_.size());
  spread_ = std::max(spread_, std::hypot(e.halfWidth, e.halfLength));
  entries_.push_back(e);
}

void LowTrafficGrid::refresh() {
  if (filedFrame_ == Time::frameCount()) return;
  filedFrame_ = Time::frameCount();
  // Resets only the buckets in use, found from the stored positions, so it must come before the
  // clear and needs cellSize unchanged since filing.
  for (const Entry& e : entries_) {
    const int b = bucket(static_cast<int>(std::floor(e.at.x / cellSize)), static_cast<int>(std::floor(e.at.z / cellSize)));
    head_[static_cast<std::size_t>(b)] = -1;
  }
  entries_.clear();
  spread_ = 0.0f;
  for (const Ref<Pool>& p : pools_) {
    if (!p) continue;
    for (const Ref<SceneObject>& o : p->NpcActive) {
      if (!o || !o->activeInHierarchy()) continue;
      if (const Low_Vehicle* car = o->get<Low_Vehicle>()) file(*car);
    }
  }
}

// Filing the frame's cars now takes in the new one with them.
void LowTrafficGrid::placed(const Low_Vehicle& car) {
  if (filedFrame_ != Time::frameCount())
    refresh();
  else
    file(car);
}

namespace {
// Distance along the flat ray (origin `o`, unit `d`) to where it enters the rectangle of
// half sizes `hw` x `hl` around `c` with its long side along `f`; negative when it misses
// within `reach`. A ray starting inside meets it at 0.
float enters(const Vec3& o, const Vec3& d, float reach, const Vec3& c, const Vec3& f, float hw, float hl) {
  const Vec3 fwd = f.sqrMagnitude() > 1e-6f ? f.normalized() : Vec3{0, 0, 1};
  const Vec3 right{fwd.z, 0, -fwd.x};
  const Vec3 rel{o.x - c.x, 0, o.z - c.z};
  const float p[2] = {Vec3::dot(rel, right), Vec3::dot(rel, fwd)};
  const float v[2] = {d.x * right.x + d.z * right.z, d.x * fwd.x + d.z * fwd.z};
  const float half[2] = {hw, hl};
  float t0 = 0.0f, t1 = reach;
  for (int k = 0; k < 2; ++k) {
    if (std::fabs(v[k]) < 1e-6f) {
      if (std::fabs(p[k]) > half[k]) return -1.0f;
      continue;
    }
    // Entry and exit distances for one pair of sides: a car centred 10 m ahead with half length
    // 2.15 gives 7.85 and 12.15, a miss if reach is 6.
    float a = (-half[k] - p[k]) / v[k], b = (half[k] - p[k]) / v[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return -1.0f;
  }
  return t0;
}
}  // namespace

const Low_Vehicle* LowTrafficGrid::firstAlong(const Vec3& from, const Vec3& dir, float reach, const Low_Vehicle* self,
                                              float sameWay, float& at) {
  refresh();
  const Low_Vehicle* best = nullptr;
  at = reach;
  const Vec3 end = from + dir * reach;
  // Cars are filed by centre alone, so the search box grows by the largest half-diagonal to catch
  // one whose footprint juts in from a neighbouring cell.
  const float pad = spread_;
  const int x0 = static_cast<int>(std::floor((std::min(from.x, end.x) - pad) / cellSize));
  const int x1 = static_cast<int>(std::floor((std::max(from.x, end.x) + pad) / cellSize));
  const int z0 = static_cast<int>(std::floor((std::min(from.z, end.z) - pad) / cellSize));
  const int z1 = static_cast<int>(std::floor((std::max(from.z, end.z) + pad) / cellSize));
  for (int ix = x0; ix <= x1; ++ix)
    for (int iz = z0; iz <= z1; ++iz)
      for (int i = head_[static_cast<std::size_t>(bucket(ix, iz))]; i >= 0; i = entries_[static_cast<std::size_t>(i)].next) {
        const Entry& e = entries_[static_cast<std::size_t>(i)];
        if (e.car == self) continue;
        // A bucket holds other cells too: only the cell looked at counts, so nothing is met twice.
        if (static_cast<int>(std::floor(e.at.x / cellSize)) != ix || static_cast<int>(std::floor(e.at.z / cellSize)) != iz)
          continue;
        // A sameWay of -1 or less skips the heading test; the stored heading is flattened but not
        // unit length, hence the magnitude.
        if (sameWay > -1.0f && Vec3::dot(e.forward, dir) < sameWay * e.forward.magnitude()) continue;
        // Passing the best distance so far as the reach drops farther cars early.
        const float t = enters(from, dir, at, e.at, e.forward, e.halfWidth, e.halfLength);
        if (t >= 0.0f && (!best || t < at)) {
          best = e.car;
          at = t;
        }
      }
  return best;
}
