#pragma once
#include <array>

#include "core/render/MaterialRef.h"

// The city's shared surface looks. House materials carry an "_EmissionColor" the house
// lights drive at night; the window glass is see-through.
struct CityMaterials {
  MaterialRef asphalt, sidewalk, plaza, markings, water, pier, far, kiosk, glass;
  std::array<MaterialRef, 4> houses;  // by Building::style

  static CityMaterials create();
};
