/*
 * Sorts spawners into a ground grid by position, and within a cell into groups of equal cone and
 * reach, so that one geometric test decides for a whole group. The frame hook runs that test
 * against the main camera and visits the active spawners of the groups that pass.
 */
#include "traffic/SpawnerIndex.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ReportProbes.h"

#include "core/math/Geometry.h"
#include "core/math/Mathf.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "traffic/CameraView.h"
#include "traffic/Spawner.h"

SpawnerIndex* SpawnerIndex::of(const Scene& scene) { return scene.findObjectOfType<SpawnerIndex>(); }

void SpawnerIndex::onCreate() {
  Ref<SpawnerIndex> self(*this);
  ReportProbes::add(*this, "spawn.spawners", [self]() -> nlohmann::json {
    if (!self) return nullptr;
    return {{"filed", self->filed_}, {"visited", self->visited_}};
  });
}

void SpawnerIndex::onDestroy() {
  cells_.clear();
  cellOf_.clear();
  filed_ = 0;
}

// Keys and centres are built from cellSize, so it must not change once a spawner is filed. The
// returned reference lasts until another cell is added, as cells_ may then move; the map stores
// indices for that reason.
SpawnerIndex::Cell& SpawnerIndex::cellAt(const Vec3& at) {
  // Floor keeps cells even across zero: at 32 m, x = -5 gives -1, where truncation would give 0
  // and merge two cells.
  const auto ix = static_cast<std::int64_t>(std::floor(at.x / cellSize));
  const auto iz = static_cast<std::int64_t>(std::floor(at.z / cellSize));
  // The mask keeps a negative iz from spilling its sign bits into the half that holds ix.
  const std::int64_t key = (ix << 32) ^ (iz & 0xffffffff);
  auto [it, added] = cellOf_.try_emplace(key, static_cast<int>(cells_.size()));
  if (added) {
    Cell c;
    c.centre = {(static_cast<float>(ix) + 0.5f) * cellSize, 0, (static_cast<float>(iz) + 0.5f) * cellSize};
    cells_.push_back(std::move(c));
  }
  return cells_[static_cast<std::size_t>(it->second)];
}

void SpawnerIndex::add(Spawner& spawner) {
  Cell& cell = cellAt(spawner.object().position());
  const float cone = spawner.workCone(), reach = spawner.workReach();
  Group* group = nullptr;
  for (Group& g : cell.groups)
    if (g.cone == cone && g.reach == reach) group = &g;
  if (!group) group = &cell.groups.emplace_back(Group{cone, reach, {}});
  group->spawners.emplace_back(&spawner);
  ++filed_;
}

bool SpawnerIndex::reaches(const Cell& cell, const Vec3& cam, float heading, float cone, float reach) const {
  Vec3 to = cell.centre - cam;
  to.y = 0;
  const float d = to.magnitude();
  const float spread = cellSize * 0.7072f;  // half the cell's diagonal
  // Inside the circle around the cell the direction to its centre means little; leaving here also
  // keeps spread / d below 1 for asin.
  if (d <= spread) return true;
  if (d - spread > reach) return false;
  const float off = std::fabs(Mathf::wrap180(headingOf(to) - heading));
  // The angle is eased by the half-width the circle shows from the camera: with spread 22.6 and d
  // 45.2 that is 30 degrees, so a centre 70 degrees off counts as 40 and passes a cone of 45.
  return off - std::asin(spread / d) * Mathf::Rad2Deg < cone;
}

void SpawnerIndex::onFrame() {
  visited_ = 0;
  const SceneObject* cam = scene().mainCamera();
  if (!cam) return;
  const Vec3 at = cam->position();
  const float heading = viewHeading(*cam);
  const long frame = Time::frameCount();
  const double now = Time::time();
  for (Cell& cell : cells_)
    for (Group& g : cell.groups) {
      if (!reaches(cell, at, heading, g.cone, g.reach)) continue;
      for (const Ref<Spawner>& s : g.spawners)
        if (s && s->isActiveAndEnabled()) {
          s->visitInFrame(frame, now);
          ++visited_;
        }
    }
}
