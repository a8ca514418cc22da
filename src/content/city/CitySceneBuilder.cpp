#include "content/city/CitySceneBuilder.h"

#include <algorithm>
#include <memory>

#include <cmath>
#include <string>

#include "content/city/CityDirections.h"
#include "content/city/CityFacades.h"
#include "content/city/CityStreetLooks.h"
#include "content/city/CityLedges.h"
#include "content/city/MeshBatch.h"
#include "content/city/CityFacadeGrid.h"
#include "content/player/PlayerTemplate.h"

#include "core/nav/NavMeshSurface.h"
#include "core/physics/CollisionShape.h"
#include "core/render/DetailGroup.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "traffic/WAY_NPC.h"
#include "traffic/Waypoint.h"
#include "world/LimitMap.h"

namespace {

const char* markerName(MarkerKind k) {
  switch (k) {
    case MarkerKind::Lamp: return "StreetLamp";
    case MarkerKind::Pole: return "Pole";
    case MarkerKind::Prop: return "Prop";
    case MarkerKind::Window: return "WindowRoom";
    case MarkerKind::ZoneLight: return "ZoneLight";
    case MarkerKind::Target: return "Target";
    case MarkerKind::BusStop: return "BusStop";
  }
  return "Marker";
}

const char* spawnerName(SpawnerKind k) {
  switch (k) {
    case SpawnerKind::Car: return "CarSpawner";
    case SpawnerKind::Bus: return "BusSpawner";
    case SpawnerKind::Parked: return "ParkedSpawner";
    case SpawnerKind::Walker: return "NpcSpawner";
    case SpawnerKind::StandingWalker: return "NpcStandingSpawner";
  }
  return "Spawner";
}

// Plan links use a negative index for "no link", which becomes an empty reference here. The
// objects list must already be complete, since a link may point at a later entry.
Ref<SceneObject> linkTo(const std::vector<SceneObject*>& objects, int index) {
  return index >= 0 ? Ref<SceneObject>(objects[index]) : Ref<SceneObject>();
}

}  // namespace

// The root has to exist before any stage runs, as group() hangs every stage's objects under it.
CitySceneBuilder::CitySceneBuilder(Scene& scene, const CityPlan& plan) : scene_(scene), plan_(plan) {
  objects_.root = &scene_.create("City");
  objects_.materials = CityMaterials::create();
}

// buildMarkers() must stay behind the road and walk networks: makeSpawner() looks its points up in
// the lists those two fill.
void CitySceneBuilder::buildAll() {
  buildGround();
  buildBlocks();
  buildRoadNetwork();
  buildWalkNetwork();
  buildJunctions();
  buildMarkers();
}

SceneObject& CitySceneBuilder::group(const char* name) { return scene_.create(name, objects_.root); }

// The scale is the size in metres, so children of a box would be stretched with it; pieces are
// therefore parented to unscaled holders such as "Land" or "Solid".
SceneObject& CitySceneBuilder::box(const char* name, SceneObject& parent, const Vec3& center, const Vec3& size) {
  SceneObject& o = scene_.create(name, &parent);
  o.setPosition(center);
  o.setLocalScale(size);
  return o;
}

// Takes the plan's own coordinates even under a parent that has been moved, such as a light head
// under its junction. The yaw is in degrees.
SceneObject& CitySceneBuilder::place(const char* name, SceneObject& parent, const Vec3& at, float yaw) {
  SceneObject& o = scene_.create(name, &parent);
  o.setPositionAndRotation(at, Quat::euler(0, yaw, 0));
  return o;
}

// A static box piece: its collider is the unit box its scale stretches.
SceneObject& CitySceneBuilder::solid(const char* name, SceneObject& parent, const Vec3& center, const Vec3& size) {
  SceneObject& o = box(name, parent, center, size);
  o.add<CollisionShape>();
  return o;
}

MeshVisual& CitySceneBuilder::show(SceneObject& o, Mesh mesh, std::vector<MaterialRef> materials) {
  auto shared = std::make_shared<Mesh>(std::move(mesh));
  MeshVisual& v = o.add<MeshVisual>();
  v.mesh = std::move(shared);
  v.materials = std::move(materials);
  v.isStatic = true;  // the city's ground and houses never move
  return v;
}

