#pragma once
#include "content/city/CityFacades.h"
#include "core/render/MaterialRef.h"

// The city's shared surface looks. House materials carry an "_EmissionColor" the house
// lights drive at night; the window glass is see-through. Ground and paving are laid in
// world metres; house walls are textured bay by bay (CityFacades).
struct CityMaterials {
  MaterialRef asphalt, sidewalk, plaza, markings, water, pier, glass;
  MaterialRef shopFront, kerb, bark, leaves, treePit, shelter, shelterGlass;
  // Houses but their shop fronts: every look (Building::style + 4 x district palette) a
  // facade picture in its tint, then kiosk paint, trim and roofing, each a layer of one
  // texture (CityFacades::layerOf), so a quarter's houses are two draws.
  MaterialRef houses;
  // The same looks for the far models, whose rooms are not drawn: at night their window
  // panes glow instead of the walls.
  MaterialRef farHouses;

  static CityMaterials create();
};
