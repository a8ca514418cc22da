#include "content/city/CityLedges.h"

#include <string>

#include "content/city/CityDirections.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "player/stopAxis.h"

namespace {

// m from the top a ledge climbs onto down to its line. A hanging body's root ends up 0.65 m
// under the top: low enough that the mover's step-up cannot perch a body letting go on
// the edge, high enough that the hands meet it.
constexpr float LedgeBelowTop = 0.3f;
constexpr float LedgeOut = 0.4f;       // m out from the wall, where the hanging body's centre is
// m of catch volume around the ledge's line: its foot stays well above the head of a player
// standing under it, so a jump reaches it after its first tenth of a second. A hanging
// body's root is 0.7 of this below the line.
constexpr float LedgeThickness = 0.5f;
constexpr float FootOut = 1.2f;        // m out from the wall where a take-off starts
// m: low enough for any jump to reach the hands, high enough that a standing jump from
// right under one meets its ledge airborne. Kiosks stand 3.2 m.
constexpr float WallHeight = 2.9f, ShedHeight = 2.9f, HutHeight = 2.9f;

struct Face {
  Vec3 center;   // on the ground, middle of the face
  Vec3 outward;  // unit, away from the wall
  float width = 0;
};

enum FaceMask : unsigned { South = 1, North = 2, West = 4, East = 8, AllFaces = 15 };

struct Climbable {
  GroundRect footprint;
  float height = 0;
  int block = -1;
};

void addBuilding(CityPlan& plan, const Climbable& c) {
  Building b;
  b.footprint = c.footprint;
  b.height = c.height;
  b.block = c.block;
  if (c.block >= 0) plan.blocks[c.block].buildings.push_back(static_cast<int>(plan.buildings.size()));
  plan.buildings.push_back(b);
}

// `corner` picks one face whose right end gets the no-climb volume (0 for none).
void addLedges(CityPlan& plan, const GroundRect& f, float top, unsigned faces, const std::string& name,
               unsigned corner = 0) {
  const Face all[] = {{{f.centerX(), 0, f.minZ}, {0, 0, -1}, f.width()},
                      {{f.centerX(), 0, f.maxZ}, {0, 0, 1}, f.width()},
                      {{f.minX, 0, f.centerZ()}, {-1, 0, 0}, f.depth()},
                      {{f.maxX, 0, f.centerZ()}, {1, 0, 0}, f.depth()}};
  const char* sides[] = {"South", "North", "West", "East"};
  for (int i = 0; i < 4; ++i) {
    if (!(faces & (1u << i))) continue;
    const Face& face = all[i];
    Ledge l;
    l.position = face.center + face.outward * LedgeOut + Vec3{0, top - LedgeBelowTop, 0};
    l.yaw = yawOf(face.outward * -1.0f);
    l.length = face.width - 1;
    l.foot = face.center + face.outward * FootOut + Vec3{0, plan.params.curbHeight, 0};
    l.name = name + sides[i];
    l.noClimbEnd = (corner & (1u << i)) ? 1 : 0;
    plan.ledges.push_back(l);
  }
}

void climbable(CityPlan& plan, const Climbable& c, unsigned faces, const std::string& name, unsigned corner = 0) {
  addBuilding(plan, c);
  addLedges(plan, c.footprint, plan.params.curbHeight + c.height, faces, name, corner);
}

// Around the kiosk: a long low wall on the west side, another along the north, and a shed
// in the south-west corner, clear of the path across the middle and of the props' ring.
void furnishSquare(CityPlan& plan, int index, int number) {
  const CityBlock& b = plan.blocks[index];
  const float cx = b.lot.centerX(), cz = b.lot.centerZ();
  const float hx = b.lot.width() * 0.5f, hz = b.lot.depth() * 0.5f;
  const std::string square = "Square" + std::to_string(number);
  for (int k : b.buildings) {  // the kiosk the square was given
    const Building kiosk = plan.buildings[k];
    addLedges(plan, kiosk.footprint, plan.params.curbHeight + kiosk.height, AllFaces, square + "KioskLedge", South);
  }
  climbable(plan, {{cx - hx + 4, cz - 7, cx - hx + 5.5f, cz + 7}, WallHeight, index}, West | East, square + "WestWallLedge", East);
  climbable(plan, {{cx + 4, cz + hz - 5.5f, cx + 16, cz + hz - 4}, WallHeight, index}, North | South, square + "NorthWallLedge");
  climbable(plan, {{cx - 15, cz - hz + 4, cx - 9, cz - hz + 8}, ShedHeight, index}, AllFaces, square + "ShedLedge", North);
}

// A hut on the pier's east half, its back over the water.
void furnishPier(CityPlan& plan, const GroundRect& p, int number) {
  const GroundRect hut{p.centerX() + 0.7f, p.minZ + 6, p.maxX, p.minZ + 12};
  climbable(plan, {hut, HutHeight, -1}, West | North | South, "Pier" + std::to_string(number) + "HutLedge", West);
}

}  // namespace

void placeClimbables(CityPlan& plan) {
  int squares = 0;
  for (int i = 0; i < static_cast<int>(plan.blocks.size()); ++i)
    if (plan.blocks[i].plaza) furnishSquare(plan, i, ++squares);
  int piers = 0;
  for (const GroundRect& p : plan.piers) furnishPier(plan, p, ++piers);
}

// The catch volume reaches from the wall to twice the hanging body's distance from it; the
// ledge's right axis runs along the wall.
SceneObject& makeLedgeVolume(SceneObject& parent, const Ledge& l) {
  Scene& scene = parent.scene();
  SceneObject& o = scene.create(l.name, &parent);
  o.setPositionAndRotation(l.position, Quat::euler(0, l.yaw, 0));
  o.setTag("FixeHold");
  o.setLocalScale({l.length, LedgeThickness, LedgeOut * 2});
  o.add<CollisionShape>().isTrigger = true;
  if (l.noClimbEnd != 0) {
    // The last two metres at that end, where a climb would end on the roof's edge.
    const float reach = 2.0f;
    SceneObject& corner = scene.create(l.name + "Corner", &parent);
    const Vec3 along = o.right() * (static_cast<float>(l.noClimbEnd) * (l.length - reach) * 0.5f);
    corner.setPositionAndRotation(l.position + along, o.rotation());
    corner.setLocalScale({reach, 1.5f, LedgeOut * 2});
    corner.add<CollisionShape>().isTrigger = true;
    auto& stop = corner.add<stopAxis>();
    stop.up = true;
  }
  return o;
}
