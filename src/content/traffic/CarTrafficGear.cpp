#include "content/traffic/CarTrafficGear.h"

#include "content/sounds/GameSounds.h"
#include "core/audio/AudioChannel.h"
#include "core/physics/CollisionShape.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "traffic/BrakeArea.h"
#include "traffic/ObjColliderCar.h"
#include "vehicles/NewSystemLight.h"
#include "vehicles/SystemDoor.h"
#include "vehicles/Vehicle.h"

namespace {
constexpr float FrontReach = 4.0f;   // m the front sensor looks ahead of the bumper: a full stop from cruising
constexpr float BackReach = 1.5f;    // m behind the rear bumper
constexpr float SensorGap = 0.15f;   // m between a bumper and its sensor
constexpr float SensorBottom = 0.0f; // m above the root: clear of the road and the kerbs
constexpr float SensorTop = 1.4f;    // m above the root
constexpr float BrakeReach = 3.0f;   // m of the brake area behind the car

SceneObject& child(SceneObject& parent, const char* name, const Vec3& at) {
  SceneObject& o = parent.scene().create(name, &parent);
  o.setLocalPosition(at);
  return o;
}

CollisionShape& volume(SceneObject& o, const Vec3& size) {
  auto& v = o.add<CollisionShape>().setBox(size);
  v.isTrigger = true;
  return v;
}

ObjColliderCar& sensor(SceneObject& root, const char* name, float z, float reach, float width, AudioChannel& horn) {
  const float height = SensorTop - SensorBottom;
  SceneObject& o = child(root, name, {0, SensorBottom + height * 0.5f, z});
  volume(o, {width, height, reach});
  auto& s = o.add<ObjColliderCar>();
  s.S = &horn;
  s.buzina1 = GameSounds::get(GameSounds::Horn1);
  s.buzina2 = GameSounds::get(GameSounds::Horn2);
  o.setActive(false);  // only while an AI drives
  return s;
}

AudioChannel& horn(SceneObject& root, float front) {
  auto& a = child(root, "Horn", {0, 0.6f, front}).add<AudioChannel>();
  a.loop = false;
  a.volume = 0.8f;
  a.minDistance = 4.0f;
  a.maxDistance = 80.0f;
  return a;
}
}  // namespace

void addTrafficGear(SceneObject& root, Vehicle& car, const Vec3& body) {
  const float front = body.z * 0.5f, width = body.x - 0.2f;
  AudioChannel& h = horn(root, front);
  car.ColliderForward = &sensor(root, "SensorFront", front + SensorGap + FrontReach * 0.5f, FrontReach, width, h);
  car.ColliderBack = &sensor(root, "SensorBack", -front - SensorGap - BackReach * 0.5f, BackReach, width, h);

  SceneObject& brake = child(root, "BrakeArea", {0, (SensorBottom + SensorTop) * 0.5f, -front - BrakeReach * 0.5f});
  // Not an obstacle for sensors and door checks: it only slows the cars behind.
  brake.tag = "FalseCollision";
  volume(brake, {width, SensorTop - SensorBottom, BrakeReach});
  brake.add<BrakeArea>();
  car.mybrake = &brake;

  if (!car.Lights) car.Lights = &root.add<NewSystemLight>();
}

void makeBus(SceneObject& root, Vehicle& car) {
  car.bus = true;
  car.Bus = true;
  if (SystemDoor* door = root.get<SystemDoor>()) door->bus = true;
  SceneObject& beeper = child(root, "ReverseBeeper", {0, 1.0f, -3.0f});
  auto& a = beeper.add<AudioChannel>();
  a.clip = GameSounds::get(GameSounds::ReverseBeeper);
  a.loop = true;
  a.playOnActivate = true;
  a.volume = 0.6f;
  beeper.setActive(false);
  car.BusreverseSound = &beeper;
}
