#include "content/city/CitySceneBuilder.h"

#include <cmath>
#include <string>

#include "core/scene/Scene.h"
#include "pedestrians/WAY_NPC.h"
#include "traffic/Waypoint.h"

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

Ref<SceneObject> linkTo(const std::vector<SceneObject*>& objects, int index) {
  return index >= 0 ? Ref<SceneObject>(objects[index]) : Ref<SceneObject>();
}

}  // namespace

CitySceneBuilder::CitySceneBuilder(Scene& scene, const CityPlan& plan) : scene_(scene), plan_(plan) {
  objects_.root = &scene_.create("City");
}

void CitySceneBuilder::buildAll() {
  buildGround();
  buildBlocks();
  buildRoadNetwork();
  buildWalkNetwork();
  buildJunctions();
  buildMarkers();
}

SceneObject& CitySceneBuilder::group(const char* name) { return scene_.create(name, objects_.root); }

SceneObject& CitySceneBuilder::box(const char* name, SceneObject& parent, const Vec3& center, const Vec3& size) {
  SceneObject& o = scene_.create(name, &parent);
  o.setPosition(center);
  o.setLocalScale(size);
  return o;
}

SceneObject& CitySceneBuilder::place(const char* name, SceneObject& parent, const Vec3& at, float yaw) {
  SceneObject& o = scene_.create(name, &parent);
  o.setPositionAndRotation(at, Quat::euler(0, yaw, 0));
  return o;
}

// One slab of ground under the whole land, its top at 0; the water lies below its edge.
void CitySceneBuilder::buildGround() {
  SceneObject& ground = group("Ground");
  const GroundRect& b = plan_.bounds;
  float south = plan_.water.maxZ;
  SceneObject& land = box("Land", ground, {b.centerX(), -1.5f, (south + b.maxZ) * 0.5f}, {b.width(), 3, b.maxZ - south});
  land.tag = "chao";
  objects_.ground = &land;
  makeStreetSurfaces(ground);
  makeSidewalkSlabs(ground);
  makeWater(ground);
}

void CitySceneBuilder::makeStreetSurfaces(SceneObject& parent) {
  const float width = 2 * plan_.halfRoad();
  const auto& sx = plan_.streetX;
  const auto& sz = plan_.streetZ;
  float spanZ = sz.back() - sz.front() + width, spanX = sx.back() - sx.front() + width;
  float midZ = (sz.back() + sz.front()) * 0.5f, midX = (sx.back() + sx.front()) * 0.5f;
  for (float x : sx) box("Road", parent, {x, 0.005f, midZ}, {width, 0.01f, spanZ}).tag = "chao";
  for (float z : sz) box("Road", parent, {midX, 0.005f, z}, {spanX, 0.01f, width}).tag = "chao";
  for (const Crossing& c : plan_.crossings) {
    Vec3 along = c.b - c.a;
    bool acrossX = std::fabs(along.x) > std::fabs(along.z);
    Vec3 size = acrossX ? Vec3{std::fabs(along.x), 0.012f, c.width} : Vec3{c.width, 0.012f, std::fabs(along.z)};
    box("Crosswalk", parent, (c.a + c.b) * 0.5f + Vec3{0, 0.006f, 0}, size);
  }
}

// Raised sidewalks: one slab per block (its lot stands on it) and the outer strips.
void CitySceneBuilder::makeSidewalkSlabs(SceneObject& parent) {
  const float curb = plan_.params.curbHeight;
  const float walk = plan_.params.sidewalkWidth;
  auto slab = [&](const GroundRect& r) {
    box("Sidewalk", parent, {r.centerX(), curb * 0.5f, r.centerZ()}, {r.width(), curb, r.depth()});
  };
  for (const CityBlock& b : plan_.blocks)
    slab({b.lot.minX - walk, b.lot.minZ - walk, b.lot.maxX + walk, b.lot.maxZ + walk});
  const GroundRect& bb = plan_.bounds;
  const float hr = plan_.halfRoad();
  float west = plan_.streetX.front() - hr, east = plan_.streetX.back() + hr;
  float south = plan_.streetZ.front() - hr, north = plan_.streetZ.back() + hr;
  slab({bb.minX, south, west, bb.maxZ});
  slab({east, south, bb.maxX, bb.maxZ});
  slab({west, north, east, bb.maxZ});
  slab({bb.minX, plan_.water.maxZ, bb.maxX, south});
}

void CitySceneBuilder::makeWater(SceneObject& parent) {
  const GroundRect& w = plan_.water;
  box("Water", parent, {w.centerX(), plan_.params.waterLevel, w.centerZ()}, {w.width(), 0.1f, w.depth()});
  for (const GroundRect& p : plan_.piers) box("Pier", parent, {p.centerX(), -1.5f, p.centerZ()}, {p.width(), 3, p.depth()}).tag = "chao";
}

void CitySceneBuilder::buildBlocks() {
  SceneObject& blocks = group("Blocks");
  objects_.buildings.assign(plan_.buildings.size(), nullptr);
  for (int i = 0; i < static_cast<int>(plan_.blocks.size()); ++i) makeBlock(i, blocks);
  makeEdgeBuildings(blocks);
}

