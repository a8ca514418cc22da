#pragma once
#include <memory>
#include <string>

#include "platform/nav/NavInput.h"

class dtNavMesh;

// How the navmesh is voxelised. Defaults fit a person: 0.3 m wide, 1.8 m tall, steps
// up kerbs to 0.4 m and slopes to 45 degrees.
struct NavBuildSettings {
  float cellSize = 0.3f;       // metres, across
  float cellHeight = 0.1f;     // metres, up; the mesh floats up to this above the ground
  float agentRadius = 0.3f;    // metres
  float agentHeight = 1.8f;    // metres
  float agentMaxClimb = 0.4f;  // metres
  float agentMaxSlope = 45.0f; // degrees
  int tileSize = 128;          // cells a tile side (38.4 m at 0.3 m)
  int threads = 0;             // tiles built at once; 0 picks from the machine
};

// Polygons the agents may walk on carry this flag.
inline constexpr unsigned short kNavWalkFlag = 1;

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// Builds a tiled navmesh over the input's bounds. Null with a reason in `error` when
// there is nothing to build or Recast or Detour refuse it.
NavMeshPtr buildNavMesh(const NavInput& input, const NavBuildSettings& settings, std::string& error);

// The same navmesh built a few tiles at a time on the calling thread, for a loop that must
// not stop for the whole build (the browser's). `advance` builds tiles until about
// `seconds` have passed (at least one) and says whether all are done.
class NavMeshBuild {
 public:
  NavMeshBuild(NavInput input, const NavBuildSettings& settings);
  ~NavMeshBuild();
  NavMeshBuild(const NavMeshBuild&) = delete;
  NavMeshBuild& operator=(const NavMeshBuild&) = delete;

  bool advance(double seconds);
  bool done() const;
  float progress() const;  // 0..1 of the tiles
  // Finishes what is left; null with the reason in `error` as buildNavMesh.
  NavMeshPtr take(std::string& error);

 private:
  struct State;
  std::unique_ptr<State> state_;
  NavMeshPtr mesh_;
  std::string error_;
};
