/*
 * Reports on the car the player is driving and sets up crash runs that can be repeated. Each probe
 * looks up the driven car afresh and gives a JSON null when there is none. The first
 * placeCarBefore builds a car and an obstacle along the player's heading; later calls made at the
 * wheel only stand the car back before that obstacle. The two cases share one Placement, which
 * makeObstacle fills and standCar reads, so the obstacle has to be made before the car is stood.
 */
#include "vehicles/DamageProbes.h"

#include <algorithm>

#include "contracts/PedestrianStandIn.h"
#include "core/DebugCommands.h"
#include "core/ReportProbes.h"
#include "core/Resources.h"
#include "core/math/Quat.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/render/Material.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "player/SystemBlood.h"
#include "vehicles/DamageVehicle.h"
#include "vehicles/LightFlare.h"
#include "vehicles/ObjDanoVehicle.h"
#include "vehicles/SystemDamageVehicle.h"
#include "vehicles/SystemDoor.h"
#include "vehicles/Vehicle.h"

namespace {
constexpr const char* TestCar = "Cars/Sedan";
constexpr const char* TestPole = "Props/LampPost";
constexpr double MaxDistance = 1000.0;  // m from the car's nose to the obstacle

// Where the last obstacle stands: the car comes back before it while the player drives.
struct Placement {
  Ref<SceneObject> obstacle;
  Vec3 point;    // its near side, on the ground
  Vec3 heading;  // the way the car faces it
  bool made = false;
};
// One record for the whole program, created on first use, so it outlives the command that filled
// it.
Placement& placement() {
  static Placement p;
  return p;
}

// The root of the car the player sits in, or null on foot.
SceneObject* drivenCar(const Player& player) {
  if (!player.driving || !player.carView()) return nullptr;
  // The view object need not be the car's root, so the Vehicle is searched for up through its
  // parents.
  Vehicle* v = player.carView()->getInParent<Vehicle>();
  return v ? &v->object() : nullptr;
}

// How much of the red overlay shows now, 0..1.
float bloodOpacity(const Scene& scene) {
  SceneObject* cam = scene.mainCamera();
  SystemBlood* blood = cam ? cam->get<SystemBlood>() : nullptr;
  return blood ? blood->opacity() : 0.0f;
}

Vec3 flatForward(const SceneObject& o) {
  Vec3 f = o.forward();
  f.y = 0;
  // A direction pointing straight up or down has no flat part to normalise, so world forward
  // stands in. The test is on the squared length, so the limit is a length of 0.001.
  return f.sqrMagnitude() > 1e-6f ? f.normalized() : Vec3::forward();
}

SceneObject& makeWall(Scene& scene, const Vec3& point, const Vec3& heading) {
  SceneObject& wall = scene.create("DebugWall");
  // The wall is 1 m deep and 3 m high, so moving its centre 0.5 m on and 1.5 m up puts its near
  // face on the point and its foot at the point's height.
  wall.setPositionAndRotation(point + heading * 0.5f + Vec3{0, 1.5f, 0}, Quat::lookRotation(heading));
  wall.setLocalScale({8, 3, 1});
  wall.add<CollisionShape>().setBox({1, 1, 1});
  wall.add<MeshVisual>(Mesh::box(), MaterialRef::create({0.6f, 0.58f, 0.55f, 1}, "DebugWall"));
  return wall;
}

std::string makeObstacle(Scene& scene, const std::string& kind, const Vec3& point, const Vec3& heading) {
  Placement& p = placement();
  const Quat facing = Quat::lookRotation(heading);
  if (kind == "wall") {
    p.obstacle = &makeWall(scene, point, heading);
  } else if (kind == "pole") {
    p.obstacle = Resources::instantiate(TestPole, scene, point, facing);
    if (!p.obstacle) return "placeCarBefore: the pole template \"" + std::string(TestPole) + "\" is not in this build";
  } else if (kind == "pedestrian") {
    // The pedestrian is turned against the heading, so it faces the car. standPedestrian is a hook
    // that may be unset, which ends in the same error as getting no pedestrian.
    SceneObject* pedestrian = standPedestrian ? standPedestrian(scene, point, Quat::lookRotation(heading * -1.0f)) : nullptr;
    if (!pedestrian) return "placeCarBefore: no pedestrian is free in the pool";
    p.obstacle = pedestrian;
  } else {
    return "placeCarBefore: \"obstacle\" must be \"wall\", \"pole\" or \"pedestrian\"";
  }
  // Reached only once an obstacle stands; a failed request returns earlier and leaves the former
  // point and heading as they were.
  p.point = point;
  p.heading = heading;
  p.made = true;
  return "";
}

// The car's front bumper `distance` short of the point, facing it.
void standCar(SceneObject& car, float distance) {
  const Placement& p = placement();
  Vehicle* v = car.get<Vehicle>();
  // Length from the car's origin to its front, measured along its forward axis so that sideways
  // and height offsets drop out; 2 m is assumed without a pivo.
  const float nose = v && v->pivo ? Vec3::dot(v->pivo->position() - car.position(), car.forward()) : 2.0f;
  // With a distance of 10 and a nose of 2, the origin goes 12 m short of the point and the bumper
  // 10 m short. The small lift lets the car settle on its springs.
  car.setPositionAndRotation(p.point - p.heading * (distance + nose) + Vec3{0, 0.45f, 0}, Quat::lookRotation(p.heading));
  if (RigidBody* body = car.get<RigidBody>()) {
    // The car may come straight from a crash, so its motion is cleared to start the next run from
    // rest.
    body->velocity = body->angularVelocity = Vec3::zero();
    body->wakeUp();
  }
}
}  // namespace

