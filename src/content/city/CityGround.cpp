/*
 * Names the kind of ground at a point by asking about the plan's areas in a fixed order, where the
 * first match wins. The street lines are searched to find the one block at the point, so only that
 * block's buildings are tested. Buildings without a block are collected once, in the constructor.
 * The plan is held by reference: it must outlive this object, and edge buildings added to it later
 * are not noticed.
 */
#include "content/city/CityGround.h"

#include <algorithm>
#include <cmath>

CityGround::CityGround(const CityPlan& plan) : plan_(plan) {
  for (int i = 0; i < static_cast<int>(plan.buildings.size()); ++i)
    if (plan.buildings[i].block < 0) edgeBuildings_.push_back(i);
}

bool CityGround::walkable(GroundKind k) {
  switch (k) {
    case GroundKind::Lane:
    case GroundKind::Parking:
    case GroundKind::Sidewalk:
    case GroundKind::Lot:
    case GroundKind::Plaza:
    case GroundKind::Pier:
      return true;
    default:
      return false;
  }
}

int CityGround::streetInterval(const std::vector<float>& lines, float v) const {
  // With lines -80, 0 and 80, a v of 10 gives interval 1. Left of the first line the result is -1,
  // and from the last line on it is the last line's index, which blockAt turns away.
  auto it = std::upper_bound(lines.begin(), lines.end(), v);
  return static_cast<int>(it - lines.begin()) - 1;
}

int CityGround::blockAt(float x, float z) const {
  int c = streetInterval(plan_.streetX, x);
  int r = streetInterval(plan_.streetZ, z);
  if (c < 0 || r < 0 || c >= plan_.params.columns || r >= plan_.params.rows) return -1;
  int index = r * plan_.params.columns + c;
  // An interval runs from street centre to street centre, so a point on the road or sidewalk still
  // has to fail here.
  return plan_.blocks[index].lot.contains(x, z) ? index : -1;
}

bool CityGround::insideBuilding(float x, float z) const {
  auto inside = [&](int b) {
    const GroundRect& f = plan_.buildings[b].footprint;
    // Strict comparisons: a point exactly on a wall is outside.
    return x > f.minX && x < f.maxX && z > f.minZ && z < f.maxZ;
  };
  // Inside a lot the edge buildings are not looked at; anywhere else they are the only ones
  // tested.
  if (int block = blockAt(x, z); block >= 0)
    return std::any_of(plan_.blocks[block].buildings.begin(), plan_.blocks[block].buildings.end(), inside);
  return std::any_of(edgeBuildings_.begin(), edgeBuildings_.end(), inside);
}

bool CityGround::onCarriageway(float x, float z, bool& inLane) const {
  const float half = plan_.halfRoad();
  const auto& sx = plan_.streetX;
  const auto& sz = plan_.streetZ;
  auto nearest = [](const std::vector<float>& lines, float v) {
    float best = 1e9f;
    for (float l : lines) best = std::min(best, std::fabs(v - l));
    return best;
  };
  float dx = nearest(sx, x), dz = nearest(sz, z);
  // A street ends at the far side of the outermost street it crosses, hence the extra half road at
  // both ends.
  bool alongZ = dx <= half && z >= sz.front() - half && z <= sz.back() + half;
  bool alongX = dz <= half && x >= sx.front() - half && x <= sx.back() + half;
  if (!alongZ && !alongX) return false;
  const float lane = plan_.params.laneWidth;
  // Where two streets cross, the whole square is lane; elsewhere only the strip within one lane
  // width of the centre line is, and the rest is parking.
  inLane = (alongZ && alongX) || (alongZ && dx <= lane) || (alongX && dz <= lane);
  return true;
}

// The band spans the whole corridor, road included, so at() has to ask about the carriageway
// first.
bool CityGround::onSidewalkBand(float x, float z) const {
  const float half = plan_.halfCorridor();
  const auto& sx = plan_.streetX;
  const auto& sz = plan_.streetZ;
  bool inSpanX = x >= sx.front() - half && x <= sx.back() + half;
  bool inSpanZ = z >= sz.front() - half && z <= sz.back() + half;
  for (float l : sx)
    if (std::fabs(x - l) <= half && inSpanZ) return true;
  for (float l : sz)
    if (std::fabs(z - l) <= half && inSpanX) return true;
  return false;
}

GroundKind CityGround::at(float x, float z) const {
  if (!plan_.bounds.contains(x, z)) return GroundKind::Outside;
  if (plan_.water.contains(x, z)) {
    for (const GroundRect& p : plan_.piers)
      if (p.contains(x, z)) return GroundKind::Pier;
    return GroundKind::Water;
  }
  bool inLane = false;
  if (onCarriageway(x, z, inLane)) return inLane ? GroundKind::Lane : GroundKind::Parking;
  if (onSidewalkBand(x, z)) return GroundKind::Sidewalk;
  if (z < plan_.streetZ.front() - plan_.halfCorridor()) return GroundKind::Sidewalk;  // the quay promenade
  if (insideBuilding(x, z)) return GroundKind::Building;
  int block = blockAt(x, z);
  if (block >= 0 && plan_.blocks[block].plaza) return GroundKind::Plaza;
  return GroundKind::Lot;
}
