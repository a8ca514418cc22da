/*
 * Visits a spawner for a frame, first waking it with the seconds since its last visit if frames
 * were skipped.
 */
#include "traffic/Spawner.h"

#include "traffic/SpawnerIndex.h"

void Spawner::visitInFrame(long frame, double now) {
  // Last visited in frame 7, it is woken in frame 12 but not in 8; the initial -2 means no visit
  // yet, so no wake.
  if (lastFrame_ >= 0 && lastFrame_ != frame - 1) wake(static_cast<float>(now - lastTime_));
  lastFrame_ = frame;
  lastTime_ = now;
  visit();
}

void Spawner::file() {
  if (SpawnerIndex* index = SpawnerIndex::of(scene())) index->add(*this);
}
