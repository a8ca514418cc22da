/*
 * Fills the plan's blocks and the strips round the map with buildings. placeBuildings walks the
 * blocks in index order, giving a plaza its kiosk and other blocks a grid of parcels, then lines
 * the west, east and north edges. Each building goes through addBuilding, which ties it to its
 * block. It reads the streets, blocks, plaza flags and bounds, so these must be in the plan first.
 * All steps draw from one rng, so adding or moving a draw changes the buildings after it.
 */
#include <algorithm>
#include <cmath>

#include "content/city/CityGeneratorSteps.h"

namespace {

// Cut points of a lot side into 1..3 parcels of at least `minPart` metres.
std::vector<float> cuts(float from, float to, CityRandom& rng) {
  const float minPart = 16;
  // A 70 m side has room for 4 parts and is held to 3; a 30 m side has room for 1 and stays whole.
  int most = std::clamp(static_cast<int>((to - from) / minPart), 1, 3);
  int parts = rng.range(std::min(2, most), most);
  std::vector<float> out{from};
  float step = (to - from) / parts;
  // Only inner cuts are shifted. Two neighbours close in by at most 6 m, less than the smallest
  // step of 16 m, so the list keeps rising.
  for (int i = 1; i < parts; ++i) out.push_back(from + step * i + rng.range(-3.0f, 3.0f));
  out.push_back(to);
  return out;
}

// Taller towers toward the middle of the map, low houses toward the edges.
float buildingHeight(const CityPlan& plan, float x, float z, CityRandom& rng) {
  float reach = std::max(plan.streetX.back(), plan.streetZ.back());
  float d = std::min(1.0f, std::sqrt(x * x + z * z) / reach);
  // Squaring makes the height fall off fast: 52 m in the middle, 20.5 m halfway out, 10 m at the
  // edge.
  float base = 10 + 42 * (1 - d) * (1 - d);
  if (rng.chance(0.12f)) return std::round(rng.range(4.0f, 6.0f));
  return std::round(std::clamp(base * rng.range(0.6f, 1.5f), 6.0f, 72.0f));
}

void addBuilding(CityPlan& plan, int block, const GroundRect& f, float height, CityRandom& rng) {
  Building b;
  b.footprint = f;
  b.height = height;
  b.block = block;
  b.style = rng.range(0, 3);
  // Must run before the push below: the current size is the index the new building will get.
  if (block >= 0) plan.blocks[block].buildings.push_back(static_cast<int>(plan.buildings.size()));
  plan.buildings.push_back(b);
}

// Parcels on the street side mostly stand on the sidewalk line; inner sides leave gaps.
void fillBlock(CityPlan& plan, int index, CityRandom& rng) {
  const GroundRect lot = plan.blocks[index].lot;
  auto xs = cuts(lot.minX, lot.maxX, rng);
  auto zs = cuts(lot.minZ, lot.maxZ, rng);
  for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
      // There is one more cut than parcels, so with 4 cuts the last parcel is i = 2. A lone parcel
      // is both west and east.
      bool west = i == 0, east = i + 2 == xs.size(), south = j == 0, north = j + 2 == zs.size();
      if (!west && !east && !south && !north) continue;  // inner courtyard
      auto setback = [&](bool street) { return street ? (rng.chance(0.25f) ? rng.range(1.5f, 3.0f) : 0.0f) : rng.range(0.5f, 1.5f); };
      // Braces evaluate from left to right, so the setback draws keep the order west, south, east,
      // north.
      GroundRect f{xs[i] + setback(west), zs[j] + setback(south), xs[i + 1] - setback(east), zs[j + 1] - setback(north)};
      if (f.width() < 8 || f.depth() < 8) continue;
      addBuilding(plan, index, f, buildingHeight(plan, f.centerX(), f.centerZ(), rng), rng);
    }
}

// A kiosk on the square: low enough to climb onto from its ledges.
void furnishPlaza(CityPlan& plan, int index, CityRandom& rng) {
  const GroundRect lot = plan.blocks[index].lot;
  float cx = lot.centerX() + 9, cz = lot.centerZ() + rng.range(-6.0f, 6.0f);
  addBuilding(plan, index, {cx - 2.5f, cz - 2, cx + 2.5f, cz + 2}, 3.2f, rng);
}

// A row of buildings along one edge strip, split into frontages of 18..40 m.
void edgeRow(CityPlan& plan, bool alongX, float from, float to, float near, float far, CityRandom& rng) {
  float at = from;
  while (to - at > 10) {
    float len = std::min(to - at, rng.range(18.0f, 40.0f));
    // No stub under 10 m is left over: with 45 m to go and a draw of 38, the last 7 m are added
    // and the building takes all 45.
    if (to - (at + len) < 10) len = to - at;
    GroundRect f = alongX ? GroundRect{at, std::min(near, far), at + len, std::max(near, far)}
                          : GroundRect{std::min(near, far), at, std::max(near, far), at + len};
    addBuilding(plan, -1, f, std::round(rng.range(8.0f, 24.0f)), rng);
    at += len + 1;
  }
}

// Edge buildings carry block -1 and appear in no block's list.
void lineTheEdges(CityPlan& plan, CityRandom& rng) {
  const float hc = plan.halfCorridor();
  const float depth = plan.params.edgeDepth;
  float west = plan.streetX.front() - hc, east = plan.streetX.back() + hc;
  float south = plan.streetZ.front() - hc, north = plan.streetZ.back() + hc;
  edgeRow(plan, false, south + 1, plan.bounds.maxZ - 1, west - 1, west - depth + 2, rng);
  edgeRow(plan, false, south + 1, plan.bounds.maxZ - 1, east + 1, east + depth - 2, rng);
  // The side rows already fill the northern corners, so this row stays between the outer street
  // corridors.
  edgeRow(plan, true, west + 1, east - 1, north + 1, north + depth - 2, rng);
}

}  // namespace

void placeBuildings(CityPlan& plan, CityRandom& rng) {
  for (int i = 0; i < static_cast<int>(plan.blocks.size()); ++i) {
    if (plan.blocks[i].plaza)
      furnishPlaza(plan, i, rng);
    else
      fillBlock(plan, i, rng);
  }
  lineTheEdges(plan, rng);
}
