/*
 * Moves the game's NavAgents over a Detour navigation mesh by pairing active ones with crowd
 * agents through the slot in their track. update() first takes in what the game changed, then
 * steps the crowd, then writes positions, velocity and remaining distance back. placedAt ties the
 * passes together: it holds the feet position last agreed with the crowd, so a difference at the
 * next update means the game moved the object. A negative slot means there is no crowd agent, and
 * the methods that pass the slot to the crowd need a successful join() first.
 */
#include "platform/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <cstdio>

#include "core/math/Geometry.h"
#include "core/math/Mathf.h"
#include "core/nav/NavAgent.h"
#include "core/scene/SceneObject.h"
#include "platform/nav/NavQuery.h"

namespace {

constexpr float kMaxAgentRadius = 1.0f;       // metres
constexpr float kMovedDistance = 0.01f;       // metres the game moved an agent's object before we follow
constexpr float kJumpDistance = 2.0f;         // metres beyond which a move is a jump, not a nudge
constexpr float kPlacementRadius = 8.0f;      // metres from the object an agent may join the mesh
constexpr float kDestinationRadius = 128.0f;  // metres from a destination its mesh point may lie

Vec3 toVec(const float* v) { return {v[0], v[1], v[2]}; }

// True from the moment a target is requested until its path is found or fails.
bool pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

dtObstacleAvoidanceParams avoidanceParams(const dtObstacleAvoidanceParams& base) {
  dtObstacleAvoidanceParams p = base;
  p.velBias = 0.5f;
  p.adaptiveDivs = 7;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 3;
  return p;
}

// Along the corners the crowd looks ahead, then straight on to the target.
float remainingAlong(const dtCrowdAgent& ag) {
  float d = 0.0f;
  const float* from = ag.npos;
  for (int i = 0; i < ag.ncorners; ++i) {
    d += dtVdist(from, &ag.cornerVerts[i * 3]);
    from = &ag.cornerVerts[i * 3];
  }
  // The crowd looks only a few corners ahead. Corners 3 m and then 4 m on, with the target 5 m
  // past the last, give 12 m, which can be less than the real path. A last corner flagged as the
  // end is already the target, so nothing is added.
  if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) d += dtVdist(from, ag.targetPos);
  return d;
}

}  // namespace

NavCrowd::NavCrowd(dtNavMesh& mesh, float heightBias)
    : crowd_(dtAllocCrowd()), query_(dtAllocNavMeshQuery()), heightBias_(heightBias) {
  crowd_->init(kMaxAgents, kMaxAgentRadius, &mesh);
  // Moving a corridor needs a query that can be modified, and the crowd lends out only a const
  // one, so the class keeps its own.
  query_->init(&mesh, 256);
  *crowd_->getEditableFilter(0) = walkFilter();
  dtObstacleAvoidanceParams p = avoidanceParams(*crowd_->getObstacleAvoidanceParams(0));
  crowd_->setObstacleAvoidanceParams(0, &p);
}

NavCrowd::~NavCrowd() {
  dtFreeNavMeshQuery(query_);
  dtFreeCrowd(crowd_);
}

// Height of the object above its mesh point: baseOffset 1.0 with a bias of 0.1 gives 0.9. It is
// subtracted when reading the object and added when placing it; if the two differed, followGame()
// would see a move that never happened.
float NavCrowd::lift(const NavAgent& agent) const { return agent.baseOffset - heightBias_; }

int NavCrowd::size() const {
  int n = 0;
  for (int i = 0; i < crowd_->getAgentCount(); ++i)
    if (crowd_->getAgent(i)->active) ++n;
  return n;
}

void NavCrowd::update(const std::vector<NavAgent*>& agents, float dt) {
  for (NavAgent* agent : agents) {
    NavAgentTrack& tr = agent->track();
    if (!agent->isActiveAndEnabled()) {
      // A disabled agent forgets its target, so it does not walk on by itself when enabled again.
      if (tr.slot >= 0) leave(*agent, false);
      continue;
    }
    const Vec3 feet = agent->object().position() - Vec3::up() * lift(*agent);
    if (tr.slot >= 0) followGame(*agent, feet);
    // Read after followGame(), which may have given up the slot; such an agent joins again within
    // this same update.
    const bool joining = tr.slot < 0;
    if (joining && !join(*agent, feet)) continue;
    applyParams(*agent);
    takeDestination(*agent, joining);
  }
  // With dt at zero agents still join and take destinations, but nobody walks.
  if (dt > 0.0f) crowd_->update(dt, nullptr);
  for (NavAgent* agent : agents)
    if (agent->track().slot >= 0) writeBack(*agent, dt);
}

