#pragma once
#include <vector>

#include "content/city/CityMaterials.h"
#include "content/city/CityPlan.h"

class Mesh;
class MeshVisual;
class NavMeshSurface;
class Scene;
class SceneObject;

// Neighbouring blocks drawn together: their looks merged into one near and one far model,
// so a street of blocks costs a few draw calls instead of a dozen a block.
struct CityQuarter {
  SceneObject* object = nullptr;  // holds "Near" and "Far"
  std::vector<int> blocks;        // by CityPlan::blocks
  float farLimit = 0;             // metres from its middle past which "Far" shows
};

// The objects the builder made, by the plan's indices, for content that attaches more.
struct CityObjects {
  SceneObject* root = nullptr;
  SceneObject* ground = nullptr;          // the land; its tiles carry the colliders, tagged "chao"
  std::vector<SceneObject*> blocks;       // by CityPlan::blocks: their buildings' colliders
  std::vector<CityQuarter> quarters;      // the blocks' looks, two by two
  std::vector<SceneObject*> buildings;    // by CityPlan::buildings
  std::vector<SceneObject*> roadPoints;   // carry a Waypoint
  std::vector<SceneObject*> walkPoints;   // carry a WAY_NPC
  std::vector<SceneObject*> junctions;    // by CityPlan::junctions; light heads are children
  std::vector<SceneObject*> spawners;     // by CityPlan::spawners
  std::vector<SceneObject*> ledges;       // tagged "FixeHold"
  std::vector<SceneObject*> markers;      // by CityPlan::markers
  std::vector<SceneObject*> boundary;     // the map's edge volumes, water included
  std::vector<SceneObject*> missionPoints;
  CityMaterials materials;                // shared by every piece that shows them
};

// Turns a city plan into scene objects, in stages so a load can spread over frames.
// Static pieces are unit boxes scaled to size (a piece's position is its centre), each
// with its collider; what they look like is merged into one mesh per quarter of blocks, and the
// walkable ground and the buildings feed the navmesh.
class CitySceneBuilder {
 public:
  CitySceneBuilder(Scene& scene, const CityPlan& plan);
  CitySceneBuilder(Scene& scene, CityPlan&& plan) = delete;  // the builder reads the plan as it goes

  void buildGround();
  void buildBlocks();
  void buildRoadNetwork();
  void buildWalkNetwork();
  void buildJunctions();
  void buildMarkers();
  void buildAll();

  const CityObjects& objects() const { return objects_; }

 private:
  SceneObject& group(const char* name);
  SceneObject& box(const char* name, SceneObject& parent, const Vec3& center, const Vec3& size);
  SceneObject& place(const char* name, SceneObject& parent, const Vec3& at, float yaw);
  SceneObject& solid(const char* name, SceneObject& parent, const Vec3& center, const Vec3& size);
  MeshVisual& show(SceneObject& o, Mesh mesh, std::vector<MaterialRef> materials);

  void makeMarkings(SceneObject& parent);
  void makeSidewalkSlabs(SceneObject& parent);
  void makeWater(SceneObject& parent);
  void makeBlock(int index, SceneObject& parent);
  SceneObject& makeBuilding(int index, SceneObject& parent);
  void makeQuarters(SceneObject& parent);
  void makeNearModel(const CityQuarter& q, SceneObject& near);
  void makeFarModel(const CityQuarter& q);
  void makeEdgeBuildings(SceneObject& parent);
  void makeMapRoofs(SceneObject& parent);
  std::vector<MaterialRef> houseLooks() const;
  void makeTrees(SceneObject& parent);
  void makeSpawner(const SpawnerPlace& s, SceneObject& parent);
  void makeLedge(const Ledge& l, SceneObject& parent);
  void makeMarker(const Marker& m, SceneObject& parent);
  void makeBoundary(SceneObject& parent);
  void makeMissions(SceneObject& parent);

  Scene& scene_;
  const CityPlan& plan_;
  CityObjects objects_;
  NavMeshSurface* walkable_ = nullptr;
  NavMeshSurface* obstacles_ = nullptr;
};
