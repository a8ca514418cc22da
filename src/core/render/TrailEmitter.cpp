#include "core/render/TrailEmitter.h"

#include <algorithm>

#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

// A point a frame at most: room for a whole trail at 60 frames a second, made with the
// emitter, so a car's first skid while playing takes no memory.
void TrailEmitter::onCreate() {
  constexpr float FramesPerSecond = 60.0f;
  points_.reserve(static_cast<std::size_t>(std::max(0.0f, time) * FramesPerSecond) + 2);
}

void TrailEmitter::onLateFrame() {
  float now = Time::time();
  // Points are in birth order, so the first one young enough ends the expired run.
  auto fresh = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born <= time; });
  points_.erase(points_.begin(), fresh);
  if (!emitting) return;
  Vec3 p = object().position();
  if (points_.empty() || Vec3::distance(points_.back().position, p) >= minVertexDistance)
    points_.push_back({p, object().up(), now});
  else
    points_.back() = {p, object().up(), points_.back().born};
}
