#include "pedestrians/IA_low.h"

#include "core/anim/AnimController.h"
#include "core/physics/Collision.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/Physics.h"
#include "core/math/Quat.h"
#include "core/physics/RigidBody.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "core/time/Time.h"
#include "pedestrians/IA.h"
#include "pedestrians/PedestrianPlacement.h"
#include "traffic/WAY_NPC.h"
#include "traffic/CameraView.h"
#include "traffic/Pool.h"
#include "traffic/SpawnStats.h"
#include "traffic/SystemPooling.h"
#include "world/TIME.h"

namespace {
constexpr float ViewCone = 35.0f;       // degrees either side of the camera's heading
constexpr float FadeOutFar = 130.0f;    // m: an armed walker this far fades out
constexpr float HandOver = 40.0f;       // m: a full pedestrian takes over
constexpr float GoneNear = 30.0f;       // m: removed at once
// Both limits lie inside the trigger distances, so a walker hovering near 40 m does not trigger
// every step: after a hand-over it must get beyond 42 m first.
constexpr float RearmNear = 42.0f, RearmFar = 125.0f;
constexpr float Arrived = 1.5f;         // m from the walk point
// FadeIn and FadeOut are shares of the remaining gap per physics step, not per second: fading out
// goes 1, 0.92, 0.846.
constexpr float FadeIn = 0.02f, FadeOut = 0.08f, FadeOutTime = 2.0f;
constexpr float StyleSpeeds[3] = {1.0f, 1.4f, 0.8f};
}  // namespace

void IA_low::onCreate() {
  findPool();
  box_ = object().get<CollisionShape>();
}

// Copies made while the pools are still being put together find theirs when they start.
void IA_low::findPool() {
  if (pool) return;
  if (SystemPooling* pooling = SystemPooling::ofMainCamera(scene())) pool = pooling->PoolNpc;
}

void IA_low::onStart() {
  findPool();
  Cam_ = scene().mainCamera();
  ani_ = object().get<AnimController>();
  RandomType();
  const float s = Random::value() * 5.0f + 21.5f;
  object().setLocalScale({s, s, s});
  atv_ = true;
  // Each walker fades on its own, so it keeps a material of its own, made once.
  if (MyMash && !MyMash->materials.empty()) MyMash->materials[0] = MyMash->materials[0].clone();
  if (!Visible_) setAlpha(0);
}

void IA_low::RandomType() {
  type = Random::range(0, 2);
  speed = StyleSpeeds[type];
}

void IA_low::onActivate() { Visible_ = true; }

void IA_low::onDeactivate() {
  setAlpha(0);
  Stopped = false;
  if (rb) rb->isKinematic = false;
  if (box_) box_->setTrigger(false);
  for (int i = 0; i < ignoredCount_; ++i)
    if (box_ && ignored_[i]) Physics::ignoreCollision(*box_, *ignored_[i], false);
  for (Ref<CollisionShape>& r : ignored_) r = nullptr;
  ignoredCount_ = 0;
}

void IA_low::passThrough(CollisionShape& other) {
  if (!box_ || ignoredCount_ >= MaxIgnored || Physics::isIgnoring(*box_, other)) return;
  Physics::ignoreCollision(*box_, other);
  ignored_[ignoredCount_++] = &other;
}

// Two far walkers that bump pass through each other from then on, and so does a full
// pedestrian that bumps one: walking on by plain translation, a far walker would shove a
// townsperson along for good (they see it with their dodge rays and veer round it).
void IA_low::onCollision(const Collision& c) {
  if (!box_ || !c.other || !c.otherShape) return;
  const std::string& tag = c.other->tag();
  if (tag == object().tag() || tag == "NPC") passThrough(*c.otherShape);
}

void IA_low::setAlpha(float a) {
  if (!MyMash || MyMash->materials.empty()) return;
  MyMash->materials[0]->color.a = a;
}

bool IA_low::Look() const { return Cam_ && inViewCone(*Cam_, object().position(), ViewCone); }

