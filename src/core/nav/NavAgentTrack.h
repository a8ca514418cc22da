#pragma once
#include "core/math/Vec3.h"

// What the navigation service keeps for one agent between frames and reports back.
// Only the service writes it.
struct NavAgentTrack {
  int slot = -1;              // place in the crowd, -1 when not in it
  Vec3 placedAt;              // where the service last put the object (without the base offset)
  bool hasTarget = false;     // a destination has been handed to the crowd
  Vec3 target;                // that destination, on the mesh
  Vec3 velocity;              // metres per second, of the last move
  float remainingDistance = 0.0f;
  bool pathPending = false;
  bool onNavMesh = false;
};
