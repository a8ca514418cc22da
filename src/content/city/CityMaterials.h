#pragma once
#include <array>

#include "content/city/CityFacades.h"
#include "core/render/MaterialRef.h"

// The city's shared surface looks. House materials carry an "_EmissionColor" the house
// lights drive at night; the window glass is see-through. Ground and paving are laid in
// world metres; house walls are textured bay by bay (CityFacades).
struct CityMaterials {
  MaterialRef asphalt, sidewalk, plaza, markings, water, pier, kiosk, glass;
  MaterialRef shopFront, trim, roof, kerb, bark, leaves, treePit, shelter, shelterGlass;
  std::array<MaterialRef, CityFacades::HouseLooks> houses;  // by Building::style + 4 x district palette

  static CityMaterials create();
};