// The land under everything, its top at 0, in tiles of at most 80 m (long flat boxes
// make the physics imprecise); the water lies below its southern edge.
void CitySceneBuilder::buildGround() {
  SceneObject& ground = group("Ground");
  // Set before the slabs and the water are made, since both add their own walkable boxes to this
  // surface.
  walkable_ = &ground.add<NavMeshSurface>();
  SceneObject& land = scene_.create("Land", &ground);
  const GroundRect& b = plan_.bounds;
  const float south = plan_.water.maxZ, depth = 3, longest = 80;
  // Rounding up keeps each tile within the limit: a width of 200 m gives 3 tiles of about 66.7 m,
  // not 2 of 100 m.
  int across = static_cast<int>(std::ceil(b.width() / longest)), along = static_cast<int>(std::ceil((b.maxZ - south) / longest));
  MeshBatch look;
  auto unit = Mesh::box();
  for (int i = 0; i < across; ++i)
    for (int j = 0; j < along; ++j) {
      // A tile's far edge uses the same formula as the next tile's near edge, so neighbours meet
      // without a gap or an overlap.
      float x0 = b.minX + b.width() * i / across, x1 = b.minX + b.width() * (i + 1) / across;
      float z0 = south + (b.maxZ - south) * j / along, z1 = south + (b.maxZ - south) * (j + 1) / along;
      // Centred at half the depth below zero, so the 3 m thick tile runs from -3 up to 0.
      Vec3 centre{(x0 + x1) * 0.5f, -depth * 0.5f, (z0 + z1) * 0.5f}, size{x1 - x0, depth, z1 - z0};
      solid("LandTile", land, centre, size).setTag("chao");
      look.add(*unit, centre, Quat::identity(), size);
      walkable_->addBox(centre, size * 0.5f);
    }
  // The batch holds plan coordinates, which works because "Land" itself is never moved from the
  // origin.
  show(land, look.build(), {objects_.materials.asphalt}).castShadows = false;
  objects_.ground = &land;
  makeMarkings(ground);
  makeSidewalkSlabs(ground);
  makeWater(ground);
}

// Crosswalk stripes and dashed centre lines, all in one mesh: flat paint 2 cm over the
// asphalt, one face a stripe (a box each drew six times the vertices for the same look).
void CitySceneBuilder::makeMarkings(SceneObject& parent) {
  MeshBatch marks;
  auto paint = Mesh::plane(1);
  const float perMetre = 0.1f;  // the plane is 10 m a side
  auto stripe = [&](const Vec3& at, const Quat& turn, float wide, float lengthways) {
    // Width and length arrive in metres and are turned into scales of the 10 m plane: a 3 m dash
    // gets 0.3.
    marks.add(*paint, at + Vec3{0, 0.02f, 0}, turn, {wide * perMetre, 1, lengthways * perMetre}, 0);
  };
  for (const Crossing& c : plan_.crossings) {
    // The two ends of a crossing must differ, as the direction is found by dividing by their
    // distance.
    Vec3 along = c.b - c.a;
    float length = along.magnitude();
    Vec3 dir = along / length;
    // The stripe's long side is turned at right angles to the walking direction, so it lies along
    // the street and spans the crossing's width.
    Quat turn = Quat::lookRotation(rightOf(dir));
    // Stripes of 0.6 m with gaps of the same size. An 8 m crossing gets six, centred from 0.75 to
    // 6.75 m; the end margin keeps the last one from running past the far end.
    for (float t = 0.75f; t < length - 0.4f; t += 1.2f) stripe(c.a + dir * t, turn, 0.6f, c.width);
  }
  // Legs 0 and 1 suffice: a street's other direction is leg 2 or 3 of the junction at its far end,
  // and taking all four would paint each centre line twice.
  for (const Junction& j : plan_.junctions)
    for (int leg : {0, 1}) {
      if (j.exit[leg] < 0) continue;
      Vec3 dir = headingVector(static_cast<Heading>(leg));
      // Lane points lie half a lane to the right of the street's middle, so stepping back by that
      // much lands on the centre line.
      Vec3 from = plan_.roadPoints[j.exit[leg]].position - rightOf(dir) * (plan_.params.laneWidth * 0.5f);
      // Follows the lane to its last point, the one that carries a junction. Going on from there
      // would cross the junction into another lane.
      int last = j.exit[leg];
      while (plan_.roadPoints[last].junction < 0) last = plan_.roadPoints[last].forward;
      float length = Vec3::distance(from, plan_.roadPoints[last].position - rightOf(dir) * (plan_.params.laneWidth * 0.5f));
      Quat turn = Quat::lookRotation(dir);
      // A 3 m dash every 6 m, the first starting right at the lane's start: 16 m of lane gives
      // centres at 1.5, 7.5 and 13.5.
      for (float t = 1.5f; t < length; t += 6) stripe(from + dir * t, turn, 0.15f, 3);
    }
  SceneObject& o = scene_.create("Road Markings", &parent);
  show(o, marks.build(), {objects_.materials.markings}).castShadows = false;
}

