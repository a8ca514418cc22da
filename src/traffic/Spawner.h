#pragma once
#include "core/scene/Component.h"

// A car or walker spawner as the spawner index sees it: it stands still, works only
// within `workCone()` degrees of the camera's heading and `workReach()` metres of it,
// and is visited once a frame while its cell reaches that far. A spawner the index left
// out for `asleep` seconds is woken before its next visit, to take up the state it would
// have had: armed, its waits counted.
class Spawner : public Component {
 public:
  virtual float workCone() const = 0;
  virtual float workReach() const = 0;
  // Its work of a frame.
  virtual void visit() = 0;
  virtual void wake(float asleep) = 0;

  // Visits the spawner, first waking it when it was not visited in the frame before.
  void visitInFrame(long frame, double now);
  // Files it in its scene's index; a spawner in a scene without one does nothing.
  void file();

 private:
  long lastFrame_ = -2;
  double lastTime_ = 0.0;
};
