#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/math/Vec3.h"

// The city as plain data: what the generator decides and the scene builder, the map
// picture and the tests read. Positions are metres on the ground plane (y up); the
// map is centred on the origin, north is +Z and east is +X.

// The four directions of a junction leg, in turning order to the right.
enum class Heading { North = 0, East = 1, South = 2, West = 3 };

// An axis-aligned rectangle on the ground.
struct GroundRect {
  float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
  float width() const { return maxX - minX; }
  float depth() const { return maxZ - minZ; }
  float centerX() const { return (minX + maxX) * 0.5f; }
  float centerZ() const { return (minZ + maxZ) * 0.5f; }
  bool contains(float x, float z) const { return x >= minX && x <= maxX && z >= minZ && z <= maxZ; }
};

struct Building {
  GroundRect footprint;
  float height = 10;  // metres
  int block = -1;     // index into CityPlan::blocks, -1 for the edge rows
  int style = 0;      // facade look, 0..3
};

struct CityBlock {
  int column = 0, row = 0;  // position in the street grid
  GroundRect lot;           // inside the sidewalks
  bool plaza = false;       // open paved square instead of buildings
  std::vector<int> buildings;
  float farLimit = 180;  // metres from the camera beyond which the low model shows
};

// A lane point of the road network. Links are indices into CityPlan::roadPoints, -1 when unset.
struct RoadPoint {
  Vec3 position;
  float yaw = 0;  // heading of the lane, degrees (0 north, 90 east)
  int forward = -1, left = -1, right = -1;
  bool brake = false;
  int junction = -1;  // the junction this point approaches, -1 mid-street
};

// A point of a pedestrian chain. Links are indices into CityPlan::walkPoints, -1 when unset.
struct WalkPoint {
  Vec3 position;
  int way1 = -1, way2 = -1, way3 = -1;
  int chain = -1;  // index into CityPlan::walkChains
};

// A crosswalk over one junction leg: the two sidewalk points it joins.
struct Crossing {
  int from = -1, to = -1;  // walk point indices
  Vec3 a, b;               // ends of the painted stripes
  float width = 3;         // metres
};

struct Junction {
  Vec3 position;
  int column = 0, row = 0;
  std::array<bool, 4> legs{};             // by Heading: a street leaves this way
  std::array<int, 4> approach{-1, -1, -1, -1};  // last lane point before the stop line, coming from that leg
  std::array<int, 4> exit{-1, -1, -1, -1};      // first lane point leaving into that leg
  std::array<int, 4> crossing{-1, -1, -1, -1};  // index into CityPlan::crossings, per leg
  std::array<Vec3, 4> lightHeads{};              // light post places beside each approach
  bool signalled = false;                  // three legs or more: run by traffic lights
  int legCount() const { return legs[0] + legs[1] + legs[2] + legs[3]; }
  // The lights' group 1 faces the east and west approaches. While it shows green the
  // north and south approaches wait, and the crosswalks over the north and south legs
  // (whose traffic waits) are free; group 2 the other way round.
  static constexpr bool inGroupOne(int leg) { return leg == static_cast<int>(Heading::East) || leg == static_cast<int>(Heading::West); }
};

struct WalkChain {
  std::vector<int> points;  // in way1 order
  bool closed = false;
};

enum class SpawnerKind { Car, Bus, Parked, Walker, StandingWalker };

// A place the spawners of traffic and crowds occupy. Car and bus spawners sit on a road
// point, walkers on a walk point; parked cars on the parking strip.
struct SpawnerPlace {
  SpawnerKind kind = SpawnerKind::Car;
  Vec3 position;
  float yaw = 0;
  int roadPoint = -1;
  int walkPoint = -1;
};

// A ledge the jumping player can catch: its right axis runs along the wall, its yaw is
// the direction the hanging player faces.
struct Ledge {
  Vec3 position;
  float yaw = 0;
  float length = 4;  // metres along the ledge
  Vec3 foot;         // ground point in front of it, where the jump starts
  std::string name = "Ledge";
  int noClimbEnd = 0;  // -1 the left end, +1 the right end: a corner volume there forbids the climb
};

enum class MarkerKind { Lamp, Pole, Prop, Window, ZoneLight, Target, BusStop };

// An empty place that later content fills with components.
struct Marker {
  MarkerKind kind = MarkerKind::Prop;
  Vec3 position;
  float yaw = 0;
  int variant = 0;  // which prop, window or pole look
};

struct Mission {
  Vec3 start;                    // the point named "PONTO", in a lane
  float startYaw = 0;            // heading of that lane, degrees
  std::vector<Vec3> checkpoints; // reached in order after the start; the last is the finish
  std::vector<float> add;        // seconds each checkpoint puts on the clock (the finish's unused)
  std::vector<std::vector<Vec3>> legs;  // the lane points driven to reach each checkpoint
};

// Where an enemy stands about: a post that brings one when the camera comes by.
struct EnemyPlace {
  Vec3 position;
  float yaw = 0;
  std::string name;  // "EnemyPostPlaza", "EnemyPostPier", "EnemyPostBackStreet"
  int look = 0;      // which enemy template
};

struct CityParams {
  int columns = 6, rows = 6;     // blocks each way
  float minBlock = 56, maxBlock = 72;  // metres of lot plus sidewalks between street corridors
  float laneWidth = 3.5f;        // metres, one lane each way
  float parkingWidth = 2.5f;     // metres, one strip each side
  float sidewalkWidth = 3;       // metres
  float curbHeight = 0.15f;      // metres the sidewalks stand above the road
  float pointSpacing = 13;       // metres between lane points, at most
  float walkSpacing = 12;        // metres between walk points, at most
  int plazas = 3;
  float edgeDepth = 22;          // metres of edge buildings beyond the outer sidewalks
  float quayDepth = 6;           // metres of promenade between the south sidewalk and the water
  float waterDepth = 60;         // metres of open water south of the quay
  float waterLevel = -1.5f;      // metres
};

struct CityPlan {
  std::uint64_t seed = 0;
  CityParams params;

  std::vector<float> streetX;  // centre lines of the north-south streets, west to east
  std::vector<float> streetZ;  // centre lines of the east-west streets, south to north
  GroundRect bounds;           // the playable ground
  GroundRect water;
  Vec3 PosZero;                // where the map boundary puts the player back
  std::vector<GroundRect> boundary;  // trigger volumes around the map, on the ground plane

  std::vector<CityBlock> blocks;
  std::vector<Building> buildings;
  std::vector<GroundRect> piers;

  std::vector<RoadPoint> roadPoints;
  std::vector<Junction> junctions;
  std::vector<int> busLoop;  // road points of the bus loop, in driving order

  std::vector<WalkPoint> walkPoints;
  std::vector<WalkChain> walkChains;
  std::vector<Crossing> crossings;

  std::vector<SpawnerPlace> spawners;
  std::vector<Ledge> ledges;
  std::vector<Marker> markers;
  std::vector<Mission> missions;
  std::vector<EnemyPlace> enemyPosts;  // each with "target" markers around it

  float halfRoad() const { return params.laneWidth + params.parkingWidth; }
  float halfCorridor() const { return halfRoad() + params.sidewalkWidth; }
  int junctionIndex(int column, int row) const { return row * static_cast<int>(streetX.size()) + column; }
};