// Raised sidewalks: one slab per block (its lot stands on it) and the outer strips cut
// into pieces; their looks merged, plazas paved apart. Slabs reach down into the ground
// and stay short, as long flat boxes make the physics imprecise.
void CitySceneBuilder::makeSidewalkSlabs(SceneObject& parent) {
  const float curb = plan_.params.curbHeight;
  const float walk = plan_.params.sidewalkWidth;
  const float depth = 0.5f, longest = 80;
  SceneObject& slabs = scene_.create("Sidewalks", &parent);
  MeshBatch look;
  auto unit = Mesh::box();
  auto piece = [&](const GroundRect& r) {
    // Height and centre are chosen together so that the top lands on the curb height and the
    // bottom 0.5 m below the ground.
    Vec3 centre{r.centerX(), (curb - depth) * 0.5f, r.centerZ()}, size{r.width(), curb + depth, r.depth()};
    solid("Sidewalk", slabs, centre, size);
    look.add(*unit, centre, Quat::identity(), size, 0);
    walkable_->addBox(centre, size * 0.5f);
  };
  // Cuts a rectangle into equal pieces the way buildGround() cuts the land; 165 m becomes three of
  // 55 m. A strip with no width or depth yields no pieces at all.
  auto slab = [&](const GroundRect& r) {
    int across = static_cast<int>(std::ceil(r.width() / longest)), along = static_cast<int>(std::ceil(r.depth() / longest));
    for (int i = 0; i < across; ++i)
      for (int j = 0; j < along; ++j)
        piece({r.minX + r.width() * i / across, r.minZ + r.depth() * j / along, r.minX + r.width() * (i + 1) / across,
               r.minZ + r.depth() * (j + 1) / along});
  };
  // Kerb stones along a slab's edge facing the road: lighter, just proud of the slab's side.
  const float kerbWidth = 0.22f, kerbFoot = -0.05f;
  // The sign inward tells on which side of the edge the slab lies. With a width of 0.22 the centre
  // sits 0.10 m inside the edge, so the stone's face stands 1 cm out towards the road and its top
  // 5 mm above the slab. It is look only, with no collider.
  auto kerbX = [&](float x, float z0, float z1, float inward) {
    look.add(*unit, {x + inward * (kerbWidth * 0.5f - 0.01f), (kerbFoot + curb + 0.005f) * 0.5f, (z0 + z1) * 0.5f}, Quat::identity(),
             {kerbWidth, curb + 0.005f - kerbFoot, z1 - z0}, 2);
  };
  auto kerbZ = [&](float z, float x0, float x1, float inward) {
    look.add(*unit, {(x0 + x1) * 0.5f, (kerbFoot + curb + 0.005f) * 0.5f, z + inward * (kerbWidth * 0.5f - 0.01f)}, Quat::identity(),
             {x1 - x0, curb + 0.005f - kerbFoot, kerbWidth}, 2);
  };
  for (const CityBlock& b : plan_.blocks) {
    // The lot grown by the sidewalk on all four sides, so the slab ends where the road begins.
    const GroundRect r{b.lot.minX - walk, b.lot.minZ - walk, b.lot.maxX + walk, b.lot.maxZ + walk};
    slab(r);
    kerbX(r.minX, r.minZ, r.maxZ, 1), kerbX(r.maxX, r.minZ, r.maxZ, -1);
    // These two start one kerb width in, because the pair above already fills the corners and
    // overlapping faces would flicker.
    kerbZ(r.minZ, r.minX + kerbWidth, r.maxX - kerbWidth, 1), kerbZ(r.maxZ, r.minX + kerbWidth, r.maxX - kerbWidth, -1);
  }
  const GroundRect& bb = plan_.bounds;
  const float hr = plan_.halfRoad();
  float west = plan_.streetX.front() - hr, east = plan_.streetX.back() + hr;
  float south = plan_.streetZ.front() - hr, north = plan_.streetZ.back() + hr;
  // The side strips take the northern corners and the last strip takes the whole southern width
  // down to the water, so the four never overlap.
  slab({bb.minX, south, west, bb.maxZ});
  slab({east, south, bb.maxX, bb.maxZ});
  slab({west, north, east, bb.maxZ});
  slab({bb.minX, plan_.water.maxZ, bb.maxX, south});
  // The signs are the reverse of a block's, because here the slab lies outside the road ring.
  kerbX(west, south, north, -1), kerbX(east, south, north, 1);
  kerbZ(north, west, east, 1), kerbZ(south, west, east, -1);
  // A 2 cm sheet resting on the slab, added to the look alone: feet and navmesh still use the slab
  // below it.
  for (const CityBlock& b : plan_.blocks)
    if (b.plaza) look.add(*unit, {b.lot.centerX(), curb + 0.01f, b.lot.centerZ()}, Quat::identity(), {b.lot.width(), 0.02f, b.lot.depth()}, 1);
  show(slabs, look.build(), {objects_.materials.sidewalk, objects_.materials.plaza, objects_.materials.kerb}).castShadows = false;
}

