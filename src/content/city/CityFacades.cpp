#include "content/city/CityFacades.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/city/CityDirections.h"
#include "content/city/CityFacadeGrid.h"
#include "core/render/Texture.h"

namespace {

using namespace CityFacadeGrid;

constexpr float StreetReach = 3.1f;  // a wall this close to its lot's edge faces the street
constexpr float ShopOut = 0.02f;     // metres the shop fronts stand off the wall
constexpr float ShopInset = 0.15f;   // metres of plain wall at each end of a shop front
constexpr float Parapet = 0.7f;      // metres above the roof
constexpr float RoofPitch = 8.0f;    // metres per repeat of the roofing picture

// A steady pick 0..1 for the n-th choice about house i.
float pick(int i, int n) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(n) * 40503u;
  h = (h ^ (h >> 15)) * 2246822519u;
  return static_cast<float>((h ^ (h >> 13)) & 0xffffu) / 65535.0f;
}

}  // namespace

CityFacades::CityFacades(const CityPlan& plan, const Vec3& origin) : plan_(plan), origin_(origin) {}

int CityFacades::paletteOf(const CityPlan& plan, const CityBlock& block) {
  const float reach = std::max(plan.streetX.back(), plan.streetZ.back());
  const float d = std::sqrt(block.lot.centerX() * block.lot.centerX() + block.lot.centerZ() * block.lot.centerZ());
  return d < 0.45f * reach ? 0 : 1;
}

std::array<CityFacades::Side, 4> CityFacades::sidesOf(const Building& b) const {
  const GroundRect& f = b.footprint;
  const bool inBlock = b.block >= 0;
  const GroundRect lot = inBlock ? plan_.blocks[b.block].lot : f;
  auto street = [&](float gap) { return inBlock && gap < StreetReach; };
  return {{{{f.centerX(), 0, f.minZ}, {0, 0, -1}, f.width(), street(f.minZ - lot.minZ)},
           {{f.centerX(), 0, f.maxZ}, {0, 0, 1}, f.width(), street(lot.maxZ - f.maxZ)},
           {{f.minX, 0, f.centerZ()}, {-1, 0, 0}, f.depth(), street(f.minX - lot.minX)},
           {{f.maxX, 0, f.centerZ()}, {1, 0, 0}, f.depth(), street(lot.maxX - f.maxX)}}};
}

void CityFacades::add(int buildingIndex, int houseLook) {
  const Building& b = plan_.buildings[static_cast<std::size_t>(buildingIndex)];
  const float base = plan_.params.curbHeight, top = base + b.height;
  const GroundRect& f = b.footprint;
  if (b.block >= 0 && plan_.blocks[b.block].plaza) {
    box(Kiosk, {f.centerX(), base + b.height * 0.5f, f.centerZ()}, {f.width(), b.height, f.depth()});
    box(Trim, {f.centerX(), top + 0.1f, f.centerZ()}, {f.width() + 0.6f, 0.2f, f.depth() + 0.6f});  // the kiosk's eaves
    return;
  }
  const int slot = FirstHouse + std::clamp(houseLook, 0, HouseLooks - 1);
  for (const Side& s : sidesOf(b)) {
    const bool shops = s.street && b.height >= FloorHeight + 1.5f;
    wall(s, base, top, slot, shops);
    if (shops) shopFront(s, base);
  }
  roofAndCrown(b, buildingIndex, base, top);
}

// The roof over the footprint, its texture laid in world metres so neighbours match.
void CityFacades::flatRoof(const GroundRect& f, float top) {
  const Vec3 roofAt[4] = {{f.minX, top, f.minZ}, {f.maxX, top, f.minZ}, {f.maxX, top, f.maxZ}, {f.minX, top, f.maxZ}};
  std::array<Vec2, 4> roofUv;
  // Laid in world metres, less whole repeats: the same picture, and u stays small enough
  // to carry the roofing's layer.
  const Vec2 repeats{std::floor(f.minX / RoofPitch), std::floor(f.minZ / RoofPitch)};
  for (int i = 0; i < 4; ++i) roofUv[static_cast<std::size_t>(i)] = Vec2{roofAt[i].x / RoofPitch, roofAt[i].z / RoofPitch} - repeats;
  quad(Roof, roofAt[0], roofAt[1], roofAt[2], roofAt[3], Vec3::up(), roofUv);
}

// The flat roof over the footprint, its cornice and what stands on it.
void CityFacades::roofAndCrown(const Building& b, int buildingIndex, float base, float top) {
  flatRoof(b.footprint, top);
  crown(b, base, top);
  clutter(b, buildingIndex, top);
}

