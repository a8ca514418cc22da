#pragma once
#include <vector>

#include "content/city/CityPlan.h"

enum class GroundKind { Outside, Water, Lane, Parking, Sidewalk, Lot, Plaza, Building, Pier };

// What lies at a point of the plan, answered from the street grid and the buildings
// of the one block there, so the map picture and the checks stay quick.
class CityGround {
 public:
  explicit CityGround(const CityPlan& plan);

  GroundKind at(float x, float z) const;
  // A person can stand there: sidewalks, squares, lots, piers and the road itself.
  static bool walkable(GroundKind k);
  // Index of the block whose lot holds the point, or -1.
  int blockAt(float x, float z) const;
  bool insideBuilding(float x, float z) const;

 private:
  int streetInterval(const std::vector<float>& lines, float v) const;
  bool onCarriageway(float x, float z, bool& inLane) const;
  bool onSidewalkBand(float x, float z) const;

  const CityPlan& plan_;
  std::vector<int> edgeBuildings_;
};