void CitySceneBuilder::makeWater(SceneObject& parent) {
  const GroundRect& w = plan_.water;
  box("Water", parent, {w.centerX(), plan_.params.waterLevel, w.centerZ()}, {w.width(), 0.1f, w.depth()})
      .add<MeshVisual>(Mesh::box(), objects_.materials.water)
      .isStatic = true;
  for (const GroundRect& p : plan_.piers) {
    const float top = plan_.params.curbHeight;  // level with the quay
    Vec3 centre{p.centerX(), (top - 3) * 0.5f, p.centerZ()}, size{p.width(), 3 + top, p.depth()};
    SceneObject& pier = solid("Pier", parent, centre, size);
    pier.setTag("chao");
    pier.add<MeshVisual>(Mesh::box(), objects_.materials.pier).isStatic = true;
    walkable_->addBox(centre, size * 0.5f);
  }
}

void CitySceneBuilder::buildBlocks() {
  SceneObject& blocks = group("Blocks");
  obstacles_ = &blocks.add<NavMeshSurface>();
  obstacles_->area = NavArea::Obstacle;
  objects_.buildings.assign(plan_.buildings.size(), nullptr);
  for (int i = 0; i < static_cast<int>(plan_.blocks.size()); ++i) makeBlock(i, blocks);
  makeQuarters(blocks);
  makeEdgeBuildings(blocks);
  makeMapRoofs(blocks);
}

// The map looks straight down on roofs: the whole city's in one mesh, a few draw calls.
void CitySceneBuilder::makeMapRoofs(SceneObject& parent) {
  SceneObject& roofs = scene_.create("MapRoofs", &parent);
  CityFacades look(plan_, {});
  for (int i = 0; i < static_cast<int>(plan_.buildings.size()); ++i) look.addTop(i);
  MeshVisual& v = show(roofs, look.build(), houseLooks());
  v.layer = MapOnlyLayer;
  v.castShadows = false;
}

// A block holds its buildings' colliders under "Solid"; what it looks like is drawn by its
// quarter, so a far block still stops cars and people.
void CitySceneBuilder::makeBlock(int index, SceneObject& parent) {
  const CityBlock& b = plan_.blocks[index];
  SceneObject& block = place("Block", parent, {b.lot.centerX(), 0, b.lot.centerZ()}, 0);
  block.name = "Block " + std::to_string(b.column) + "," + std::to_string(b.row);
  SceneObject& solid = scene_.create("Solid", &block);
  for (int bi : b.buildings) objects_.buildings[bi] = &makeBuilding(bi, solid);
  objects_.blocks.push_back(&block);
}