// The game moved the object: a nudge slides the agent over the mesh and keeps its path,
// a jump picks it up where it now is.
void NavCrowd::followGame(NavAgent& agent, const Vec3& feet) {
  NavAgentTrack& tr = agent.track();
  const float moved = (feet - tr.placedAt).sqrMagnitude();
  if (moved <= kMovedDistance * kMovedDistance) return;
  if (moved > kJumpDistance * kJumpDistance) {
    leave(agent, true);
    return;
  }
  dtCrowdAgent& ag = *crowd_->getEditableAgent(tr.slot);
  const float p[3] = {feet.x, feet.y, feet.z};
  // If the corridor cannot follow the move, the agent is picked up afresh, just as after a jump.
  if (!ag.corridor.movePosition(p, query_, crowd_->getFilter(0))) {
    leave(agent, true);
    return;
  }
  // The corridor keeps to the mesh, so its position, not the raw feet position, is what counts
  // from here on.
  dtVcopy(ag.npos, ag.corridor.getPos());
  // The cached walls belong to the old position and must be gathered again.
  ag.boundary.reset();
  tr.placedAt = toVec(ag.npos);
}

bool NavCrowd::join(NavAgent& agent, const Vec3& feet) {
  NavAgentTrack& tr = agent.track();
  dtPolyRef ref = 0;
  Vec3 onMesh;
  tr.onNavMesh = nearestOnMesh(*crowd_->getNavMeshQuery(), *crowd_->getFilter(0), feet, kPlacementRadius, ref, onMesh);
  tr.velocity = Vec3::zero();
  // The slot stays negative, so the next update tries again.
  if (!tr.onNavMesh) return false;
  // Radius and height are enough to be added; applyParams() fills in the rest before the crowd
  // steps.
  dtCrowdAgentParams params{};
  params.radius = agent.radius;
  params.height = agent.height;
  const float p[3] = {onMesh.x, onMesh.y, onMesh.z};
  tr.slot = crowd_->addAgent(p, &params);
  if (tr.slot < 0) {
    if (!warnedFull_)
      std::fprintf(stderr, "navigation: more than %d agents walk at once; the others stand still\n", kMaxAgents);
    warnedFull_ = true;
    tr.onNavMesh = false;
    return false;
  }
  tr.placedAt = onMesh;
  agent.object().setPosition(onMesh + Vec3::up() * lift(agent));
  return true;
}

// keepTarget is for agents that rejoin at once: their target survives, and takeDestination()
// requests it again for the new slot.
void NavCrowd::leave(NavAgent& agent, bool keepTarget) {
  NavAgentTrack& tr = agent.track();
  if (tr.slot >= 0) crowd_->removeAgent(tr.slot);
  tr.slot = -1;
  tr.velocity = Vec3::zero();
  tr.pathPending = false;
  if (!keepTarget) {
    tr.hasTarget = false;
    tr.remainingDistance = 0.0f;
    tr.onNavMesh = false;
  }
}

void NavCrowd::applyParams(NavAgent& agent) {
  dtCrowdAgentParams p{};
  // The crowd was set up for kMaxAgentRadius, so no agent may be wider.
  p.radius = Mathf::clamp(agent.radius, 0.05f, kMaxAgentRadius);
  p.height = agent.height > 0.1f ? agent.height : 0.1f;
  p.maxAcceleration = agent.acceleration > 0.0f ? agent.acceleration : 0.0f;
  p.maxSpeed = agent.speed > 0.0f ? agent.speed : 0.0f;
  // Both ranges grow with the agent: a radius of 0.5 m looks 6 m around for neighbours and walls
  // and optimises its path over 15 m.
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                  DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  crowd_->updateAgentParameters(agent.track().slot, &p);
}

