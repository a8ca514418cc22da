#include <algorithm>
#include <cmath>

#include "content/city/CityGeneratorSteps.h"

namespace {

struct StreetSegment {
  Vec3 from, to;  // junction centres
  Vec3 dir;
};

// Each street between two junctions once, northward and eastward.
std::vector<StreetSegment> streetSegments(const CityPlan& plan) {
  std::vector<StreetSegment> out;
  for (const Junction& j : plan.junctions)
    for (int leg : {0, 1}) {
      if (!j.legs[leg]) continue;
      int other = leg == 0 ? plan.junctionIndex(j.column, j.row + 1) : plan.junctionIndex(j.column + 1, j.row);
      out.push_back({j.position, plan.junctions[other].position, headingVector(static_cast<Heading>(leg))});
    }
  return out;
}

// The lane points of each lane, from the junction exit to the approach.
std::vector<std::vector<int>> lanes(const CityPlan& plan) {
  std::vector<std::vector<int>> out;
  for (const Junction& j : plan.junctions)
    for (int e : j.exit) {
      if (e < 0) continue;
      std::vector<int> lane;
      for (int p = e; p >= 0; p = plan.roadPoints[p].forward) {
        lane.push_back(p);
        if (plan.roadPoints[p].junction >= 0) break;
      }
      out.push_back(lane);
    }
  return out;
}

void addMarker(CityPlan& plan, MarkerKind kind, const Vec3& at, float yaw, int variant = 0) {
  plan.markers.push_back({kind, at, yaw, variant});
}

void placeTrafficSpawners(CityPlan& plan, CityRandom& rng) {
  const float toParking = (plan.params.laneWidth + plan.params.parkingWidth) * 0.5f;
  for (const auto& lane : lanes(plan)) {
    if (lane.size() < 4) continue;
    int mid = lane[lane.size() / 2];
    const RoadPoint& p = plan.roadPoints[mid];
    if (rng.chance(0.5f)) plan.spawners.push_back({SpawnerKind::Car, p.position, p.yaw, mid, -1});
    if (rng.chance(0.4f)) {
      Vec3 dir = yawVector(p.yaw);
      plan.spawners.push_back({SpawnerKind::Parked, p.position + rightOf(dir) * toParking, p.yaw, -1, -1});
    }
  }
  for (std::size_t i = 3; i < plan.busLoop.size(); i += 9) {
    int at = plan.busLoop[i];
    const RoadPoint& p = plan.roadPoints[at];
    if (p.junction < 0 && !p.brake) plan.spawners.push_back({SpawnerKind::Bus, p.position, p.yaw, at, -1});
  }
}

// A walker spawner on every other plain sidewalk point (not a crossing end), facing along
// way1, so walkers come up wherever the camera looks. Their kinds come from a stream of their
// own: the rest of the city does not move with them.
void placeWalkerSpawners(CityPlan& plan) {
  constexpr std::size_t Every = 2;  // walk points from one spawner to the next, 24 m at most
  CityRandom rng(plan.seed ^ 0x77616c6b657273ull);  // "walkers"
  for (const WalkChain& c : plan.walkChains) {
    if (!c.closed) continue;
    for (std::size_t k = 0; k < c.points.size(); k += Every) {
      const int point = c.points[k];
      const WalkPoint& w = plan.walkPoints[point];
      if (w.way3 >= 0) continue;
      Vec3 dir = plan.walkPoints[w.way1].position - w.position;
      SpawnerKind kind = rng.chance(0.25f) ? SpawnerKind::StandingWalker : SpawnerKind::Walker;
      plan.spawners.push_back({kind, w.position, yawOf(dir), -1, point});
    }
  }
}

struct Facade {
  Vec3 center;   // at ground level on the wall
  Vec3 outward;  // away from the building
  float width;
};

// The sides of a building that face a street: those standing near the lot's edge.
std::vector<Facade> streetFacades(const CityPlan& plan, const Building& b) {
  std::vector<Facade> out;
  if (b.block < 0) return out;
  const GroundRect& lot = plan.blocks[b.block].lot;
  const GroundRect& f = b.footprint;
  const float near = 3.1f;
  if (f.minZ - lot.minZ < near) out.push_back({{f.centerX(), 0, f.minZ}, {0, 0, -1}, f.width()});
  if (lot.maxZ - f.maxZ < near) out.push_back({{f.centerX(), 0, f.maxZ}, {0, 0, 1}, f.width()});
  if (f.minX - lot.minX < near) out.push_back({{f.minX, 0, f.centerZ()}, {-1, 0, 0}, f.depth()});
  if (lot.maxX - f.maxX < near) out.push_back({{f.maxX, 0, f.centerZ()}, {1, 0, 0}, f.depth()});
  return out;
}

// Ledges are the climbables' own (placeClimbables): a cornice on a tall wall has no top to
// climb onto. The draw stays so the windows keep their places.
void placeLedgesAndWindows(CityPlan& plan, CityRandom& rng) {
  for (const Building& b : plan.buildings) {
    bool kiosk = b.block >= 0 && plan.blocks[b.block].plaza;
    if (kiosk) continue;
    for (const Facade& f : streetFacades(plan, b)) {
      if (f.width > 8) rng.chance(0.3f);
      if (rng.chance(0.25f)) {
        Vec3 along = rightOf(f.outward);
        float shift = rng.range(-0.3f, 0.3f) * f.width;
        addMarker(plan, MarkerKind::Window, f.center + f.outward * 0.05f + along * shift + Vec3{0, 1.6f, 0}, yawOf(f.outward),
                  rng.range(0, 2));
      }
    }
  }
}

void placeStreetFurniture(CityPlan& plan, CityRandom& rng) {
  const float curb = plan.halfRoad() + 0.5f;
  const float wall = plan.halfCorridor() - 0.6f;
  const float clear = plan.halfCorridor() + 5;  // keep the corners free
  for (const StreetSegment& s : streetSegments(plan)) {
    Vec3 side = rightOf(s.dir);
    float length = Vec3::distance(s.from, s.to) - 2 * clear;
    int lamps = std::max(1, static_cast<int>(length / 25));
    for (int k = 0; k <= lamps; ++k) {
      float t = clear + length * k / lamps;
      float sign = k % 2 ? 1.0f : -1.0f;
      addMarker(plan, MarkerKind::Lamp, s.from + s.dir * t + side * (curb * sign), yawOf(side * -sign));
    }
    for (float sign : {-1.0f, 1.0f}) {
      addMarker(plan, MarkerKind::Pole, s.from + s.dir * (clear + 4) + side * (curb * sign), yawOf(side * -sign), rng.range(0, 2));
      if (rng.chance(0.6f))
        addMarker(plan, MarkerKind::Prop,
                  s.from + s.dir * rng.range(clear + 5, clear + length - 5) + side * (wall * sign) + Vec3{0, plan.params.curbHeight, 0},
                  yawOf(side * -sign), rng.range(0, 3));
    }
  }
}

void furnishPlazas(CityPlan& plan, CityRandom& rng) {
  for (const CityBlock& b : plan.blocks) {
    if (!b.plaza) continue;
    Vec3 c{b.lot.centerX(), plan.params.curbHeight, b.lot.centerZ()};
    for (int k = 0; k < 6; ++k) {
      float a = (k * 60.0f + 30.0f) * Mathf::Deg2Rad;
      Vec3 at = c + Vec3{std::sin(a), 0, std::cos(a)} * 14.0f;
      if (!b.buildings.empty() && plan.buildings[b.buildings.front()].footprint.contains(at.x, at.z)) continue;
      addMarker(plan, MarkerKind::Prop, at, k * 60.0f + 210.0f, rng.range(0, 3));
    }
    // A covered corner of the square, clear of the kiosk, its walls, shed and props.
    addMarker(plan, MarkerKind::ZoneLight, c + Vec3{20, 0, -14}, 0);
    addMarker(plan, MarkerKind::Target, c + Vec3{-6, 0, 6}, 0);
    addMarker(plan, MarkerKind::Target, c + Vec3{-6, 0, -6}, 0);
  }
}

// A post and the destinations around it, all on walkable ground.
void addEnemyPost(CityPlan& plan, const char* name, const Vec3& at, float yaw, int look, std::initializer_list<Vec3> around) {
  plan.enemyPosts.push_back({at, yaw, name, look});
  for (const Vec3& t : around) addMarker(plan, MarkerKind::Target, t, 0);
}

// On the first square, west of its kiosk; halfway down the pier; on the sidewalk point
// farthest from the middle of the map, a back street at the city's edge.
void placeEnemyPosts(CityPlan& plan) {
  for (const CityBlock& b : plan.blocks) {
    if (!b.plaza) continue;
    const Vec3 c{b.lot.centerX(), plan.params.curbHeight, b.lot.centerZ()};
    addEnemyPost(plan, "EnemyPostPlaza", c + Vec3{-6, 0, 0}, 90, 0, {c + Vec3{0, 0, -9}, c + Vec3{2, 0, 9}});
    break;
  }
  for (const GroundRect& p : plan.piers) {
    const float y = plan.params.curbHeight, x = p.centerX();
    addEnemyPost(plan, "EnemyPostPier", {x - 1.5f, y, p.minZ + 18}, 180, 1,
                 {{x, y, p.maxZ - 5}, {x - 1.5f, y, p.minZ + 3}, {x - 1.5f, y, p.minZ + 24}});
    break;
  }
  int far = -1;
  for (int i = 0; i < static_cast<int>(plan.walkPoints.size()); ++i)
    if (far < 0 || plan.walkPoints[i].position.sqrMagnitude() > plan.walkPoints[far].position.sqrMagnitude()) far = i;
  if (far < 0) return;
  const WalkPoint& w = plan.walkPoints[far];
  const Vec3 next1 = w.way1 >= 0 ? plan.walkPoints[w.way1].position : w.position;
  const Vec3 next2 = w.way2 >= 0 ? plan.walkPoints[w.way2].position : w.position;
  addEnemyPost(plan, "EnemyPostBackStreet", w.position, yawOf(next1 - w.position), 0, {next1, next2});
}

void placeTargets(CityPlan& plan, CityRandom& rng) {
  for (int k = 0; k < 10; ++k) {
    const WalkChain& c = plan.walkChains[rng.range(0, static_cast<int>(plan.walkChains.size()) - 1)];
    const WalkPoint& w = plan.walkPoints[c.points[rng.range(0, static_cast<int>(c.points.size()) - 1)]];
    addMarker(plan, MarkerKind::Target, w.position, 0);
  }
}

void placeBusStops(CityPlan& plan) {
  const float toSidewalk = plan.halfRoad() - plan.params.laneWidth * 0.5f + 1.0f;
  for (std::size_t i = 6; i < plan.busLoop.size(); i += 14) {
    const RoadPoint& p = plan.roadPoints[plan.busLoop[i]];
    Vec3 dir = yawVector(p.yaw);
    addMarker(plan, MarkerKind::BusStop, p.position + rightOf(dir) * toSidewalk + Vec3{0, plan.params.curbHeight, 0}, p.yaw);
  }
}

// Volumes just past the edges and under the water; the boundary sends the player to the
// sidewalk point nearest the middle of the map.
void placeBoundary(CityPlan& plan) {
  const GroundRect& b = plan.bounds;
  const float d = 10;
  plan.boundary = {{b.minX - d, b.minZ - d, b.minX, b.maxZ + d},
                   {b.maxX, b.minZ - d, b.maxX + d, b.maxZ + d},
                   {b.minX, b.maxZ, b.maxX, b.maxZ + d},
                   {b.minX, b.minZ - d, b.maxX, b.minZ}};
  float best = 1e18f;
  for (const WalkPoint& w : plan.walkPoints)
    if (float m = w.position.x * w.position.x + w.position.z * w.position.z; m < best) {
      best = m;
      plan.PosZero = w.position + Vec3{0, 0.5f, 0};
    }
}

}  // namespace

void placeMarkers(CityPlan& plan, CityRandom& rng) {
  placeTrafficSpawners(plan, rng);
  placeWalkerSpawners(plan);
  placeLedgesAndWindows(plan, rng);
  placeStreetFurniture(plan, rng);
  furnishPlazas(plan, rng);
  placeEnemyPosts(plan);
  placeTargets(plan, rng);
  placeBusStops(plan);
  placeBoundary(plan);
}