void DamageProbes::registerOnce() {
  // The three entries are added together, so finding the first one shows that all are there.
  if (ReportProbes::has("player.carDamage")) return;
  ReportProbes::add("player.carDamage", [] { return carDamage(); });
  ReportProbes::add("player.carLamps", [] { return carLamps(); });
  DebugCommands::add("placeCarBefore", [](const nlohmann::json& args) { return placeCarBefore(args); });
}

nlohmann::json DamageProbes::carDamage() {
  Player* player = InputManager::player.get();
  SceneObject* root = player ? drivenCar(*player) : nullptr;
  // Null means nobody is driving, which a reader can tell from a car without a damage system,
  // reported below with 0 parts.
  if (!root) return nullptr;
  SystemDamageVehicle* damage = root->get<SystemDamageVehicle>();
  if (!damage) return {{"parts", 0}, {"wreck", false}};
  nlohmann::json stages = nlohmann::json::array();
  // An empty slot reports stage 0 instead of being skipped, so each index in the list matches the
  // one in Fragment.
  for (const Ref<ObjDanoVehicle>& part : damage->Fragment) stages.push_back(part ? static_cast<int>(part->stage()) : 0);
  return {{"parts", damage->damagedParts()}, {"wreck", damage->wrecked()}, {"stages", stages},
          {"peopleHit", DamageVehicle::peopleHit()}, {"blood", bloodOpacity(root->scene())}};
}

nlohmann::json DamageProbes::carLamps() {
  Player* player = InputManager::player.get();
  SceneObject* root = player ? drivenCar(*player) : nullptr;
  Vehicle* car = root ? root->get<Vehicle>() : nullptr;
  if (!car) return nullptr;
  float glow = 0.0f;  // the brightest glow now
  // Flares under an inactive parent are not read, so the glow stays 0 then.
  if (car->LightFlare && car->LightFlare->activeInHierarchy())
    for (::LightFlare* f : car->LightFlare->getAllInChildren<::LightFlare>()) glow = std::max(glow, f->alpha());
  return {{"normal", car->normalLampsOn()}, {"brake", car->brakeLampsOn()}, {"back", car->backLampsOn()}, {"glow", glow}};
}

std::string DamageProbes::placeCarBefore(const nlohmann::json& args) {
  Player* player = InputManager::player.get();
  if (!player) return "placeCarBefore: there is no player in this scene";
  DebugArgs a("placeCarBefore", args, {"obstacle", "distance"});
  const std::string kind = a.text("obstacle");  // "wall", "pole" or "pedestrian"
  const float distance = a.number("distance", 0, MaxDistance, 10.0f);
  if (!a.ok()) return a.error();
  Scene& scene = player->scene();
  Placement& p = placement();

  // Already at the wheel in front of the same obstacle: the car goes back for another run.
  SceneObject* driven = drivenCar(*player);
  // All three are needed for a rerun. The obstacle that stands is kept, whatever kind the
  // arguments give.
  if (driven && p.made && p.obstacle) {
    standCar(*driven, distance);
    return "";
  }
  if (driven) return "placeCarBefore: get out of the car first";
  const Vec3 heading = flatForward(player->object());
  Vec3 start = player->object().position();
  // The ground is taken to be at height 0, and the obstacle's point inherits that height from
  // here.
  start.y = 0;
  Ref<SceneObject> car = Resources::instantiate(TestCar, scene, start, Quat::lookRotation(heading));
  if (!car) return "placeCarBefore: the car template \"" + std::string(TestCar) + "\" is not in this build";
  car->name = "TestCar";
  const Vehicle* v = car->get<Vehicle>();
  // The same nose length as in standCar, so the two cancel out: with distance 10 and nose 2 the
  // point lies 12 m ahead of start, and standCar brings the origin back over start.
  const float nose = v && v->pivo ? Vec3::dot(v->pivo->position() - car->position(), heading) : 2.0f;
  if (std::string error = makeObstacle(scene, kind, start + heading * (distance + nose), heading); !error.empty()) {
    // The car was created first because its nose length places the obstacle, so a failed obstacle
    // has to take the car away again.
    scene.destroy(*car);
    return error;
  }
  standCar(*car, distance);
  SystemDoor* door = car->get<SystemDoor>();
  if (!door) return "placeCarBefore: the car has no door";
  door->Ok_door();
  return "";
}
