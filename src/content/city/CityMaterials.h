#pragma once
#include "content/city/CityFacades.h"
#include "core/render/MaterialRef.h"

// The city's shared surface looks. House materials carry an "_EmissionColor" the house
// lights drive at night; the window glass is see-through. Ground and paving are laid in
// world metres; house walls are textured bay by bay (CityFacades).
struct CityMaterials {
  MaterialRef asphalt, sidewalk, plaza, markings, water, pier, kiosk, glass;
  MaterialRef shopFront, trim, roof, kerb, bark, leaves, treePit, shelter, shelterGlass;
  // Every house look (Building::style + 4 x district palette) as a layer of one texture,
  // each facade picture in its tint, so a quarter's walls are one draw.
  MaterialRef houses;

  static CityMaterials create();
};
