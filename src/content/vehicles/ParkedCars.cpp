/*
 * Fills the start area with standing cars: it takes the parking places nearest the plan's start
 * that no junction light crowds, and drops a random model in a random paint on each.
 * startParkingPlaces alone decides the places, so another caller with the same plan and count gets
 * the same list. parkCars registers the templates before it builds from them, and adds a debug
 * command that parks one chosen car.
 */
#include "content/vehicles/ParkedCars.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/city/CityPlan.h"
#include "content/vehicles/CarTemplates.h"
#include "core/DebugCommands.h"
#include "core/Resources.h"
#include "core/math/Quat.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Random.h"
#include "vehicles/SystemDoor.h"

namespace {
constexpr float DropHeight = 0.45f;  // m above the road, so the springs take the car gently
constexpr float PostClearance = 6.0f;  // m from a junction's light post to a parked car's middle

// A car parked by a light post would stand with its nose on the post and never get out.
bool clearOfLightPosts(const CityPlan& plan, const Vec3& at) {
  for (const Junction& j : plan.junctions) {
    if (!j.signalled) continue;
    for (int leg = 0; leg < 4; ++leg) {
      if (!j.legs[static_cast<std::size_t>(leg)]) continue;
      Vec3 d = j.lightHeads[static_cast<std::size_t>(leg)] - at;
      // Only the distance along the ground counts. A head 4 m to the side and 5 m up is 6.4 m away
      // in space and would pass, but flat it is 4 m and the place is refused.
      d.y = 0.0f;
      if (d.magnitude() < PostClearance) return false;
    }
  }
  return true;
}

// "parkCar": one car of a named model, parked where a script asks (side-by-side looks).
std::string parkCarCommand(const nlohmann::json& args) {
  DebugArgs a("parkCar", args, {"template", "position", "heading", "paint"});
  const std::string model = a.text("template", "Sedan");
  const Vec3 at = a.point("position");
  const float heading = a.number("heading", -360, 360, 0.0f);
  const int paint = a.whole("paint", 0, static_cast<int>(carPaints().size()) - 1, 0);
  // The arguments are read first and checked once here. An empty return means the car was parked;
  // other text is the error.
  if (!a.ok()) return a.error();
  const std::string path = "Cars/" + model;
  if (!Resources::has(path)) return "parkCar: \"template\" must be \"Sedan\", \"Hatch\", \"Van\" or \"Bus\", not \"" + model + "\"";
  Scene* scene = Scene::current();
  if (!scene) return "parkCar: no scene is running";
  Ref<SceneObject> car = Resources::instantiate(path, *scene, at + Vec3{0, DropHeight, 0}, Quat::euler(0, heading, 0));
  if (!car) return "parkCar: \"" + path + "\" could not be built";
  car->name = "Parked" + car->name;
  applyCarPaint(*car, paint);
  return "";
}
}  // namespace

// The pointers lead into plan.spawners, so the plan must outlive the list and keep that vector
// unchanged.
std::vector<const SpawnerPlace*> startParkingPlaces(const CityPlan& plan, int count) {
  std::vector<const SpawnerPlace*> places;
  for (const SpawnerPlace& p : plan.spawners)
    if (p.kind == SpawnerKind::Parked && clearOfLightPosts(plan, p.position)) places.push_back(&p);
  const Vec3 start = plan.PosZero;
  auto nearer = [&start](const SpawnerPlace* a, const SpawnerPlace* b) {
    return (a->position - start).sqrMagnitude() < (b->position - start).sqrMagnitude();
  };
  // Stable, so places equally far from the start keep the plan's order and the cut below drops the
  // same ones on a repeated call.
  std::stable_sort(places.begin(), places.end(), nearer);
  if (static_cast<int>(places.size()) > count) places.resize(static_cast<std::size_t>(count));
  return places;
}

void parkCars(Scene& scene, const CityPlan& plan, int count) {
  registerCarTemplates();
  // The check lets parkCars run again for another scene without adding the command twice.
  if (!DebugCommands::has("parkCar")) DebugCommands::add("parkCar", parkCarCommand);
  const std::vector<const SpawnerPlace*> places = startParkingPlaces(plan, count);

  // The HUD's door button, when the HUD is in this scene already.
  SceneObject* hud = scene.findByName("HUD");
  SceneObject* doorButton = hud ? hud->find("PlayerController/DoorButton") : nullptr;
  const std::vector<std::string> models = carTemplatePaths();
  const int paints = static_cast<int>(carPaints().size());
  for (const SpawnerPlace* p : places) {
    const std::string& model = models[static_cast<std::size_t>(Random::range(0, static_cast<int>(models.size()) - 1))];
    Ref<SceneObject> car = Resources::instantiate(model, scene, p->position + Vec3{0, DropHeight, 0},
                                                  Quat::euler(0, p->yaw, 0));
    // A template that fails to build leaves its place empty and no other place is tried, so fewer
    // than `count` cars may stand.
    if (!car) continue;
    car->name = "Parked" + car->name;
    applyCarPaint(*car, Random::range(0, paints - 1));
    if (SystemDoor* door = car->get<SystemDoor>()) door->but_door = doorButton;
  }
}
