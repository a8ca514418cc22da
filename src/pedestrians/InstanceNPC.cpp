/*
 * Spawns low-detail walkers near a sidewalk point according to the distance and angle at which the
 * camera sees it. A visit first works on the distance taken by the visit before, lets each band
 * test its arming, range, view and the pool's room, and then measures again. When a band passes
 * its tests, decide() uses a draw made earlier, so whether a walker comes is settled before the
 * moment it is asked. placeFull() shares the choice of spot and the send-off with the low walkers
 * but takes a full pedestrian.
 */
#include "pedestrians/InstanceNPC.h"

#include "core/math/Quat.h"
#include "core/physics/Physics.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "pedestrians/IA.h"
#include "pedestrians/IA_low.h"
#include "pedestrians/PedestrianPlacement.h"
#include "traffic/WAY_NPC.h"
#include "traffic/CameraView.h"
#include "traffic/Pool.h"
#include "traffic/SpawnStats.h"
#include "traffic/SystemPooling.h"

namespace {
constexpr float ViewCone = 35.0f;  // degrees either side of the camera's heading
// At exactly 80 m the middle band has the spawner: the long band tests strictly above BandEdge,
// the middle one up to and including it.
constexpr float MiddleNear = 40.0f, BandEdge = 80.0f, LongFar = 120.0f;  // m
}  // namespace

void InstanceNPC::onCreate() {
  if (SystemPooling* pooling = SystemPooling::ofMainCamera(scene())) pool = pooling->PoolNpcLow;
  if (!wayNPC) wayNPC = object().get<WAY_NPC>();
}

void InstanceNPC::onStart() {
  Cam_ = scene().mainCamera();
  // Beyond LongFar on purpose: unless wake() measures first, the first visit only arms the bands
  // and takes the real distance.
  distance = 1000.0f;
  long_.armed = middle_.armed = true;
  RandomAtv = NpcRandomDecision();
  file();
}

float InstanceNPC::workCone() const { return ViewCone; }
float InstanceNPC::workReach() const { return LongFar; }

// Each band keeps its drawn wait and restarts only its timer. The distance is taken afresh because
// visit() acts on the stored one, which is stale after a time left out.
void InstanceNPC::wake(float) {
  long_ = {true, 0.0f, long_.wait};
  middle_ = {true, 0.0f, middle_.wait};
  if (Cam_) distance = (object().position() - Cam_->position()).magnitude();
}

// Both ends can be drawn, so 0 or 1 comes up for two values of five on a standing spawner and two
// of seven on a walking one. The 0 given for `function` makes decide() spawn each time.
int InstanceNPC::NpcRandomDecision() const {
  if (Stopped) return function ? 0 : Random::range(0, 4);
  return Random::range(0, 6);
}

bool InstanceNPC::Look() const { return Cam_ && inViewCone(*Cam_, object().position(), ViewCone); }

void InstanceNPC::visit() {
  if (!Cam_) return;
  // Outside both bands each band only re-arms, seen or not: the view angle is worth
  // working out only for a spawner in reach.
  if (distance < MiddleNear || distance > LongFar) {
    long_ = {true, 0.0f, long_.wait};
    middle_ = {true, 0.0f, middle_.wait};
  } else {
    seen_ = Look();
    SystemLong();
    SystemMiddle();
  }
  distance = (object().position() - Cam_->position()).magnitude();
}

// A decision spends both bands' arming, whichever band made it.
void InstanceNPC::decide(Band& band) {
  // The result is ignored: a spawn that fails over no ground still spends the decision.
  if (RandomAtv <= 1) Instance_Object();
  RandomAtv = NpcRandomDecision();
  band.wait = Random::range(15, 24);
  long_.armed = middle_.armed = false;
}

