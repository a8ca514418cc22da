#pragma once
#include "core/scene/Component.h"

// Fills the camera's view once, when the city opens, as if the walker spawners had been
// at work for a while: each one it sees 40 to 120 m away drops a low-detail walker, and
// each one nearer leaves the full pedestrian such a walker would have handed over to.
// From then on the spawners go by their own rules.
class StartCrowd : public Component {
 public:
  float cone = 35.0f;      // degrees either side of the camera's heading, for walkers
  float nearCone = 55.0f;  // the same for full pedestrians, who stay while seen this wide
  float handOver = 40.0f;  // m: nearer than this a full pedestrian stands in
  float far = 120.0f;      // m: the spawners' reach
  float clearAround = 5.0f;  // m around the player where no one is put, so no one starts inside him

  void onStart() override;

  int walkers() const { return walkers_; }
  int pedestrians() const { return pedestrians_; }

 private:
  int walkers_ = 0;
  int pedestrians_ = 0;
};