void IA_low::onPhysicsStep() {
  if (!Cam_) return;
  if (ani_) {
    ani_->setFloat("speed", WalkingAnimation_);
    ani_->setBool("Stopped", Stopped);
    ani_->setFloat("type", TIME::IA_Rain ? 3.0f : static_cast<float>(type));
  }
  distance_ = (object().position() - Cam_->position()).magnitude();
  if (!Stopped) Movement();
  SystemVisible();
  if (!Look()) object().setActive(false);
  if (distance_ >= FadeOutFar && atv_) {
    atv_ = false;
    Visible_ = false;
  }
  if (distance_ <= HandOver && atv_) {
    InstanceNPC();
    atv_ = false;
    Visible_ = false;
  }
  if (distance_ <= GoneNear) object().setActive(false);
  if (distance_ > RearmNear && distance_ < RearmFar) atv_ = true;
}

void IA_low::Movement() {
  if (target) TargetDistance = (object().position() - target->position()).magnitude();
  if (TargetDistance > Arrived && target) {
    SceneObject& o = object();
    const float pace = speed * Time::deltaTime() * (TIME::IA_Rain ? 3.0f : 1.0f);
    o.setPosition(o.position() + o.forward() * pace);
    WalkingAnimation_ += (1.0f - WalkingAnimation_) * 0.07f;
    Vec3 toTarget = target->position() - o.position();
    toTarget.y = 0;
    if (toTarget.sqrMagnitude() > 1e-6f) {
      // Takes 5% of the remaining turn, 4.5 degrees when 90 off, and keeps only the yaw, so
      // forward stays level.
      const Quat turned = Quat::slerp(o.rotation(), Quat::lookRotation(toTarget, Vec3::up()), 0.05f);
      o.setRotation(Quat::euler(0, turned.eulerAngles().y, 0));
    }
    return;
  }
  WalkingAnimation_ += (0.0f - WalkingAnimation_) * 0.07f;
  chooseNextTarget();
}

// On arrival, one draw value in seven takes the third link, which is tested before the dead end.
// Where both ordinary links name the same point the walker reverses: direction 1 becomes 0 and it
// follows way2 links from there. An empty link leaves no target, and the walker then stands.
void IA_low::chooseNextTarget() {
  const WAY_NPC* w = target ? target->get<WAY_NPC>() : nullptr;
  if (!w) return;
  const Ref<SceneObject>& onward = direction == 1 ? w->way1 : w->way2;
  if (w->way3) {
    target = Random::range(0, 6) == 6 ? w->way3 : onward;
  } else if (w->way1 && w->way1 == w->way2) {
    direction = direction == 1 ? 0 : 1;
    target = w->way1;
  } else {
    target = onward;
  }
}

void IA_low::SystemVisible() {
  if (!MyMash || MyMash->materials.empty()) return;
  Rgba& c = MyMash->materials[0]->color;
  if (Visible_) {
    c.a += (1.0f - c.a) * FadeIn;
    TimeInvisible_ = 0;
    return;
  }
  // The alpha only approaches zero, so elapsed time decides when the walker leaves.
  TimeInvisible_ += Time::deltaTime();
  c.a += (0.0f - c.a) * FadeOut;
  if (TimeInvisible_ > FadeOutTime) object().setActive(false);
}

void IA_low::InstanceNPC() {
  if (!pool || pool->LowCount >= pool->amount) return;
  IA* p = takePedestrian(*pool);
  if (!p) return;
  // The full pedestrian stands where this walker fades out: the two never push each other.
  if (CollisionShape* capsule = p->object().get<CollisionShape>()) passThrough(*capsule);
  placePedestrian(*p, object().position(), object().rotation(), target.get(), direction, Stopped);
  if (!Stopped && p->object().get<RigidBody>()) p->object().get<RigidBody>()->isKinematic = false;
  ++SpawnStats::get().walkersHandedOver;
}
