#include "core/render/TrailEmitter.h"

#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

void TrailEmitter::onLateFrame() {
  float now = Time::time();
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  if (!emitting) return;
  Vec3 p = object().position();
  if (points_.empty() || Vec3::distance(points_.back().position, p) >= minVertexDistance)
    points_.push_back({p, object().up(), now});
  else
    points_.back() = {p, object().up(), points_.back().born};
}