void CityFacades::addTop(int buildingIndex) {
  const Building& b = plan_.buildings[static_cast<std::size_t>(buildingIndex)];
  const float base = plan_.params.curbHeight, top = base + b.height;
  if (b.block >= 0 && plan_.blocks[b.block].plaza) {
    add(buildingIndex, 0);  // a kiosk is a box and its eaves
    return;
  }
  // Straight above, only what faces up shows: the sides of the cornice, parapet and roof
  // clutter would be five sixths of the map's triangles for nothing.
  topsOnly_ = true;
  roofAndCrown(b, buildingIndex, base, top);
  topsOnly_ = false;
}

void CityFacades::addFar(int buildingIndex, int houseLook) {
  const Building& b = plan_.buildings[static_cast<std::size_t>(buildingIndex)];
  const float base = plan_.params.curbHeight, top = base + b.height;
  const bool kiosk = b.block >= 0 && plan_.blocks[b.block].plaza;
  const int slot = kiosk ? Kiosk : FirstHouse + std::clamp(houseLook, 0, HouseLooks - 1);
  for (const Side& s : sidesOf(b)) wallPiece(s, base, base, top, -s.width * 0.5f, s.width * 0.5f, slot);
  flatRoof(b.footprint, top);
}

// Texture u counts window bays from the wall's middle, so the painted windows sit where
// the lit panes do; v counts floors from the foot. Behind a shop front only its edges are
// wall: the front covers the rest.
void CityFacades::wall(const Side& s, float base, float top, int slot, bool shops) {
  const float half = s.width * 0.5f;
  if (!shops) {
    wallPiece(s, base, base, top, -half, half, slot);
    return;
  }
  const float shopTop = base + FloorHeight, edge = half - ShopInset;
  wallPiece(s, base, shopTop, top, -half, half, slot);
  wallPiece(s, base, base, shopTop, -half, -edge, slot);
  wallPiece(s, base, base, shopTop, edge, half, slot);
}

// The part of a wall from `y0` to `y1` high and from `a0` to `a1` metres along it.
void CityFacades::wallPiece(const Side& s, float base, float y0, float y1, float a0, float a1, int slot) {
  const Vec3 along = rightOf(s.outward);
  const float shift = windowsAcross(s.width) % 2 ? 0.5f : 0.0f;
  const float u0 = a0 / WindowSpacing + shift, u1 = a1 / WindowSpacing + shift;
  const float v0 = (y0 - base) / FloorHeight, v1 = (y1 - base) / FloorHeight;
  const Vec3 l = s.centre + along * a0, r = s.centre + along * a1;
  quad(slot, l + Vec3{0, y0, 0}, r + Vec3{0, y0, 0}, r + Vec3{0, y1, 0}, l + Vec3{0, y1, 0}, s.outward,
       {Vec2{u0, v0}, Vec2{u1, v0}, Vec2{u1, v1}, Vec2{u0, v1}});
}

void CityFacades::shopFront(const Side& s, float base) {
  const Vec3 along = rightOf(s.outward);
  const float half = s.width * 0.5f - ShopInset;
  const float shift = windowsAcross(s.width) % 2 ? 0.5f : 0.0f;
  // Four different bays in the picture: a wall's bays start at a different one each.
  const float start = std::floor(std::fabs(s.centre.x * 0.37f + s.centre.z * 0.61f));
  const float u0 = (-half / WindowSpacing + shift + start) / 4, u1 = (half / WindowSpacing + shift + start) / 4;
  const Vec3 at = s.centre + s.outward * ShopOut;
  const Vec3 l = at - along * half, r = at + along * half;
  const float top = base + FloorHeight;
  quad(ShopFront, l + Vec3{0, base, 0}, r + Vec3{0, base, 0}, r + Vec3{0, top, 0}, l + Vec3{0, top, 0}, s.outward,
       {Vec2{u0, 0}, Vec2{u1, 0}, Vec2{u1, 1}, Vec2{u0, 1}});
  const Vec3 band = std::fabs(along.x) > 0.5f ? Vec3{s.width + 0.2f, 0.22f, 0.24f} : Vec3{0.24f, 0.22f, s.width + 0.2f};
  box(Trim, at + s.outward * 0.1f + Vec3{0, top + 0.1f, 0}, band);  // the band over the shops
}

