#pragma once
#include "core/math/Vec3.h"
#include "core/nav/NavAgentTrack.h"
#include "core/scene/Component.h"

// Walks its object over the navmesh toward a destination, steering around other agents.
// The component's enabled flag is the agent's switch: a disabled agent (or one on an
// inactive object) leaves the crowd and its object stays where the game puts it; when
// enabled again it joins at the object's position. Moving the object while the agent
// is enabled puts the agent there too. The object's position is the agent's feet.
class NavAgent : public Component {
 public:
  float speed = 3.5f;            // metres per second, top speed
  float acceleration = 8.0f;     // metres per second squared
  float angularSpeed = 360.0f;   // degrees per second the object turns toward its motion
  bool updateRotation = true;    // turn the object to face where it walks
  float stoppingDistance = 0.0f; // metres short of the destination where it stops
  float radius = 0.3f;           // metres, for keeping apart from other agents
  float height = 1.8f;           // metres
  float baseOffset = 0.0f;       // metres from the navmesh up to the object's position

  // Walks to the nearest point of the navmesh to pos. Call once or every frame.
  void setDestination(const Vec3& pos);
  // Stops and forgets the destination.
  void resetPath();
  bool hasDestination() const { return hasDestination_; }
  // The destination asked for (on the mesh once the agent has taken it).
  Vec3 destination() const { return track_.hasTarget ? track_.target : destination_; }

  Vec3 velocity() const { return track_.velocity; }
  // Along the path ahead, metres; 0 with no destination.
  float remainingDistance() const { return track_.remainingDistance; }
  bool pathPending() const { return track_.pathPending; }
  bool isOnNavMesh() const { return track_.onNavMesh; }

  void onDeactivate() override;

  // The navigation service's side.
  NavAgentTrack& track() { return track_; }
  // A destination set since the service last looked; cleared by taking it.
  bool takeDestination(Vec3& pos);

 private:
  Vec3 destination_;
  bool hasDestination_ = false;
  bool destinationChanged_ = false;
  NavAgentTrack track_;
};
