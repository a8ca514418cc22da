#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/math/Vec3.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class Scene;
class Spawner;

// The city's car and walker spawners filed in square cells by where they stand. Each frame
// only the cells that reach into a spawner's working cone and distance from the main
// camera are visited, so the frame costs the spawners that can act, not how many the city
// has. Spawners file themselves when they start (they never move).
class SpawnerIndex : public Component {
 public:
  float cellSize = 32.0f;  // m

  // The index of `scene`, if it has one.
  static SpawnerIndex* of(const Scene& scene);

  void add(Spawner& spawner);

  int spawners() const { return filed_; }
  // Spawners visited in the last frame.
  int visited() const { return visited_; }

  void onCreate() override;
  void onDestroy() override;
  void onFrame() override;

 private:
  // The spawners of a cell that share a working cone and reach.
  struct Group {
    float cone = 0, reach = 0;
    std::vector<Ref<Spawner>> spawners;
  };
  struct Cell {
    Vec3 centre;
    std::vector<Group> groups;
  };
  Cell& cellAt(const Vec3& at);
  // Whether any point of `cell` may lie within `reach` of the camera and `cone` degrees
  // of its heading.
  bool reaches(const Cell& cell, const Vec3& cam, float heading, float cone, float reach) const;

  std::unordered_map<std::int64_t, int> cellOf_;
  std::vector<Cell> cells_;
  int filed_ = 0;
  int visited_ = 0;
};
