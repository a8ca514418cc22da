#include "content/traffic/LowDetailTemplates.h"

#include <memory>

#include "content/anim/FigureMeshes.h"
#include "content/anim/HumanoidControllers.h"
#include "content/traffic/DriverFigure.h"
#include "content/vehicles/CarTemplates.h"
#include "core/Resources.h"
#include "core/anim/AnimController.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "pedestrians/IA_low.h"
#include "pedestrians/IA_lowDriver.h"
#include "traffic/Low_Vehicle.h"
#include "vehicles/SystemDoor.h"
#include "vehicles/Vehicle.h"

namespace {

// How far the far car's sensors reach out of it, and its pace; its look is its model's.
struct Shape {
  float width, length;  // m
  float speed;          // m/s along the lane
};
// Town pace: a car stays in view a while, and the queues at the lights move up sooner.
constexpr Shape CarShape{1.8f, 4.3f, 6.0f};
constexpr Shape BusShape{2.5f, 11.0f, 5.0f};
constexpr float FullCarBodyHeight = 0.6f;  // m above the road: where a car's rays meet a full car's body
constexpr float QueueGap = 3.0f;  // m a far car stands behind another far car at a light
constexpr float WalkerScale = 1.0f / 24.0f;  // walkers are drawn at this size and scaled up when they start

MaterialRef glowing(const Rgba& color, const Rgba& glow, const char* name) {
  MaterialRef m = MaterialRef::create(color, name);
  m->emission = glow;
  return m;
}

// The materials are shared by the vehicles built here, so changing one in place would show on all
// of them; a single car changes its look by swapping the material in a slot. The paints keep the
// order of carPaints().
struct VehicleLook {
  MaterialRef headOn = glowing({1, 0.97f, 0.85f, 1}, {1.6f, 1.5f, 1.2f, 1}, "LowHeadLampsOn");
  MaterialRef tailOn = glowing({0.9f, 0.1f, 0.08f, 1}, {1.2f, 0.05f, 0.02f, 1}, "LowTailLampsOn");
  MaterialRef dark = MaterialRef::create({0.08f, 0.08f, 0.09f, 1}, "LowLampsOff");
  MaterialRef glass = MaterialRef::create({0.06f, 0.08f, 0.1f, 1}, "LowGlass");
  MaterialRef tyre = MaterialRef::create({0.05f, 0.05f, 0.05f, 1}, "LowTyre");
  std::vector<MaterialRef> paints;

