/*
 * Supplies full pedestrians from the main camera's pool or from a named template, and puts them on
 * a walk, on the spot or in a driver's seat. Taking and placing are separate steps: the take can
 * come back null, so callers test it before they set a pose. Set-up code reaches the same path
 * through a function pointer filled in as the program loads.
 */
#include "pedestrians/PedestrianPlacement.h"

#include "contracts/PedestrianStandIn.h"
#include "core/Resources.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/IA.h"
#include "traffic/Pool.h"
#include "traffic/SystemPooling.h"
#include "vehicles/SystemDoor.h"
#include "vehicles/Vehicle.h"

IA* takePedestrian(Scene& scene, const std::string& templateName) {
  Ref<SceneObject> o;
  if (!templateName.empty()) {
    // A name already under "Npc/" is used as it is, so "Man" and "Npc/Man" load the same template.
    const std::string path = templateName.rfind("Npc/", 0) == 0 ? templateName : "Npc/" + templateName;
    o = Resources::instantiate(path, scene);
    if (IA* ia = o ? o->get<IA>() : nullptr) {
      ia->atvDestroy = true;
      return ia;
    }
    // An instance without an IA is of no use to the caller, and would stay in the scene if it were
    // not destroyed here.
    if (o) scene.destroy(*o);
    return nullptr;
  }
  SystemPooling* pools = SystemPooling::ofMainCamera(scene);
  return pools && pools->PoolNpc ? takePedestrian(*pools->PoolNpc) : nullptr;
}

IA* takePedestrian(Pool& pool) {
  Ref<SceneObject> o = pool.GetInstance();
  return o ? o->get<IA>() : nullptr;
}

void placePedestrian(IA& ia, const Vec3& at, const Quat& facing, SceneObject* target, int direction, bool stopped,
                     float credit) {
  ia.object().setPositionAndRotation(at, facing);
  ia.target = target;
  ia.direction = direction;
  ia.TimeImportance = credit;
  if (stopped) ia.standStill();
}

IA* seatPedestrianDriver(Vehicle& car) {
  SystemDoor* door = car.object().get<SystemDoor>();
  // The seat is checked before a pedestrian is taken, so a car without one uses up nobody from the
  // pool.
  if (!door || !door->chair) return nullptr;
  IA* ia = takePedestrian(car.scene());
  if (!ia) return nullptr;
  ia->object().setPositionAndRotation(door->chair->position(), door->chair->rotation());
  ia->holdForSeat();
  ia->EnteringCar(door->chair.get(), door->door.get(), &car.object());
  ia->TimeImportance = 10.0f;
  car.DriverMan = &ia->object();
  return ia;
}

namespace {

// Set-up commands (the car damage ones) stand a pedestrian from the pool where they ask.
SceneObject* standStill(Scene& scene, const Vec3& at, const Quat& facing) {
  IA* ia = takePedestrian(scene);
  if (!ia) return nullptr;
  placePedestrian(*ia, at, facing, nullptr, 0, true);
  return &ia->object();
}

// The constant exists for its initialiser: the comma expression stores the hook during static
// initialisation, then yields true.
[[maybe_unused]] const bool standInReady = (standPedestrian = &standStill, true);

}  // namespace
