/*
 * Serves the "mission.guide" report field. Each query finds the leg that leads to the guide
 * arrow's current target, picks a point along it, and splits the flat offset from the player into
 * right and ahead parts. Without a leg it aims straight at the target.
 */
#include "content/missions/MissionRoute.h"

#include "core/ReportProbes.h"
#include "core/scene/SceneObject.h"
#include "missions/SystemArrow.h"
#include "player/InputManager.h"
#include "player/Player.h"

void MissionRoute::onStart() {
  probeOwner_ = this;
  const Ref<MissionRoute> self(this);
  ReportProbes::addInPlace("mission.guide", [self](nlohmann::json& into) { return self && self->guide(into); });
}

void MissionRoute::onDestroy() {
  // Starting a newer instance takes over the field, so an older one destroyed afterwards must not
  // remove it.
  if (probeOwner_ != this) return;
  probeOwner_ = nullptr;
  ReportProbes::remove("mission.guide");
}

const MissionRoute::Leg* MissionRoute::legOf(const SceneObject* checkpoint) const {
  for (const Leg& l : legs)
    if (l.checkpoint.get() == checkpoint) return &l;
  return nullptr;
}

// Needs a leg with points, which guide checks. With points 5 m apart on a straight and the player
// at point 2, point 4 is chosen, 10 m on.
Vec3 MissionRoute::steeringPoint(const Leg& leg, const Vec3& from) const {
  std::size_t closest = 0;
  for (std::size_t i = 1; i < leg.points.size(); ++i)
    if (Vec3::distance(leg.points[i], from) < Vec3::distance(leg.points[closest], from)) closest = i;
  for (std::size_t i = closest; i < leg.points.size(); ++i)
    if (Vec3::distance(leg.points[i], from) >= lookAhead) return leg.points[i];
  return leg.points.back();
}

bool MissionRoute::guide(nlohmann::json& into) const {
  if (!InputManager::player || !SystemArrow::target) return false;
  const SceneObject& p = InputManager::player->object();
  const Leg* leg = legOf(SystemArrow::target.get());
  Vec3 to = (leg && !leg->points.empty() ? steeringPoint(*leg, p.position()) : SystemArrow::target->position()) -
            p.position();
  to.y = 0.0f;
  ReportProbes::put(into, "distance", to.magnitude());
  ReportProbes::put(into, "right", Vec3::dot(to, p.right()));
  ReportProbes::put(into, "ahead", Vec3::dot(to, p.forward()));
  return true;
}