  VehicleLook() {
    for (const Rgba& c : carPaints()) paints.push_back(MaterialRef::create(c, "LowPaint"));
    glass->specular = 0.9f;
    glass->reflectivity = 0.75f;
  }
};

// Built on the first call rather than at program start, so no material is created before a vehicle
// needs it.
const VehicleLook& vehicleLook() {
  static const VehicleLook look;
  return look;
}

SceneObject& buildLowVehicle(Scene& scene, const std::string& fullCar, bool isBus) {
  Scene::BuildScope scope(scene);
  const VehicleLook& look = vehicleLook();
  SceneObject& o = scene.create(isBus ? "LowBus" : "Low" + fullCar);
  o.setTag(isBus ? LowBusTag : LowCarTag);
  auto& mv = o.add<MeshVisual>();
  mv.mesh = lowDetailCarMesh(fullCar);  // the model it becomes up close
  mv.materials = {look.paints.front(), look.dark, look.dark, look.glass, look.tyre};
  auto& low = o.add<Low_Vehicle>();
  low.IntColor = LowSlots::Paint;
  low.IntFarol = LowSlots::HeadLamps;
  low.IntLant = LowSlots::TailLamps;
  low.Colors = look.paints;
  low.FarolON = look.headOn;
  low.LanternagemON = look.tailOn;
  low.Black = look.dark;
  low.PrefVehicle = fullCar;
  const Shape& s = isBus ? BusShape : CarShape;
  low.speed = s.speed;
  const float ahead = s.length * 0.5f + 0.3f;
  low._1 = {s.width * 0.3f, ahead, 6.0f};
  low._2 = {-s.width * 0.3f, ahead, 6.0f};
  low.queueReach = QueueGap;
  low.rayHeight = FullCarBodyHeight;
  low.fullCarLift = isBus ? 0.6f : 0.55f;
  low.width = s.width;
  low.length = s.length;
  return o;
}

// The pedestrians' far figure, authored small; its colours are in a palette texture, so the
// one material's alpha fades the whole walker.
MeshRef buildWalkerMesh() {
  // Appends a scaled copy to a new mesh, so the figure held by FigureMeshes keeps its full size. A
  // 1.8 m figure would come out 7.5 cm tall.
  auto mesh = std::make_shared<Mesh>();
  mesh->append(*FigureMeshes::get().lowFigure, Vec3::zero(), Quat::identity(), Vec3::one() * WalkerScale);
  mesh->markChanged();
  return mesh;
}

struct WalkerLook {
  Rgba shirt, trousers, skin, hair;
};
const WalkerLook WalkerLooks[] = {
    {{0.55f, 0.2f, 0.2f, 1}, {0.2f, 0.22f, 0.3f, 1}, {0.85f, 0.66f, 0.52f, 1}, {0.2f, 0.12f, 0.07f, 1}},
    {{0.2f, 0.3f, 0.55f, 1}, {0.35f, 0.33f, 0.3f, 1}, {0.62f, 0.45f, 0.34f, 1}, {0.06f, 0.05f, 0.05f, 1}},
    {{0.75f, 0.72f, 0.6f, 1}, {0.15f, 0.17f, 0.3f, 1}, {0.93f, 0.78f, 0.65f, 1}, {0.78f, 0.64f, 0.38f, 1}},
    {{0.25f, 0.45f, 0.3f, 1}, {0.45f, 0.4f, 0.3f, 1}, {0.45f, 0.3f, 0.22f, 1}, {0.06f, 0.05f, 0.05f, 1}},
    {{0.35f, 0.35f, 0.38f, 1}, {0.1f, 0.1f, 0.12f, 1}, {0.8f, 0.6f, 0.47f, 1}, {0.48f, 0.2f, 0.1f, 1}},
    {{0.6f, 0.45f, 0.25f, 1}, {0.25f, 0.3f, 0.4f, 1}, {0.9f, 0.72f, 0.6f, 1}, {0.62f, 0.6f, 0.58f, 1}},
};
// Must equal the number of rows in WalkerLooks. The names and the registration both loop up to it,
// so a larger value would read past the table.
constexpr int WalkerLookCount = 6;

SceneObject& buildLowWalker(Scene& scene, int lookIndex) {
  static const MeshRef mesh = buildWalkerMesh();
  Scene::BuildScope scope(scene);
  SceneObject& o = scene.create("WalkerLow" + std::to_string(lookIndex + 1));
  o.setTag(LowWalkerTag);
  const WalkerLook& look = WalkerLooks[lookIndex];
  MaterialRef m = MaterialRef::create(Rgba::white(), "LowWalker");
  m->mainTexture = FigureMeshes::palette(look.shirt, look.trousers, look.skin, look.hair);
  m->blend = BlendMode::Alpha;
  m->renderQueue = 1;
  m->color.a = 0;
  auto& mv = o.add<MeshVisual>(mesh, m);
  // A person's box, in the figure's own small units: solid to the player, to cars and to
  // full pedestrians, who dodge it.
  o.add<CollisionShape>().setBox(Vec3{0.5f, 1.7f, 0.35f} * WalkerScale, Vec3{0, 0.85f, 0} * WalkerScale);
  auto& body = o.add<RigidBody>();
  body.mass = 60.0f;
  body.freezeRotation = true;
  auto& low = o.add<IA_low>();
  low.MyMash = &mv;
  low.rb = &body;
  return o;
}

SceneObject& buildLowDriver(Scene& scene) {
  Scene::BuildScope scope(scene);
  SceneObject& o = scene.create("DriverLow");
  o.setTag(LowDriverTag);
  SceneObject& body = scene.create("Body", &o);
  buildSeatedFigure(body);
  // The car plays "driving" on it when it seats it; the figure holds the seated pose it
  // was built in, so the state costs no pose work a frame.
  o.add<AnimController>(HumanoidControllers::lowDetailDriver());
  o.add<IA_lowDriver>().body = &body;
  return o;
}
}  // namespace

std::vector<std::string> lowCarNames() { return {"LowSedan", "LowHatch", "LowVan"}; }
std::vector<std::string> lowBusNames() { return {"LowBus"}; }
std::vector<std::string> fullCarPaths() { return {"Cars/Sedan", "Cars/Hatch", "Cars/Van", "Cars/Bus"}; }
std::vector<std::string> lowWalkerNames() {
  std::vector<std::string> names;
  for (int i = 0; i < WalkerLookCount; ++i) names.push_back("WalkerLow" + std::to_string(i + 1));
  return names;
}
std::vector<std::string> lowDriverNames() { return {"DriverLow"}; }

void registerLowDetailTemplates() {
  registerCarTemplates();
  const char* fullCars[] = {"Sedan", "Hatch", "Van"};
  const std::vector<std::string> cars = lowCarNames();
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const std::string path = LowDetailCarPrefix + cars[i];
    const std::string full = fullCars[i];
    if (!Resources::has(path))
      Resources::add(path, [full](Scene& scene) -> SceneObject& { return buildLowVehicle(scene, full, false); });
  }
  const std::string busPath = std::string(LowDetailCarPrefix) + "LowBus";
  if (!Resources::has(busPath))
    Resources::add(busPath, [](Scene& scene) -> SceneObject& { return buildLowVehicle(scene, "Bus", true); });
  for (int i = 0; i < WalkerLookCount; ++i) {
    const std::string path = "Npc/WalkerLow" + std::to_string(i + 1);
    if (!Resources::has(path))
      Resources::add(path, [i](Scene& scene) -> SceneObject& { return buildLowWalker(scene, i); });
  }
  if (!Resources::has("Npc/DriverLow"))
    Resources::add("Npc/DriverLow", [](Scene& scene) -> SceneObject& { return buildLowDriver(scene); });
  // A full car made from a low-detail one takes its paint and the HUD's door button; the
  // button is looked up by name once per scene, not at every hand-over.
  Low_Vehicle::prepareFullCar = [button = Ref<SceneObject>()](Vehicle& car) mutable {
    applyCarPaint(car.object(), car._Color);
    if (!button || &button->scene() != &car.scene()) {
      SceneObject* hud = car.scene().findByName("HUD");
      button = hud ? hud->find("PlayerController/DoorButton") : nullptr;
    }
    if (SystemDoor* door = car.object().get<SystemDoor>()) door->but_door = button;
  };
}
