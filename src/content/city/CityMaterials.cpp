#include "content/city/CityMaterials.h"

#include <cmath>
#include <vector>

#include "content/city/CityTextures.h"

namespace {

// One repeat of the picture covers this many metres, so the scale is its reciprocal: 8 m gives
// 0.125 repeats per metre. Zero metres would divide by zero.
MaterialRef laid(const Rgba& colour, const char* name, TextureRef picture, float metres) {
  MaterialRef m = MaterialRef::create(colour, name);
  m->mainTexture = std::move(picture);
  m->worldMapped = true;
  m->mainTextureScale = {1.0f / metres, 1.0f / metres};
  return m;
}

MaterialRef textured(const Rgba& colour, const char* name, TextureRef picture) {
  MaterialRef m = MaterialRef::create(colour, name);
  m->mainTexture = std::move(picture);
  return m;
}

// Wall tints by facade style, the middle of the map first, then the outer streets. The
// pictures are darker than white, so tints run light; warm ones stay muted.
constexpr Rgba HouseTints[CityFacades::HouseLooks] = {
    {0.86f, 0.84f, 0.8f, 1}, {0.66f, 0.54f, 0.5f, 1},  {0.76f, 0.78f, 0.82f, 1}, {0.62f, 0.72f, 0.86f, 1},
    {0.94f, 0.88f, 0.76f, 1}, {0.62f, 0.44f, 0.41f, 1}, {0.72f, 0.8f, 0.72f, 1},  {0.72f, 0.78f, 0.84f, 1},
};

// Kiosk paint, cornices and roofing, layered after the house looks.
constexpr Rgba KioskPaint{0.8f, 0.4f, 0.3f, 1}, TrimPaint{0.8f, 0.79f, 0.76f, 1}, RoofTint{0.4f, 0.4f, 0.42f, 1};

// A picture in a tint into `px`; its alpha (where the houses' night glow shows) is the
// picture's own with `glows`, else none.
void addLayer(std::vector<std::uint8_t>& px, const std::vector<std::uint8_t>& picture, const Rgba& tint, bool glows) {
  const float by[3] = {tint.r, tint.g, tint.b};
  for (std::size_t i = 0; i < picture.size(); ++i)
    px.push_back(i % 4 == 3 ? (glows ? picture[i] : 0) : static_cast<std::uint8_t>(std::lround(static_cast<float>(picture[i]) * by[i % 4])));
}

// Every look of a house, one layer each: the facade pictures in the looks' tints (glowing
// at night all over, or only in their panes), then kiosk paint, trim and roofing (which
// do not glow).
TextureRef houseLayers(bool panesGlow) {
  TextureRef facades[CityTextures::FacadeStyles];
  for (int i = 0; i < CityTextures::FacadeStyles; ++i) facades[i] = CityTextures::facade(i, panesGlow);
  const TextureRef roofing = CityTextures::roofing();
  const int w = facades[0]->width(), h = facades[0]->height();
  std::vector<std::uint8_t> px;
  px.reserve(static_cast<std::size_t>(w * h * 4 * CityFacades::Layers));
  for (int look = 0; look < CityFacades::HouseLooks; ++look)
    addLayer(px, facades[look % CityTextures::FacadeStyles]->pixels(), HouseTints[look], true);
  const std::vector<std::uint8_t> white(static_cast<std::size_t>(w * h * 4), 255);
  addLayer(px, white, KioskPaint, false);
  addLayer(px, white, TrimPaint, false);
  addLayer(px, roofing->pixels(), RoofTint, false);
  return Texture::fromLayers(w, h, CityFacades::Layers, std::move(px));
}

}  // namespace

CityMaterials CityMaterials::create() {
  CityMaterials m;
  m.asphalt = laid({0.27f, 0.27f, 0.29f}, "Asphalt", CityTextures::asphalt(), 8);
  m.sidewalk = laid({0.74f, 0.73f, 0.7f}, "Sidewalk", CityTextures::paving(), 2.4f);
  m.plaza = laid({0.62f, 0.66f, 0.54f}, "Plaza", CityTextures::paving(), 4.8f);
  m.markings = MaterialRef::create({0.92f, 0.92f, 0.9f}, "RoadMarkings");
  m.water = MaterialRef::create({0.16f, 0.35f, 0.6f, 0.85f}, "Water");
  m.water->blend = BlendMode::Alpha;
  m.water->reflectivity = 0.6f;
  m.water->renderQueue = 1;
  m.pier = MaterialRef::create({0.5f, 0.38f, 0.25f}, "Pier");
  m.glass = MaterialRef::create({0.6f, 0.75f, 0.85f, 0.8f}, "WindowGlass");
  m.glass->blend = BlendMode::Alpha;
  m.glass->renderQueue = 2;
  m.shopFront = textured(Rgba::white(), "ShopFronts", CityTextures::shopFronts());
  m.shopFront->specular = 0.3f;
  m.shopFront->emissionMasked = true;
  m.kerb = MaterialRef::create({0.82f, 0.81f, 0.78f}, "Kerb");
  m.bark = textured({0.38f, 0.3f, 0.24f}, "Bark", CityTextures::bark());
  m.leaves = textured({0.32f, 0.5f, 0.26f}, "Leaves", CityTextures::leaves());
  m.leaves->specular = 0.0f;
  m.treePit = MaterialRef::create({0.2f, 0.17f, 0.14f}, "TreePit");
  m.shelter = MaterialRef::create({0.28f, 0.3f, 0.33f}, "Shelter");
  m.shelter->specular = 0.4f;
  m.shelterGlass = MaterialRef::create({0.75f, 0.85f, 0.9f, 0.3f}, "ShelterGlass");
  m.shelterGlass->blend = BlendMode::Alpha;
  m.shelterGlass->doubleSided = true;
  m.shelterGlass->renderQueue = 2;
  m.houses = textured(Rgba::white(), "Houses", houseLayers(false));
  m.houses->setColor("_EmissionColor", Rgba::black());
  m.houses->emissionMasked = true;
  m.farHouses = textured(Rgba::white(), "FarHouses", houseLayers(true));
  m.farHouses->setColor("_EmissionColor", Rgba::black());
  m.farHouses->emissionMasked = true;
  return m;
}