SceneObject& CitySceneBuilder::makeBuilding(int index, SceneObject& parent) {
  const Building& b = plan_.buildings[index];
  const GroundRect& f = b.footprint;
  float base = plan_.params.curbHeight;  // every lot stands on a sidewalk slab
  Vec3 centre{f.centerX(), base + b.height * 0.5f, f.centerZ()}, size{f.width(), b.height, f.depth()};
  // The navmesh obstacle and the collider share one centre and size, so paths bend round exactly
  // what stops a body.
  obstacles_->addBox(centre, size * 0.5f);
  return solid("Building", parent, centre, size);
}

// Blocks two by two: a quarter holds their detailed look under "Near" and a cheap
// stand-in under "Far", shown once the quarter's nearest block is past its far limit.
void CitySceneBuilder::makeQuarters(SceneObject& parent) {
  constexpr int Side = 2;  // blocks each way
  std::vector<CityQuarter> quarters;
  std::vector<int> quarterAt;  // by column and row of quarters
  const int across = (plan_.params.columns + Side - 1) / Side;
  for (int i = 0; i < static_cast<int>(plan_.blocks.size()); ++i) {
    const CityBlock& b = plan_.blocks[i];
    const int key = (b.row / Side) * across + b.column / Side;
    if (key >= static_cast<int>(quarterAt.size())) quarterAt.resize(static_cast<std::size_t>(key) + 1, -1);
    int& q = quarterAt[static_cast<std::size_t>(key)];
    if (q < 0) q = static_cast<int>(quarters.size()), quarters.emplace_back();
    quarters[static_cast<std::size_t>(q)].blocks.push_back(i);
  }
  for (CityQuarter& q : quarters) {
    Vec3 middle;
    for (int bi : q.blocks) middle = middle + Vec3{plan_.blocks[bi].lot.centerX(), 0, plan_.blocks[bi].lot.centerZ()};
    middle = middle / static_cast<float>(q.blocks.size());
    for (int bi : q.blocks) {
      const CityBlock& b = plan_.blocks[bi];
      const float off = Vec3::distance(middle, {b.lot.centerX(), 0, b.lot.centerZ()});
      q.farLimit = std::max(q.farLimit, b.farLimit + off);
    }
    const CityBlock& first = plan_.blocks[q.blocks.front()];
    q.object = &place("Quarter", parent, middle, 0);
    q.object->name = "Quarter " + std::to_string(first.column / Side) + "," + std::to_string(first.row / Side);
    makeNearModel(q, scene_.create("Near", q.object));
    makeFarModel(q);
    objects_.quarters.push_back(q);
  }
}

// Every building of the quarter in one mesh: its walls in every look, kiosks, trim and
// roofs one submesh (layers of one texture), the shop fronts the other; each block's
// district picks its palette.
void CitySceneBuilder::makeNearModel(const CityQuarter& q, SceneObject& near) {
  CityFacades look(plan_, near.position());
  for (int bk : q.blocks) {
    const CityBlock& b = plan_.blocks[bk];
    const int palette = CityFacades::paletteOf(plan_, b);
    for (int bi : b.buildings) look.add(bi, plan_.buildings[bi].style + 4 * palette);
  }
  show(near, look.build(), houseLooks()).layer = CityFacadeGrid::HouseLookLayer;
}

std::vector<MaterialRef> CitySceneBuilder::houseLooks() const {
  const CityMaterials& m = objects_.materials;
  return {m.houses, m.shopFront};
}

// The quarter beyond its far limit: each house's walls and roof in the near model's looks,
// so a far street keeps its colours and painted windows for a tenth of the triangles.
void CitySceneBuilder::makeFarModel(const CityQuarter& q) {
  SceneObject& far = scene_.create("Far", q.object);
  CityFacades look(plan_, q.object->position());
  for (int bk : q.blocks) {
    const CityBlock& b = plan_.blocks[bk];
    const int palette = CityFacades::paletteOf(plan_, b);
    for (int bi : b.buildings) look.addFar(bi, plan_.buildings[bi].style + 4 * palette);
  }
  MeshVisual& v = show(far, look.build(), {objects_.materials.farHouses, objects_.materials.shopFront});
  v.castShadows = false;  // beyond every preset's shadow square
  v.layer = CityFacadeGrid::HouseLookLayer;
  far.setActive(false);
}

