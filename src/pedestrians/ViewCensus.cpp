/*
 * Counts the moving cars and the people in the main camera's picture, and measures how far the
 * nearest moving car is from the player. Probes registered at creation all read count(), which
 * runs countNow for the first of them in a frame and gives the others the stored result. countNow
 * goes through low-detail cars, full cars, low-detail people and full people in that order. Both
 * car passes share one list of positions, so a full car overlapping a low one is not counted
 * twice.
 */
#include "pedestrians/ViewCensus.h"

#include <cmath>

#include "core/ReportProbes.h"
#include "core/Screen.h"
#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/physics/RigidBody.h"
#include "core/render/Camera.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "pedestrians/IA.h"
#include "pedestrians/IA_low.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "traffic/Low_Vehicle.h"
#include "traffic/Pool.h"
#include "traffic/SystemPooling.h"
#include "vehicles/Vehicle.h"

namespace {

// Low-detail cars do not see each other, so two can drive one inside the other; they show
// as one car and count as one.
bool coversAnother(std::vector<Vec3>& seen, const Vec3& at) {
  // Only cars that count are remembered. With cars in a row at 0, 1.5 and 3 m, the second is
  // covered by the first and not stored, so the third is measured against the first alone and
  // counts: two in all.
  for (const Vec3& p : seen)
    if ((p - at).sqrMagnitude() < 2.0f * 2.0f) return true;
  seen.push_back(at);
  return false;
}

void offerNearest(float& nearest, const Vec3* player, const Vec3& at) {
  if (!player) return;
  const float d = (at - *player).magnitude();
  // A negative value means no car yet, so the first one offered is taken whatever its distance.
  if (nearest < 0 || d < nearest) nearest = d;
}

}  // namespace

void ViewCensus::onCreate() {
  // The probes hold this reference rather than a bare pointer, so one asked after the component
  // has gone answers null.
  Ref<ViewCensus> self(*this);
  // One count a frame serves every field of a sample.
  auto field = [self](int Counts::*member) {
    return [self, member]() -> nlohmann::json {
      if (!self) return nullptr;
      return self->count().*member;
    };
  };
  ReportProbes::add(*this, "view.cars", field(&Counts::cars));
  ReportProbes::add(*this, "view.carsFull", field(&Counts::carsFull));
  ReportProbes::add(*this, "view.people", field(&Counts::people));
  ReportProbes::add(*this, "view.peopleFull", field(&Counts::peopleFull));
  ReportProbes::add(*this, "view.nearestCar", [self]() -> nlohmann::json {
    if (!self) return nullptr;
    const float d = self->count().nearestCar;
    // The -1 for "none" is reported as null, so it cannot be read as a distance.
    if (d < 0) return nullptr;
    return std::round(static_cast<double>(d) * 10.0) / 10.0;
  });
}

// Inside the picture of the main camera's lens (the screen's shape) and within reach. The
// poses are peeked, never refreshed: counting must leave every object as it found it.
bool ViewCensus::inView(const SceneObject& cam, const Vec3& at) const {
  const Vec3 d = at - cam.peekPosition();
  if (d.sqrMagnitude() > reach * reach) return false;
  const Camera* lens = cam.get<Camera>();
  const float fov = lens ? lens->fieldOfView : 60.0f;
  const Quat turn = cam.peekRotation();
  const float ahead = Vec3::dot(d, turn * Vec3::forward());
  if (ahead <= (lens ? lens->nearClip : 0.3f)) return false;
  const float tanHalf = std::tan(fov * 0.5f * Mathf::Deg2Rad);
  const float aspect = static_cast<float>(Screen::width) / static_cast<float>(Screen::height > 0 ? Screen::height : 1);
  // At depth `ahead` the picture reaches ahead * tanHalf up and down. With a 60 degree lens, 10 m
  // ahead, that is about 5.8 m, and about 10.3 m to each side on a 16:9 screen. Only the one point
  // is tested, so an object whose position lies outside is left out even if part of it shows.
  return std::fabs(Vec3::dot(d, turn * Vec3::up())) <= ahead * tanHalf &&
         std::fabs(Vec3::dot(d, turn * Vec3::right())) <= ahead * tanHalf * aspect;
}

const ViewCensus::Counts& ViewCensus::count() const {
  if (countedFrame_ != Time::frameCount()) {
    counts_ = countNow();
    countedFrame_ = Time::frameCount();
  }
  return counts_;
}

ViewCensus::Counts ViewCensus::countNow() const {
  Counts c;
  const SceneObject* cam = scene().mainCamera();
  const SystemPooling* pooling = SystemPooling::ofMainCamera(scene());
  // Without a camera or pools the fields read zero and the nearest car stays at -1.
  if (!cam || !pooling) return c;
  const Player* player = InputManager::player ? InputManager::player.get() : nullptr;
  Vec3 playerAt;
  if (player) playerAt = player->object().peekPosition();
  const Vec3* from = player ? &playerAt : nullptr;

  std::vector<Vec3>& seen = seen_;
  // The list is a member to reuse its storage; left uncleared, cars from the previous count would
  // cover those of this one.
  seen.clear();
  for (const Ref<Pool>* pool : {&pooling->PoolVehicle, &pooling->PoolBus}) {
    if (!*pool) continue;
    for (const Ref<SceneObject>& o : (*pool)->NpcActive) {
      const Low_Vehicle* low = o ? o->get<Low_Vehicle>() : nullptr;
      if (!low || !low->atv || !o->activeInHierarchy()) continue;
      // A car halted at a red light still counts as traffic; one standing for another reason does
      // not.
      if (!low->moving() && !low->waitingAtRed()) continue;
      const Vec3 at = o->peekPosition();
      offerNearest(c.nearestCar, from, at);
      // The view test must come first, because coversAnother also records the position: a car just
      // outside the picture would otherwise hide one within 2 m of it inside. The nearest distance
      // above takes cars out of view as well.
      if (inView(*cam, at) && !coversAnother(seen, at)) ++c.cars;
    }
  }
  for (const Vehicle* car : scene().findObjectsOfType<Vehicle>()) {
    if (car->ATV || !car->rb) continue;  // not the player's own
    if (car->rb->velocity.magnitude() < movingSpeed && !(car->IA && car->atvStopTraffic)) continue;
    const Vec3 at = car->object().peekPosition();
    offerNearest(c.nearestCar, from, at);
    // Full cars are counted in both totals, so carsFull is a part of cars. One covered by a
    // low-detail car adds to neither.
    if (inView(*cam, at) && !coversAnother(seen, at)) ++c.cars, ++c.carsFull;
  }
  if (pooling->PoolNpcLow)
    for (const Ref<SceneObject>& o : pooling->PoolNpcLow->NpcActive)
      if (o && o->activeInHierarchy() && inView(*cam, o->peekPosition())) ++c.people;
  for (const IA* person : scene().findObjectsOfType<IA>()) {
    // Drivers are left out as they are not on foot, and so are the dead.
    if (person->driving || person->life <= 0) continue;
    const SceneObject& body = person->Hips ? *person->Hips : person->object();
    if (inView(*cam, body.peekPosition())) ++c.people, ++c.peopleFull;
  }
  return c;
}
