/*
 * Peoples the walk points in two phases: a burst around a fixed place at start, then single
 * additions in front of the camera while too few are alive. onStart looks up the census, camera
 * and pool before it seeds, because both phases draw walk points from the census and bodies from
 * the pool. Both end in placeAt, which sets a pedestrian on the link from one point to a
 * neighbour.
 */
#include "pedestrians/PedestrianSeeder.h"

#include <algorithm>
#include <vector>

#include "core/math/Geometry.h"
#include "core/math/Quat.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "pedestrians/IA.h"
#include "pedestrians/PedestrianCensus.h"
#include "pedestrians/PedestrianPlacement.h"
#include "traffic/WAY_NPC.h"
#include "traffic/Pool.h"
#include "traffic/SystemPooling.h"

void PedestrianSeeder::onStart() {
  census_ = object().get<PedestrianCensus>();
  cam_ = scene().mainCamera();
  if (SystemPooling* pools = SystemPooling::ofMainCamera(scene())) pool_ = pools->PoolNpc;
  seedAtStart();
}

// One to a walk point, nearest points first but leaving the start itself clear, facing
// along the chain; a second round when there are fewer points than people.
void PedestrianSeeder::seedAtStart() {
  std::vector<const WAY_NPC*> near;
  for (const Ref<WAY_NPC>& w : census_->walkPoints())
    if (w && Vec3::distance(w->object().position(), start) >= clearAround &&
        Vec3::distance(w->object().position(), start) <= reach)
      near.push_back(w.get());
  std::stable_sort(near.begin(), near.end(), [this](const WAY_NPC* a, const WAY_NPC* b) {
    return Vec3::distance(a->object().position(), start) < Vec3::distance(b->object().position(), start);
  });
  // Besides having nothing to do, an empty list would make the modulo below divide by zero.
  if (near.empty()) return;
  for (int i = 0; i < count; ++i) {
    const WAY_NPC& point = *near[static_cast<std::size_t>(i) % near.size()];
    // With 20 points and a count of 30, people 0 to 19 stand 0.3 of the way along their links, and
    // 20 to 29 reuse the ten nearest points at 0.7.
    const float along = i < static_cast<int>(near.size()) ? 0.3f : 0.7f;
    // With standingEvery at 8, numbers 7, 15 and 23 stand; zero or less means nobody does and
    // skips the modulo.
    if (!placeAt(point, along, standingEvery > 0 && i % standingEvery == standingEvery - 1, 10.0f)) return;
  }
}

bool PedestrianSeeder::placeAt(const WAY_NPC& point, float along, bool standing, float credit) {
  const int direction = Random::range(0, 1);
  SceneObject* next = (direction == 1 ? point.way1 : point.way2).get();
  // A point with no neighbour that way counts as handled, so seeding goes on to the next; false is
  // kept for having no pedestrian to place, which ends it.
  if (!next) return true;
  IA* ia = pool_ ? takePedestrian(*pool_) : nullptr;
  if (!ia) return false;
  const Vec3 from = point.object().position();
  Vec3 heading = next->position() - from;
  // Only the facing is flattened, to keep the body upright on a slope; the position below still
  // follows the link's height.
  heading.y = 0.0f;
  const Vec3 at = Vec3::lerpUnclamped(from, next->position(), along);
  const Quat facing = heading.sqrMagnitude() > 1e-6f ? Quat::lookRotation(heading) : Quat::identity();
  placePedestrian(*ia, at, facing, next, direction, standing, credit);
  ++placed_;
  return true;
}

void PedestrianSeeder::onFrame() {
  if (!refill || !cam_) return;
  sinceCheck_ += Time::deltaTime();
  if (sinceCheck_ < refillEvery) return;
  // Reset even if nobody gets placed, so a failed try waits a full interval too.
  sinceCheck_ = 0.0f;
  int alive = 0;
  for (const Ref<IA>& r : PedestrianCensus::live())
    if (r && r->life > 0.0f) ++alive;
  if (alive >= count) return;
  if (const WAY_NPC* point = pointAheadOfCamera()) placeAt(*point, Random::range(0.0f, 0.8f), false, 0.0f);
}

// A random walk point in view of the camera and in the band of distances, picked in one
// pass without gathering the candidates.
const WAY_NPC* PedestrianSeeder::pointAheadOfCamera() const {
  const WAY_NPC* pick = nullptr;
  int seen = 0;
  const Vec3 eye = cam_->position();
  const float yaw = cam_->eulerAngles().y;
  for (const Ref<WAY_NPC>& w : census_->walkPoints()) {
    if (!w) continue;
    const Vec3 at = w->object().position();
    const float d = Vec3::distance(at, eye);
    if (d < refillNear || d > refillFar || std::fabs(signedYawDifference(eye, yaw, at)) > refillCone) continue;
    // The first match meets range(0, 0) and is taken; the range widens with each further match, so
    // later ones displace the pick less often.
    if (Random::range(0, seen++) == 0) pick = w.get();
  }
  return pick;
}
