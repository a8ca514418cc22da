#include "core/nav/NavAgent.h"

void NavAgent::setDestination(const Vec3& pos) {
  // A chaser renews its destination every frame; small moves of it need no new path.
  if (hasDestination_ && (pos - destination_).sqrMagnitude() < 0.01f) return;
  destination_ = pos;
  hasDestination_ = true;
  destinationChanged_ = true;
}

void NavAgent::resetPath() {
  hasDestination_ = false;
  destinationChanged_ = true;
}

void NavAgent::onDeactivate() {
  // Switched off, the agent forgets where it was going, as a fresh one would.
  hasDestination_ = false;
  destinationChanged_ = false;
  track_.velocity = Vec3::zero();
  track_.remainingDistance = 0.0f;
  track_.pathPending = false;
}

bool NavAgent::takeDestination(Vec3& pos) {
  if (!destinationChanged_) return false;
  destinationChanged_ = false;
  pos = destination_;
  return true;
}
