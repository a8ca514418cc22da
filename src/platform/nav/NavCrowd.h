#pragma once
#include <vector>

#include "core/math/Vec3.h"

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class NavAgent;

// The scene's agents in Detour's crowd: joins and leaves them as they are switched on
// and off, hands their destinations and speeds over, steps the crowd and writes the
// result back to their objects.
class NavCrowd {
 public:
  static constexpr int kMaxAgents = 512;

  // heightBias: how far the mesh floats above the ground, taken off the objects' height.
  NavCrowd(dtNavMesh& mesh, float heightBias);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  void update(const std::vector<NavAgent*>& agents, float dt);
  // Takes the agent out; with keepTarget it walks on to its destination when it joins again.
  void leave(NavAgent& agent, bool keepTarget);
  int size() const;

 private:
  float lift(const NavAgent& agent) const;  // from the mesh up to the object
  void followGame(NavAgent& agent, const Vec3& feet);
  bool join(NavAgent& agent, const Vec3& feet);
  void takeDestination(NavAgent& agent, bool justJoined);
  void requestTarget(NavAgent& agent, const Vec3& pos);
  void applyParams(NavAgent& agent);
  void writeBack(NavAgent& agent, float dt);
  void stopWithinStoppingDistance(NavAgent& agent);

  dtCrowd* crowd_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;  // for sliding agents the game nudges
  float heightBias_;
  bool warnedFull_ = false;
};
