#include "content/city/CityMaterials.h"

#include <string>

CityMaterials CityMaterials::create() {
  CityMaterials m;
  m.asphalt = MaterialRef::create({0.23f, 0.23f, 0.25f}, "Asphalt");
  m.sidewalk = MaterialRef::create({0.66f, 0.65f, 0.62f}, "Sidewalk");
  m.plaza = MaterialRef::create({0.55f, 0.62f, 0.45f}, "Plaza");
  m.markings = MaterialRef::create({0.92f, 0.92f, 0.9f}, "RoadMarkings");
  m.water = MaterialRef::create({0.16f, 0.35f, 0.6f, 0.85f}, "Water");
  m.water->blend = BlendMode::Alpha;
  m.water->reflectivity = 0.6f;
  m.water->renderQueue = 1;
  m.pier = MaterialRef::create({0.5f, 0.38f, 0.25f}, "Pier");
  m.far = MaterialRef::create({0.55f, 0.55f, 0.6f}, "FarBlock");
  m.kiosk = MaterialRef::create({0.8f, 0.4f, 0.3f}, "Kiosk");
  m.glass = MaterialRef::create({0.6f, 0.75f, 0.85f, 0.8f}, "WindowGlass");
  m.glass->blend = BlendMode::Alpha;
  m.glass->renderQueue = 2;
  const Rgba houseColours[4] = {{0.78f, 0.7f, 0.6f}, {0.6f, 0.6f, 0.64f}, {0.7f, 0.55f, 0.45f}, {0.45f, 0.5f, 0.6f}};
  for (int i = 0; i < 4; ++i) {
    m.houses[i] = MaterialRef::create(houseColours[i], "House" + std::to_string(i));
    m.houses[i]->setColor("_EmissionColor", Rgba::black());
  }
  return m;
}
