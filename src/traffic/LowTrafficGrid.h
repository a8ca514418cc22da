#pragma once
#include <array>
#include <vector>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Low_Vehicle;
class Pool;

// Where the low-detail cars and buses are, filed in square cells once a frame from their
// pools' lists of active copies, so that a car's forward rays and a spawner's lane test
// see them as they see every other thing in the street. Low-detail cars have no collider
// (a moving collider without a body would cost the physics a re-filing every frame); this
// costs one pass over the live ones a frame and a look into the few cells a ray crosses.
class LowTrafficGrid : public Component {
 public:
  float cellSize = 8.0f;  // m

  // The grid of `scene`, if it has one.
  static LowTrafficGrid* of(const Scene& scene);

  // The nearest live low-detail car (not `self`) whose footprint the flat ray from `from`
  // along `dir` (flat, unit) meets within `reach` metres; with `sameWay`, only one heading
  // within `sameWay` (a cosine) of `dir`. Its distance along the ray goes to `at`.
  const Low_Vehicle* firstAlong(const Vec3& from, const Vec3& dir, float reach, const Low_Vehicle* self,
                                float sameWay, float& at);

  // Files a car a spawner has just put down, so the next spawner's lane test this frame
  // sees it too (the grid is otherwise filed once a frame).
  void placed(const Low_Vehicle& car);

  void onStart() override;

 private:
  static constexpr int Buckets = 1024;
  struct Entry {
    const Low_Vehicle* car;
    Vec3 at, forward;
    float halfWidth, halfLength;
    int next;
  };
  void refresh();
  void file(const Low_Vehicle& car);
  static int bucket(int ix, int iz);

  std::array<Ref<Pool>, 2> pools_;
  std::array<int, Buckets> head_{};
  std::vector<Entry> entries_;
  float spread_ = 0.0f;  // m: the largest half-diagonal filed this frame
  long filedFrame_ = -1;
};
