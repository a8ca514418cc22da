#pragma once
#include <array>

#include "content/city/CityPlan.h"
#include "core/render/Mesh.h"

// The look of houses as one mesh per group: walls textured bay by bay on the window grid,
// shop fronts on the ground floor of street sides, a band over the shops, cornices and
// parapets, roofs with a little clutter. Everything but the shop fronts is one submesh
// in one layered texture (a surface's u carries its layer, layerOf), the shop fronts the
// second.
class CityFacades {
 public:
  static constexpr int HouseLooks = 8;  // facade style + 4 x district palette
  enum Slot { FirstHouse = 0, Kiosk = HouseLooks, ShopFront, Trim, Roof, SlotCount };
  // Layers of the houses' texture: the looks, then kiosk paint, trim and roofing.
  static constexpr int Layers = HouseLooks + 3;
  static int layerOf(int slot) { return slot < Kiosk ? slot : slot == Kiosk ? HouseLooks : slot == Trim ? HouseLooks + 1 : HouseLooks + 2; }
  static int subMeshOf(int slot) { return slot == ShopFront ? 1 : 0; }

  // Positions are made relative to `origin` (the object that shows the mesh).
  CityFacades(const CityPlan& plan, const Vec3& origin);

  // The district palette of a block: 0 in the middle of the map, 1 toward the edges.
  static int paletteOf(const CityPlan& plan, const CityBlock& block);
  // Adds a house in look `houseLook` (0..HouseLooks-1); kiosks are plain painted boxes.
  void add(int buildingIndex, int houseLook);
  // The same house seen from afar: its four walls in its look with their painted windows
  // (shop fronts included) and its roof, ten triangles in all.
  void addFar(int buildingIndex, int houseLook);
  // The same house as the map sees it from straight above: its roof with the cornice and
  // the clutter on it, no walls.
  void addTop(int buildingIndex);
  Mesh build() const;

 private:
  struct Side {
    Vec3 centre, outward;  // the middle of the wall at the foot, away from the house
    float width;
    bool street;
  };
  std::array<Side, 4> sidesOf(const Building& b) const;
  void wall(const Side& s, float base, float top, int slot, bool shops);
  void wallPiece(const Side& s, float base, float y0, float y1, float a0, float a1, int slot);
  void shopFront(const Side& s, float base);
  void flatRoof(const GroundRect& f, float top);
  void roofAndCrown(const Building& b, int buildingIndex, float base, float top);
  void crown(const Building& b, float base, float top);
  void ring(const GroundRect& footprint, float y, float height, float out);
  void clutter(const Building& b, int index, float top);
  void quad(int slot, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
            const std::array<Vec2, 4>& uv);
  void box(int slot, const Vec3& centre, const Vec3& size);

  const CityPlan& plan_;
  Vec3 origin_;
  std::array<Mesh, SlotCount> parts_;
  bool topsOnly_ = false;  // boxes lay only their upper face
};