void CitySceneBuilder::makeEdgeBuildings(SceneObject& parent) {
  SceneObject& edge = scene_.create("Edge", &parent);
  CityFacades look(plan_, {});
  for (int i = 0; i < static_cast<int>(plan_.buildings.size()); ++i) {
    if (plan_.buildings[i].block >= 0) continue;
    objects_.buildings[i] = &makeBuilding(i, edge);
    look.add(i, plan_.buildings[i].style + 4);
  }
  show(edge, look.build(), houseLooks()).layer = CityFacadeGrid::HouseLookLayer;
}

void CitySceneBuilder::buildRoadNetwork() {
  SceneObject& roads = group("Road Waypoints");
  for (const RoadPoint& p : plan_.roadPoints) {
    SceneObject& o = place("Waypoint", roads, p.position, p.yaw);
    Waypoint& w = o.add<Waypoint>();
    w.brake = p.brake;
    objects_.roadPoints.push_back(&o);
  }
  // A second pass, because a lane's last point links to lanes that may come later in the list.
  for (std::size_t i = 0; i < plan_.roadPoints.size(); ++i) {
    const RoadPoint& p = plan_.roadPoints[i];
    Waypoint* w = objects_.roadPoints[i]->get<Waypoint>();
    w->_forward = linkTo(objects_.roadPoints, p.forward);
    w->_left = linkTo(objects_.roadPoints, p.left);
    w->_right = linkTo(objects_.roadPoints, p.right);
  }
}

// Every pedestrian waypoint is somewhere a pulled-out driver may run to.
void CitySceneBuilder::buildWalkNetwork() {
  SceneObject& walks = group("Pedestrian Waypoints");
  for (const WalkPoint& p : plan_.walkPoints) {
    SceneObject& o = place("WayNPC", walks, p.position, 0);
    o.setTag("wayNPC");
    o.add<WAY_NPC>();
    objects_.walkPoints.push_back(&o);
  }
  // Linked after all points exist, for the same reason as the road.
  for (std::size_t i = 0; i < plan_.walkPoints.size(); ++i) {
    const WalkPoint& p = plan_.walkPoints[i];
    WAY_NPC* w = objects_.walkPoints[i]->get<WAY_NPC>();
    w->way1 = linkTo(objects_.walkPoints, p.way1);
    w->way2 = linkTo(objects_.walkPoints, p.way2);
    w->way3 = linkTo(objects_.walkPoints, p.way3);
  }
}

// A junction object at the centre, with a light head beside each approach as children.
void CitySceneBuilder::buildJunctions() {
  SceneObject& junctions = group("Junctions");
  static const char* headNames[4] = {"LightNorth", "LightEast", "LightSouth", "LightWest"};
  for (const Junction& j : plan_.junctions) {
    SceneObject& o = place("Junction", junctions, j.position, 0);
    // Junctions without signals get no heads but are still listed, which keeps the list in step
    // with the plan's indices.
    if (j.signalled)
      for (int leg = 0; leg < 4; ++leg)
        if (j.legs[leg]) place(headNames[leg], o, j.lightHeads[leg] + Vec3{0, plan_.params.curbHeight, 0}, leg * 90.0f);
    objects_.junctions.push_back(&o);
  }
}

void CitySceneBuilder::buildMarkers() {
  SceneObject& spawners = group("Spawners");
  for (const SpawnerPlace& s : plan_.spawners) makeSpawner(s, spawners);
  SceneObject& ledges = group("Ledges");
  for (const Ledge& l : plan_.ledges) makeLedge(l, ledges);
  SceneObject& props = group("Props");
  for (const Marker& m : plan_.markers) makeMarker(m, props);
  makeTrees(group("Trees"));
  makeBoundary(group("Map Limit"));
  makeMissions(group("Missions"));
}

