#include "content/traffic/LaneGuide.h"

#include "core/ReportProbes.h"
#include "core/math/Nearest.h"
#include "core/physics/RigidBody.h"
#include "core/scene/SceneObject.h"
#include "missions/SystemArrow.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "traffic/Waypoint.h"

namespace {
constexpr float SameWay = 0.5f;  // cosine: a lane heading within 60 degrees of the car's
}

void LaneGuide::onStart() {
  probeOwner_ = this;
  toTarget_.toTarget = true;
  const Ref<LaneGuide> self(this);
  // Read every frame by the autopilot at the wheel: written in place.
  ReportProbes::addInPlace("player.lane", [self](nlohmann::json& into) { return self && self->report(self->roam_, into); });
  ReportProbes::addInPlace("player.laneToTarget",
                           [self](nlohmann::json& into) { return self && self->report(self->toTarget_, into); });
}

void LaneGuide::onDestroy() {
  // The guide started last owns the probes. An older one destroyed after that must not remove the
  // newer one's entries.
  if (probeOwner_ != this) return;
  probeOwner_ = nullptr;
  ReportProbes::remove("player.lane");
  ReportProbes::remove("player.laneToTarget");
}

// The nearest lane point in front of the driver whose lane runs the way the car faces.
SceneObject* LaneGuide::nearestAhead(const SceneObject& driver) const {
  Nearest<SceneObject> nearest;
  for (const Ref<SceneObject>& p : points) {
    const Waypoint* w = p ? p->get<Waypoint>() : nullptr;
    if (!w || !w->_forward) continue;
    Vec3 to = p->position() - driver.position(), lane = w->_forward->position() - p->position();
    to.y = lane.y = 0.0f;
    // The first test measures metres along the driver's heading, not plain distance: a point 5 m
    // away but 70 degrees aside is only 1.7 m ahead and is skipped.
    if (Vec3::dot(to, driver.forward()) < 2.0f || Vec3::dot(lane.normalized(), driver.forward()) < SameWay) continue;
    nearest.offer(p.get(), to.magnitude());
  }
  return nearest.best;
}

// Straight on, left or right: by the guide's own count when roaming; toward the arrow's
// checkpoint when heading for it.
void LaneGuide::advance(Follow& f) const {
  const Waypoint* w = f.aim ? f.aim->get<Waypoint>() : nullptr;
  if (!w) return;
  const Ref<SceneObject> ways[] = {w->_forward, w->_left, w->_right};
  if (f.toTarget && SystemArrow::target) {
    SceneObject* best = nullptr;
    for (const Ref<SceneObject>& way : ways)
      if (way && (!best || Vec3::distance(way->position(), SystemArrow::target->position()) <
                               Vec3::distance(best->position(), SystemArrow::target->position())))
        best = way.get();
    if (best) f.aim = best;
    return;
  }
  // The product wraps at 64 bits and its top two bits are the pick. The first four turns give 2,
  // 0, 3, 1: right, straight, straight, left. A missing side way falls back to straight on.
  const std::uint64_t pick = (++f.turns * 0x9E3779B97F4A7C15ull) >> 62;  // 0..3: straight on twice as often
  const Ref<SceneObject>& next = pick < 3 && ways[pick] ? ways[pick] : ways[0];
  if (next) f.aim = next;
}

void LaneGuide::onLateFrame() {
  follow(roam_);
  follow(toTarget_);
}

void LaneGuide::follow(Follow& f) {
  if (!InputManager::player || !InputManager::player->driving) return;
  const SceneObject& driver = InputManager::player->object();
  if (!f.aim || Vec3::distance(f.aim->position(), driver.position()) > lost) f.aim = nearestAhead(driver);
  for (int guard = 0; guard < 4 && f.aim; ++guard) {
    Vec3 to = f.aim->position() - driver.position();
    to.y = 0.0f;
    // Reached, or passed close by: on to the next point.
    if (to.magnitude() > reach && (Vec3::dot(to, driver.forward()) > 0.0f || to.magnitude() > 2.0f * reach)) break;
    const Ref<SceneObject> was = f.aim;
    advance(f);
    if (f.aim == was) break;  // the end of a road
  }
}

bool LaneGuide::report(const Follow& f, nlohmann::json& into) const {
  if (!InputManager::player || !InputManager::player->driving || !f.aim) return false;
  const SceneObject& driver = InputManager::player->object();
  if (Vec3::distance(f.aim->position(), driver.position()) > lost) return false;  // not looked for yet
  Vec3 to = f.aim->position() - driver.position();
  to.y = 0.0f;
  float speed = 0.0f;
  if (SceneObject* view = InputManager::player->carView(); view && view->parent())
    if (const RigidBody* body = view->parent()->get<RigidBody>()) speed = Vec3::dot(body->velocity, driver.forward());
  ReportProbes::putText(into, "name", f.aim->name);
  ReportProbes::put(into, "distance", to.magnitude());
  ReportProbes::put(into, "right", Vec3::dot(to, driver.right()));
  ReportProbes::put(into, "ahead", Vec3::dot(to, driver.forward()));
  ReportProbes::put(into, "speed", speed);
  return true;
}