// A block holds its detailed buildings under "Near" and a cheap stand-in under "Far",
// shown beyond the block's far limit.
void CitySceneBuilder::makeBlock(int index, SceneObject& parent) {
  const CityBlock& b = plan_.blocks[index];
  SceneObject& block = place("Block", parent, {b.lot.centerX(), 0, b.lot.centerZ()}, 0);
  block.name = "Block " + std::to_string(b.column) + "," + std::to_string(b.row);
  SceneObject& near = scene_.create("Near", &block);
  for (int bi : b.buildings) objects_.buildings[bi] = &makeBuilding(bi, near);
  makeFarModel(index, block);
  objects_.blocks.push_back(&block);
}

SceneObject& CitySceneBuilder::makeBuilding(int index, SceneObject& parent) {
  const Building& b = plan_.buildings[index];
  const GroundRect& f = b.footprint;
  float base = plan_.params.curbHeight;  // every lot stands on a sidewalk slab
  return box("Building", parent, {f.centerX(), base + b.height * 0.5f, f.centerZ()}, {f.width(), b.height, f.depth()});
}

void CitySceneBuilder::makeFarModel(int index, SceneObject& block) {
  SceneObject& far = scene_.create("Far", &block);
  for (int bi : plan_.blocks[index].buildings) {
    const Building& b = plan_.buildings[bi];
    const GroundRect& f = b.footprint;
    box("FarBuilding", far, {f.centerX(), b.height * 0.5f, f.centerZ()}, {f.width(), b.height, f.depth()});
  }
  far.setActive(false);
}

void CitySceneBuilder::makeEdgeBuildings(SceneObject& parent) {
  SceneObject& edge = scene_.create("Edge", &parent);
  for (int i = 0; i < static_cast<int>(plan_.buildings.size()); ++i)
    if (plan_.buildings[i].block < 0) objects_.buildings[i] = &makeBuilding(i, edge);
}

void CitySceneBuilder::buildRoadNetwork() {
  SceneObject& roads = group("Road Waypoints");
  for (const RoadPoint& p : plan_.roadPoints) {
    SceneObject& o = place("Waypoint", roads, p.position, p.yaw);
    Waypoint& w = o.add<Waypoint>();
    w.brake = p.brake;
    objects_.roadPoints.push_back(&o);
  }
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
    o.tag = "wayNPC";
    o.add<WAY_NPC>();
    objects_.walkPoints.push_back(&o);
  }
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
  makeBoundary(group("Map Limit"));
  makeMissions(group("Missions"));
}

// Car and bus spawners are their road point, walker spawners their walk point.
void CitySceneBuilder::makeSpawner(const SpawnerPlace& s, SceneObject& parent) {
  SceneObject* o = nullptr;
  if (s.roadPoint >= 0)
    o = objects_.roadPoints[s.roadPoint];
  else if (s.walkPoint >= 0)
    o = objects_.walkPoints[s.walkPoint];
  else
    o = &place("Spawner", parent, s.position, s.yaw);
  o->name = spawnerName(s.kind);
  if (s.walkPoint >= 0) o->setRotation(Quat::euler(0, s.yaw, 0));
  objects_.spawners.push_back(o);
}

// The ledge's right axis runs along the wall and its x scale is its length.
void CitySceneBuilder::makeLedge(const Ledge& l, SceneObject& parent) {
  SceneObject& o = place("Ledge", parent, l.position, l.yaw);
  o.tag = "FixeHold";
  o.setLocalScale({l.length, 0.3f, 0.6f});
  objects_.ledges.push_back(&o);
}

void CitySceneBuilder::makeMarker(const Marker& m, SceneObject& parent) {
  SceneObject& o = place(markerName(m.kind), parent, m.position, m.yaw);
  if (m.kind == MarkerKind::Target) o.tag = "target";
  objects_.markers.push_back(&o);
}

// Tall volumes past the four edges and a sheet under the water surface.
void CitySceneBuilder::makeBoundary(SceneObject& parent) {
  const float height = 200;
  for (const GroundRect& r : plan_.boundary)
    objects_.boundary.push_back(&box("LimitMap", parent, {r.centerX(), height * 0.5f - 20, r.centerZ()}, {r.width(), height, r.depth()}));
  const GroundRect& w = plan_.water;
  float top = plan_.params.waterLevel - 0.4f;
  objects_.boundary.push_back(&box("LimitMap", parent, {w.centerX(), top - 5, w.centerZ()}, {w.width(), 10, w.depth()}));
}

// Each mission's start is named "PONTO"; its checkpoints follow it in order, as siblings
// so hiding the start does not hide them.
void CitySceneBuilder::makeMissions(SceneObject& parent) {
  for (const Mission& m : plan_.missions) {
    SceneObject& mission = scene_.create("Mission", &parent);
    objects_.missionPoints.push_back(&place("PONTO", mission, m.start, 0));
    for (const Vec3& c : m.checkpoints) objects_.missionPoints.push_back(&place("Checkpoint", mission, c, 0));
  }
}