// Car and bus spawners are their road point, walker spawners their walk point.
void CitySceneBuilder::makeSpawner(const SpawnerPlace& s, SceneObject& parent) {
  // Reusing a point's object means it is renamed in place, and two spawners on the same point
  // would share one object, under the later name.
  SceneObject* o = nullptr;
  if (s.roadPoint >= 0)
    o = objects_.roadPoints[s.roadPoint];
  else if (s.walkPoint >= 0)
    o = objects_.walkPoints[s.walkPoint];
  else
    o = &place("Spawner", parent, s.position, s.yaw);
  o->name = spawnerName(s.kind);
  // Walk points were placed with yaw 0 and need the spawner's facing; road points already face
  // along their lane.
  if (s.walkPoint >= 0) o->setRotation(Quat::euler(0, s.yaw, 0));
  objects_.spawners.push_back(o);
}

void CitySceneBuilder::makeLedge(const Ledge& l, SceneObject& parent) { objects_.ledges.push_back(&makeLedgeVolume(parent, l)); }

void CitySceneBuilder::makeMarker(const Marker& m, SceneObject& parent) {
  SceneObject& o = place(markerName(m.kind), parent, m.position, m.yaw);
  if (m.kind == MarkerKind::Target) o.setTag("target");
  if (m.kind == MarkerKind::BusStop) {
    static const MeshRef shelter = CityStreetLooks::shelterMesh();
    SceneObject& s = scene_.create("Shelter", &o);
    MeshVisual& v = s.add<MeshVisual>();
    v.mesh = shelter;
    v.materials = {objects_.materials.shelter, objects_.materials.shelterGlass};
    v.isStatic = true;
  }
  objects_.markers.push_back(&o);
}

// One shared tree drawn many times: the renderer draws them all in a call per part. Far
// trees hide behind the houses and the haze anyway, so they are left out.
void CitySceneBuilder::makeTrees(SceneObject& parent) {
  constexpr float TreeReach = 90.0f;  // metres from the camera
  const MeshRef tree = CityStreetLooks::treeMesh();
  const CityMaterials& m = objects_.materials;
  for (const CityStreetLooks::TreeSpot& t : CityStreetLooks::treeSpots(plan_)) {
    SceneObject& o = place("Tree", parent, t.position, t.yaw);
    o.setLocalScale({t.size, t.size, t.size});
    MeshVisual& v = o.add<MeshVisual>();
    v.mesh = tree;
    v.materials = {m.bark, m.leaves, m.treePit};
    v.isStatic = true;
    o.add<DetailGroup>().levels = {{TreeReach, {Ref<MeshVisual>(&v)}}};
  }
}

// Tall volumes past the four edges and a sheet under the water surface.
void CitySceneBuilder::makeBoundary(SceneObject& parent) {
  const float height = 200;
  // Centred at 80 m with a height of 200, so each volume reaches from -20 to 180.
  for (const GroundRect& r : plan_.boundary)
    objects_.boundary.push_back(&box("LimitMap", parent, {r.centerX(), height * 0.5f - 20, r.centerZ()}, {r.width(), height, r.depth()}));
  const GroundRect& w = plan_.water;
  // The top lies 0.4 m under the water level and the volume goes 10 m down from there.
  float top = plan_.params.waterLevel - 0.4f;
  objects_.boundary.push_back(&box("LimitMap", parent, {w.centerX(), top - 5, w.centerZ()}, {w.width(), 10, w.depth()}));
  for (SceneObject* o : objects_.boundary) {
    // Triggers report what enters them instead of blocking it, so leaving the map is handled by
    // LimitMap.
    o->add<CollisionShape>().isTrigger = true;
    o->add<LimitMap>().PosZero = plan_.PosZero;
  }
}

// Each mission's start is named "PONTO" and faces its lane; its checkpoints follow it in
// order, as siblings so hiding the start does not hide them; the last is the finish.
void CitySceneBuilder::makeMissions(SceneObject& parent) {
  // The points go into one flat list, mission after mission: three checkpoints give PONTO,
  // Checkpoint, Checkpoint, Finish. A single checkpoint is the finish, and without any only the
  // start is added.
  for (const Mission& m : plan_.missions) {
    SceneObject& mission = scene_.create("Mission", &parent);
    objects_.missionPoints.push_back(&place("PONTO", mission, m.start, m.startYaw));
    for (std::size_t i = 0; i < m.checkpoints.size(); ++i) {
      const char* name = i + 1 == m.checkpoints.size() ? "Finish" : "Checkpoint";
      objects_.missionPoints.push_back(&place(name, mission, m.checkpoints[i], 0));
    }
  }
}