void NavCrowd::takeDestination(NavAgent& agent, bool justJoined) {
  NavAgentTrack& tr = agent.track();
  Vec3 want;
  // A new order from the game wins over the remembered target, which only a freshly joined agent
  // needs to have requested again.
  if (agent.takeDestination(want)) {
    if (agent.hasDestination()) {
      requestTarget(agent, want);
    } else {
      crowd_->resetMoveTarget(tr.slot);
      tr.hasTarget = false;
    }
  } else if (justJoined && tr.hasTarget) {
    requestTarget(agent, tr.target);
  }
}

void NavCrowd::requestTarget(NavAgent& agent, const Vec3& pos) {
  NavAgentTrack& tr = agent.track();
  dtPolyRef ref = 0;
  Vec3 onMesh;
  if (!nearestOnMesh(*crowd_->getNavMeshQuery(), *crowd_->getFilter(0), pos, kDestinationRadius, ref, onMesh)) {
    crowd_->resetMoveTarget(tr.slot);
    tr.hasTarget = false;
    return;
  }
  const float p[3] = {onMesh.x, onMesh.y, onMesh.z};
  tr.hasTarget = crowd_->requestMoveTarget(tr.slot, ref, p);
  // Keeps the point on the mesh rather than the one asked for, so distances are measured to a
  // place the agent can stand on.
  tr.target = onMesh;
}

void NavCrowd::writeBack(NavAgent& agent, float dt) {
  NavAgentTrack& tr = agent.track();
  const dtCrowdAgent& ag = *crowd_->getAgent(tr.slot);
  const Vec3 now = toVec(ag.npos);
  // Taken from the distance really covered: 0.1 m in 0.05 s is 2 m/s. A nudge by the game is not
  // counted, because followGame() has already moved placedAt.
  tr.velocity = dt > 0.0f ? (now - tr.placedAt) / dt : Vec3::zero();
  tr.placedAt = now;
  tr.pathPending = pending(ag.targetState);
  // Until a path is valid, the straight line to the target stands in for its length.
  if (!tr.hasTarget)
    tr.remainingDistance = 0.0f;
  else if (ag.targetState == DT_CROWDAGENT_TARGET_VALID)
    tr.remainingDistance = remainingAlong(ag);
  else
    tr.remainingDistance = Vec3::distance(now, tr.target);
  SceneObject& obj = agent.object();
  obj.setPosition(now + Vec3::up() * lift(agent));
  Vec3 flat{tr.velocity.x, 0.0f, tr.velocity.z};
  // The limit is on the squared speed, so below 0.1 m/s the agent keeps its heading instead of
  // turning with tiny movements.
  if (agent.updateRotation && flat.sqrMagnitude() > 0.01f) {
    float yaw = Mathf::moveTowardsAngle(obj.eulerAngles().y, headingOf(flat), agent.angularSpeed * dt);
    obj.setRotation(Quat::euler(0.0f, yaw, 0.0f));
  }
  stopWithinStoppingDistance(agent);
}

void NavCrowd::stopWithinStoppingDistance(NavAgent& agent) {
  NavAgentTrack& tr = agent.track();
  const dtCrowdAgent& ag = *crowd_->getAgent(tr.slot);
  if (agent.stoppingDistance <= 0.0f || ag.targetState != DT_CROWDAGENT_TARGET_VALID) return;
  // Brakes early enough to come to rest at the stopping distance.
  const float speed = Vec3::dot(tr.velocity, tr.velocity);
  // speed holds the square of the speed, as v² / 2a needs. At 3 m/s with acceleration 4.5, braking
  // takes 9 / 9 = 1 m, so a stoppingDistance of 0.5 drops the target 1.5 m away.
  const float braking = agent.acceleration > 0.0f ? speed / (2.0f * agent.acceleration) : 0.0f;
  // hasTarget stays true, so later updates go on reporting the straight distance to the target
  // rather than zero.
  if (tr.remainingDistance <= agent.stoppingDistance + braking) crowd_->resetMoveTarget(tr.slot);
}