// A cornice just under the roof line and a parapet round the roof.
void CityFacades::crown(const Building& b, float base, float top) {
  const GroundRect& f = b.footprint;
  const float cx = f.centerX(), cz = f.centerZ(), w = f.width(), d = f.depth();
  const float deep = b.height > 30 ? 0.25f : 0.4f;
  ring(f, top - 0.25f, 0.5f, deep);
  if (b.height > 12) ring(f, base + 2 * FloorHeight + 0.05f, 0.18f, 0.08f);  // a floor band
  const float t = 0.25f, y = top + Parapet * 0.5f;
  box(Trim, {cx, y, f.minZ + t * 0.5f}, {w, Parapet, t});
  box(Trim, {cx, y, f.maxZ - t * 0.5f}, {w, Parapet, t});
  box(Trim, {f.minX + t * 0.5f, y, cz}, {t, Parapet, d - 2 * t});
  box(Trim, {f.maxX - t * 0.5f, y, cz}, {t, Parapet, d - 2 * t});
}

// A band round the walls standing `out` proud of them: four bars that reach only a little
// way in, so no face lies over the roof or hides inside the house.
void CityFacades::ring(const GroundRect& f, float y, float height, float out) {
  constexpr float in = 0.25f;  // as deep as the parapet, which covers it from above
  const float across = out + in, shift = (in - out) * 0.5f;
  const float w = f.width(), d = f.depth();
  box(Trim, {f.centerX(), y, f.minZ + shift}, {w + 2 * out, height, across});
  box(Trim, {f.centerX(), y, f.maxZ - shift}, {w + 2 * out, height, across});
  box(Trim, {f.minX + shift, y, f.centerZ()}, {across, height, d - 2 * in});
  box(Trim, {f.maxX - shift, y, f.centerZ()}, {across, height, d - 2 * in});
}

// Air-conditioning boxes, a stair head on big roofs, a water tank on some.
void CityFacades::clutter(const Building& b, int index, float top) {
  const GroundRect& f = b.footprint;
  if (b.height < 6 || f.width() < 8 || f.depth() < 8) return;
  const float margin = 1.6f;
  auto spot = [&](int n) {
    return Vec3{f.minX + margin + (f.width() - 2 * margin) * pick(index, n), top, f.minZ + margin + (f.depth() - 2 * margin) * pick(index, n + 1)};
  };
  const int units = 1 + static_cast<int>(pick(index, 0) * 3);
  for (int k = 0; k < units; ++k) {
    const Vec3 at = spot(2 + 2 * k);
    box(Trim, at + Vec3{0, 0.45f, 0}, {1.3f, 0.9f, 0.9f});
  }
  if (f.width() * f.depth() > 250) box(Trim, spot(10) + Vec3{0, 1.3f, 0}, {2.6f, 2.6f, 3.2f});
  if (pick(index, 12) < 0.35f) {
    const Vec3 at = spot(13);
    box(Roof, at + Vec3{0, 1.6f, 0}, {1.9f, 1.8f, 1.9f});
    for (float sx : {-0.7f, 0.7f})
      for (float sz : {-0.7f, 0.7f}) box(Trim, at + Vec3{sx, 0.35f, sz}, {0.12f, 0.7f, 0.12f});
  }
}

// Triangles turn clockwise seen from the side the normal points to.
void CityFacades::quad(int slot, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                       const std::array<Vec2, 4>& uv) {
  Mesh& m = parts_[static_cast<std::size_t>(slot)];
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  const Vec3 corners[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) m.vertices.push_back({corners[i] - origin_, normal, uv[static_cast<std::size_t>(i)]});
  const bool forward = Vec3::dot(Vec3::cross(b - a, c - a), normal) >= 0;
  if (forward)
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  else
    m.indices.insert(m.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
}

void CityFacades::box(int slot, const Vec3& centre, const Vec3& size) {
  static const MeshRef unit = Mesh::box();
  if (topsOnly_) {
    const Vec3 h = size * 0.5f, c = centre + Vec3{0, h.y, 0};
    quad(slot, c + Vec3{-h.x, 0, -h.z}, c + Vec3{h.x, 0, -h.z}, c + Vec3{h.x, 0, h.z}, c + Vec3{-h.x, 0, h.z}, Vec3::up(),
         {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}});
    return;
  }
  parts_[static_cast<std::size_t>(slot)].append(*unit, centre - origin_, Quat::identity(), size, 0);
}

Mesh CityFacades::build() const {
  Mesh out;
  for (int slot = 0; slot < SlotCount; ++slot) {
    Mesh part = parts_[static_cast<std::size_t>(slot)];
    if (slot != ShopFront)
      for (MeshVertex& v : part.vertices) v.uv.x = Texture::layerU(layerOf(slot), v.uv.x);
    out.append(part, {}, Quat::identity(), {1, 1, 1}, subMeshOf(slot));
  }
  return out;
}
