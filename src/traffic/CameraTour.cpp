#include "traffic/CameraTour.h"

#include <cmath>

#include "core/math/Geometry.h"
#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "traffic/Waypoint.h"

namespace {
constexpr float Arrived = 1.0f;  // m from the lane point
}

void CameraTour::onStart() {
  if (target) yaw_ = headingOf(target->position() - object().position());
}

void CameraTour::nextTarget() {
  const Waypoint* w = target ? target->get<Waypoint>() : nullptr;
  if (!w || !w->_forward) return;
  target = w->next(Random::range(0, 3));
}

void CameraTour::onLateFrame() {
  if (!target) return;
  SceneObject& cam = object();
  // The tour keeps its own place on the lane: the camera rig has put the camera back
  // behind the player by now.
  Vec3& ground = ground_;
  if (!placed_) {
    ground = target->position();
    placed_ = true;
    nextTarget();
  }
  float step = speed * Time::deltaTime();
  for (int guard = 0; guard < 4 && step > 0; ++guard) {
    const Vec3 to = target->position() - ground;
    const float left = to.magnitude();
    if (left > step) {
      ground = ground + to * (step / left);
      travelled_ += step;
      break;
    }
    ground = target->position();
    travelled_ += left;
    step -= left;
    const Ref<SceneObject> was = target;
    nextTarget();
    if (target == was) break;  // the end of a road: wait there
  }
  const Vec3 ahead = target->position() - ground;
  if (ahead.sqrMagnitude() > Arrived * Arrived)
    yaw_ = Mathf::lerpAngle(yaw_, headingOf(ahead), turnRate * Time::deltaTime());
  cam.setPositionAndRotation(ground + Vec3{0, height, 0}, Quat::euler(8.0f, yaw_, 0));
}
