/*
 * Lays out the street grid and derives from it the bounds, the water, the blocks, the plazas and
 * the pier. Block c lies between lines c and c + 1, so there is one more line than blocks. Blocks
 * are stored row by row, and CityGround::blockAt counts on that order.
 */
#include <algorithm>
#include <cmath>

#include "content/city/CityGeneratorSteps.h"

namespace {

// Street centre lines with lots of random width between them, centred on the origin.
std::vector<float> streetLines(int blocks, const CityPlan& plan, CityRandom& rng) {
  std::vector<float> lines{0.0f};
  for (int i = 0; i < blocks; ++i)
    lines.push_back(lines.back() + std::round(rng.range(plan.params.minBlock, plan.params.maxBlock)) + 2 * plan.halfCorridor());
  float middle = lines.back() * 0.5f;
  for (float& l : lines) l -= middle;
  return lines;
}

void chooseOpenPlaces(CityPlan& plan, CityRandom& rng) {
  // At most a quarter of the blocks become plazas, 5 out of 20, so redrawing on a taken block
  // can't run out of free ones.
  int wanted = std::min(plan.params.plazas, static_cast<int>(plan.blocks.size()) / 4);
  while (wanted > 0) {
    CityBlock& b = plan.blocks[rng.range(0, static_cast<int>(plan.blocks.size()) - 1)];
    if (b.plaza) continue;
    b.plaza = true;
    --wanted;
  }
}

void addPier(CityPlan& plan, CityRandom& rng) {
  const auto& sx = plan.streetX;
  // Leaves out the two outermost gaps: 6 lines give gaps 1 to 3. It takes at least 4 lines, so 3
  // columns.
  int gap = rng.range(1, static_cast<int>(sx.size()) - 3);
  float x = (sx[gap] + sx[gap + 1]) * 0.5f;
  plan.piers.push_back({x - 3, plan.water.maxZ - 36, x + 3, plan.water.maxZ});
}

}  // namespace

void layOutStreets(CityPlan& plan, CityRandom& rng) {
  const CityParams& p = plan.params;
  plan.streetX = streetLines(p.columns, plan, rng);
  plan.streetZ = streetLines(p.rows, plan, rng);
  const float hc = plan.halfCorridor();
  // Going south, z falls from the last corridor across the quay to the water.
  float quayEdge = plan.streetZ.front() - hc - p.quayDepth;
  plan.bounds = {plan.streetX.front() - hc - p.edgeDepth, quayEdge - p.waterDepth, plan.streetX.back() + hc + p.edgeDepth,
                 plan.streetZ.back() + hc + p.edgeDepth};
  plan.water = {plan.bounds.minX, plan.bounds.minZ, plan.bounds.maxX, quayEdge};
  for (int r = 0; r < p.rows; ++r)
    for (int c = 0; c < p.columns; ++c) {
      CityBlock b;
      b.column = c;
      b.row = r;
      b.lot = {plan.streetX[c] + hc, plan.streetZ[r] + hc, plan.streetX[c + 1] - hc, plan.streetZ[r + 1] - hc};
      plan.blocks.push_back(b);
    }
  chooseOpenPlaces(plan, rng);
  addPier(plan, rng);
}