void InstanceNPC::SystemLong() {
  long_.time += Time::deltaTime();
  // Without room the band stays armed, so the decision is put off rather than lost.
  const bool room = pool && pool->LowCount < pool->amount;
  if (long_.armed && distance > BandEdge && distance < LongFar && seen_ && room) decide(long_);
  // decide() has already drawn the new wait when this runs, and the wait counts from the last time
  // the timer was zeroed, not from the decision.
  if (distance >= LongFar || distance <= BandEdge || long_.time > static_cast<float>(long_.wait)) {
    long_.armed = true;
    long_.time = 0;
  }
  // Looking away re-arms without waiting for the timer, so the band may decide as soon as the
  // spawner is seen again.
  if (!seen_) long_.armed = true;
}

void InstanceNPC::SystemMiddle() {
  middle_.time += Time::deltaTime();
  const bool room = pool && pool->LowCount < pool->amount;
  if (middle_.armed && distance >= MiddleNear && distance <= BandEdge && seen_ && room) decide(middle_);
  if (distance > BandEdge || distance < MiddleNear || middle_.time > static_cast<float>(middle_.wait)) {
    middle_.armed = true;
    middle_.time = 0;
  }
  if (!seen_) middle_.armed = true;
}

// Where a walker goes: its own position for a standing spawner, else the ground under a
// random point of the area ahead. False over no ground.
bool InstanceNPC::spawnSpot(Vec3& at) {
  const SceneObject& o = object();
  const float f = Random::range(0.0f, difVertical);
  const float h = Random::range(-difHorizontal, difHorizontal);
  const Vec3 from = o.position() + o.up() * 2.0f + o.forward() * f + o.right() * h;
  if (!Physics::raycast(from, -o.up(), hit_)) return false;
  at = Stopped ? o.position() : hit_.point;
  return true;
}

bool InstanceNPC::Instance_Object() {
  Vec3 at;
  if (!pool || !spawnSpot(at)) return false;
  // Taken only once a spot is found, so no walker leaves the pool without a place to stand.
  Ref<SceneObject> w = pool->GetInstance();
  if (!w) return false;
  w->setRotation(object().rotation());
  IA_low* low = w->get<IA_low>();
  w->setPosition(at);
  if (Stopped) {
    if (low) low->Stopped = true;
    if (RigidBody* rb = w->get<RigidBody>()) rb->isKinematic = true;
    if (CollisionShape* box = w->get<CollisionShape>()) box->setTrigger(true);
  }
  // Comes after the placing, since the walker is turned toward its target from where it stands.
  sendOnWay(*w);
  ++SpawnStats::get().walkersLow;
  return true;
}

bool InstanceNPC::placeFull(Pool& people) {
  Vec3 at;
  if (!spawnSpot(at)) return false;
  IA* ia = takePedestrian(people);
  if (!ia) return false;
  // The empty target and direction 0 are placeholders that sendOnWay() overwrites.
  placePedestrian(*ia, at, object().rotation(), nullptr, 0, Stopped);
  sendOnWay(ia->object());
  return true;
}

// Even odds between heading for way1 and heading for the spawner's own point. Without a wayNPC the
// first case hands on a null target, and the walker keeps its rotation.
void InstanceNPC::sendOnWay(SceneObject& w) {
  if (Random::range(0, 1) == 1)
    Destination(w, 1, wayNPC ? wayNPC->way1.get() : nullptr);
  else
    Destination(w, 0, &object());
}

void InstanceNPC::Destination(SceneObject& obj, int direction, SceneObject* target) const {
  if (IA* ia = obj.get<IA>()) {
    ia->direction = direction;
    ia->target = target;
    if (!Stopped && target) obj.lookAt(target->position());
  }
  if (IA_low* low = obj.get<IA_low>()) {
    low->direction = direction;
    low->target = target;
    if (!Stopped && target) {
      Vec3 to = target->position() - obj.position();
      // Height is dropped to keep the low walker upright. A target within 1 mm on the flat (1e-6
      // squared) gives no usable heading, so the rotation stays.
      to.y = 0;
      if (to.sqrMagnitude() > 1e-6f) obj.setRotation(Quat::lookRotation(to, Vec3::up()));
    }
  }
}
