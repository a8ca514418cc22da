#include "content/vehicles/CarTemplates.h"

#include <array>
#include <functional>
#include <map>
#include <memory>

#include "content/sounds/GameSounds.h"
#include "content/vehicles/CarBodyMesh.h"
#include "content/vehicles/CarDamage.h"
#include "content/vehicles/CarLamps.h"
#include "content/vehicles/CarSkin.h"
#include "content/traffic/CarTrafficGear.h"
#include "core/Resources.h"
#include "core/audio/AudioChannel.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/PhysicsWheel.h"
#include "core/physics/RigidBody.h"
#include "core/render/Material.h"
#include "core/render/MaterialRef.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/render/TrailEmitter.h"
#include "core/render/WorldText.h"
#include "core/scene/Scene.h"
#include "vehicles/DoorCollision.h"
#include "vehicles/SystemDoor.h"
#include "vehicles/Vehicle.h"

namespace {

// What sets one model apart from another. Metres and kilograms.
struct CarShape {
  const char* name;
  Vec3 body;         // lower body, full extents
  float bodyLift;    // height of the lower body's centre above the root
  Vec3 cabin;        // glasshouse, full extents
  float cabinShift;  // along the car, + forward
  float track;       // half the distance between left and right wheels
  float wheelbase;   // half the distance between front and rear axles
  float wheelRadius;
  float mass;
  float maxSpeed;    // m/s
  float typeEnter;   // the entering animation that fits the seat height
  float seatHeight;  // of the driver's pelvis above the root: low enough to keep his head under the roof
  CarStyle style;
};

// The styles: a sedan's long boot under a sloping rear window, a hatch's short steep tail,
// a van's raked screen over a closed cargo box, a bus's upright front and row of windows.
constexpr CarShape Sedan{"Sedan", {1.8f, 0.6f, 4.3f}, 0.35f, {1.6f, 0.5f, 2.2f}, -0.2f, 0.78f, 1.35f, 0.34f, 1200, 25, 0, 0.1f,
                         {0.16f, 0.05f, 0.75f, 0.6f, 0.8f, 0, false}};
constexpr CarShape Hatch{"Hatch", {1.7f, 0.6f, 3.7f}, 0.35f, {1.55f, 0.55f, 2.0f}, -0.45f, 0.74f, 1.2f, 0.32f, 1000, 23, 0, 0.12f,
                         {0.15f, 0.02f, 0.7f, 0.22f, 0.82f, 0, false}};
constexpr CarShape Van{"Van", {1.95f, 0.8f, 4.8f}, 0.5f, {1.9f, 0.9f, 3.6f}, -0.5f, 0.84f, 1.55f, 0.38f, 1700, 20, 1, 0.6f,
                       {0.28f, 0.0f, 0.6f, 0.05f, 0.94f, 0, true}};
// Short enough to take the ring's corners; light enough to stop before a red light.
constexpr CarShape Bus{"Bus", {2.4f, 1.3f, 7.6f}, 0.75f, {2.35f, 1.1f, 7.2f}, 0.0f, 1.0f, 1.9f, 0.45f, 2600, 12, 1, 0.9f,
                       {0.0f, 0.0f, 0.12f, 0.05f, 0.97f, 1.25f, false}};

// Plain paints only; the dent and colour-swap features pick from the same list.
const std::vector<Rgba> Paints = {
    {0.75f, 0.1f, 0.1f, 1},  {0.1f, 0.25f, 0.65f, 1}, {0.9f, 0.9f, 0.88f, 1}, {0.12f, 0.12f, 0.13f, 1},
    {0.55f, 0.56f, 0.58f, 1}, {0.95f, 0.75f, 0.1f, 1}, {0.15f, 0.45f, 0.25f, 1},
};

MaterialRef lit(const Rgba& color, const char* name) { return MaterialRef::create(color, name); }

SceneObject& child(SceneObject& parent, const char* name, const Vec3& at) {
  SceneObject& o = parent.scene().create(name, &parent);
  o.setLocalPosition(at);
  return o;
}

void boxVisual(SceneObject& parent, const char* name, const Vec3& at, const Vec3& size, const MaterialRef& m) {
  SceneObject& o = child(parent, name, at);
  o.setLocalScale(size);
  o.add<MeshVisual>(Mesh::box(), m);
}

CarBodyShape boxesOf(const CarShape& s) { return {s.body, s.bodyLift, s.cabin, s.cabinShift}; }

// Each model's rounded meshes, made on its first car and shared by all its cars.
struct ModelMeshes {
  CarBodyMesh body;
  MeshRef lower;
  MeshRef whole;  // lower, with the parts of an unhurt car on it
  std::map<std::string, MeshRef> parts;  // by object name, for the frame that object stands in

  explicit ModelMeshes(const CarShape& s) : body(boxesOf(s), s.style, s.wheelbase, s.wheelRadius), lower(body.lower()) {}
  MeshRef part(const SceneObject& o) {
    auto it = parts.find(o.name);
    if (it != parts.end()) return it->second;
    const Vec3 at = o.localPosition(), size = o.localScale();
    MeshRef m = o.name == "Cabin" ? body.glass(at, size) : o.name == "Roof" ? body.roof(at, size) : body.panel(o.name, at, size);
    parts.emplace(o.name, m);
    return m;
  }
};

ModelMeshes& modelMeshes(const CarShape& s) {
  static std::map<std::string, std::unique_ptr<ModelMeshes>> models;
  std::unique_ptr<ModelMeshes>& m = models[s.name];
  if (!m) m = std::make_unique<ModelMeshes>(s);
  return *m;
}

// The body's own submeshes keep their slots in the whole body.
void appendBySlot(Mesh& to, const Mesh& body) {
  for (int i = 0; i < body.subMeshCount(); ++i) {
    const SubMesh range = body.subMesh(i);
    Mesh piece;
    piece.vertices = body.vertices;
    piece.indices.assign(body.indices.begin() + range.firstIndex, body.indices.begin() + range.firstIndex + range.indexCount);
    to.append(piece, {}, Quat::identity(), Vec3::one(), i);
  }
}

// Which slot of the whole body a part takes: paint, trim (the bumpers) or glass.
int wholeSlot(const SceneObject& part) {
  if (part.name == "Cabin") return 2;
  return part.name.find("Bumper") != std::string::npos ? 1 : 0;
}

// The boxes the damage and the doors were built on get the model's skin: the body on the
// root (paint, and dark trim in a second slot), the glasshouse, the roof and the panels.
// While the car is unhurt its skin draws them all as one mesh.
void roundBody(SceneObject& root, const CarShape& s) {
  ModelMeshes& model = modelMeshes(s);
  MeshVisual* mv = root.get<MeshVisual>();
  if (!mv) return;
  mv->mesh = model.lower;
  mv->materials.resize(1);
  mv->materials.push_back(lit({0.05f, 0.05f, 0.055f, 1}, "CarTrim"));
  std::vector<SceneObject*> parts;
  for (SceneObject* o : root.children()) {
    if (o->name != "Cabin" && o->name != "Roof" && o->name.rfind("Panel", 0) != 0) continue;
    MeshVisual* part = o->get<MeshVisual>();
    if (MeshRef m = part ? model.part(*o) : nullptr) part->mesh = std::move(m), parts.push_back(o);
  }
  const bool firstCar = !model.whole;
  if (firstCar) {
    model.whole = std::make_shared<Mesh>();
    appendBySlot(*model.whole, *model.lower);
  }
  auto& skin = root.add<CarSkin>();
  skin.bare = model.lower;
  skin.whole = model.whole;
  for (SceneObject* o : parts) {
    MeshVisual& part = *o->get<MeshVisual>();
    skin.parts.emplace_back(&part);
    if (wholeSlot(*o) == 2) mv->materials.push_back(part.material());
    if (firstCar) model.whole->append(*part.mesh, o->localPosition(), o->localRotation(), o->localScale(), wholeSlot(*o));
  }
  if (firstCar) model.whole->markChanged();
}

// The sideways grip of a road tyre: peak at a small slip angle, a long slide beyond.
FrictionCurve sideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }
FrictionCurve forwards() { return {0.4f, 1.0f, 0.8f, 0.5f, 1.0f}; }

Vehicle::Wheel wheel(SceneObject& root, const CarShape& s, const char* name, float x, float z, const MaterialRef& tyre,
                     const MaterialRef& rim) {
  SceneObject& sim = child(root, name, {x, 0, z});
  auto& w = sim.add<PhysicsWheel>();
  w.radius = s.wheelRadius;
  w.mass = 20;
  w.suspensionDistance = 0.3f;
  w.spring = 35000.0f * s.mass / 1200.0f;
  w.damper = 4500.0f * s.mass / 1200.0f;
  w.forwardFriction = forwards();
  w.sidewaysFriction = sideways();

  // The visible wheel is posed by the car; its tyre lies on its side along the axle.
  SceneObject& visual = child(root, (std::string(name) + "Visual").c_str(), {x, 0, z});
  SceneObject& tyreObj = child(visual, "Tyre", {});
  tyreObj.setLocalEulerAngles({0, 0, 90});
  tyreObj.setLocalScale({s.wheelRadius * 2, 0.12f, s.wheelRadius * 2});
  tyreObj.add<MeshVisual>(Mesh::cylinder(14), tyre);
  SceneObject& hub = child(tyreObj, "Hub", {});
  hub.setLocalScale({0.6f, 1.05f, 0.6f});
  hub.add<MeshVisual>(Mesh::cylinder(10), rim);
  return {&visual, &w};
}

Ref<TrailEmitter> skidTrail(SceneObject& root, const char* name) {
  auto& t = child(root, name, {}).add<TrailEmitter>();
  t.emitting = false;
  t.flat = true;
  t.width = 0.22f;
  t.time = 6.0f;
  t.minVertexDistance = 0.25f;
  t.color = {0.05f, 0.05f, 0.05f, 0.7f};
  return &t;
}

Ref<AudioChannel> sound(SceneObject& root, const char* name, const char* clip, bool loop, float volume) {
  auto& a = child(root, name, {0, 0.5f, 1.2f}).add<AudioChannel>();
  a.clip = GameSounds::get(clip);
  a.loop = loop;
  a.playOnActivate = true;
  a.volume = volume;
  a.minDistance = 3.0f;
  a.maxDistance = 60.0f;
  return &a;
}

// The car rig circles the car wider and higher the bigger it is.
std::array<OrbitSpec, 3> carOrbits(const CarShape& s) {
  const float r = s.body.z * 1.3f;
  return {OrbitSpec{s.body.y * 4.0f + 2.0f, r * 0.7f}, OrbitSpec{s.body.y * 2.0f + 0.6f, r},
          OrbitSpec{0.2f, r * 0.8f}};
}

// The seat comes first and the view object second: the car rig finds the view object
// as the root's second child.
void seatAndDoor(SceneObject& root, const CarShape& s, float cabinLift) {
  SceneObject& seat = child(root, "Seat", {-0.38f, s.seatHeight, s.cabinShift + 0.2f});
  child(root, "View", {0, cabinLift, 0});
  SceneObject& doorPoint = child(root, "DoorPoint", {-s.body.x * 0.5f - 0.6f, 0, s.cabinShift + 0.3f});
  // Above the road and clear of the car's own side, so only a real obstacle fills it.
  auto& volume = doorPoint.add<CollisionShape>().setBox({0.7f, 1.0f, 0.9f}, {-0.1f, 0.8f, 0});
  volume.isTrigger = true;
  doorPoint.add<DoorCollision>().vehicle = &root;
  doorPoint.setActive(false);

  auto& door = root.add<SystemDoor>();
  door.chair = &seat;
  door.door = &doorPoint;
  door.CamAttributes = carOrbits(s);
  door.typeEnter = s.typeEnter;
}

void addSkidsAndSounds(SceneObject& root, Vehicle& car) {
  car.VFXdrift_forwardLeft = skidTrail(root, "SkidFL");
  car.VFXdrift_forwardRight = skidTrail(root, "SkidFR");
  car.VFXdrift_backLeft = skidTrail(root, "SkidBL");
  car.VFXdrift_backRight = skidTrail(root, "SkidBR");

  car.IdleSound = sound(root, "IdleSound", GameSounds::EngineIdle, true, 0);
  car.RunningSound = sound(root, "RunningSound", GameSounds::EnginePulling, true, 0);
  car.SpeedSound = sound(root, "SpeedSound", GameSounds::EngineCruising, true, 0);
  car.Drift = sound(root, "DriftSound", GameSounds::Skid, true, 0);
  car.ReverseSound = sound(root, "ReverseSound", GameSounds::ReverseWhine, true, 0);
  car.StartSound = sound(root, "StartSound", GameSounds::EngineStart, false, 1);
  car.StartSound->object().setActive(false);
}

// Read from behind the car; its Plate writes the car's number on it.
void addPlate(SceneObject& root, const CarShape& s) {
  SceneObject& plate = child(root, "Plate", {0, s.bodyLift - 0.05f, -s.body.z * 0.5f - 0.07f});
  auto& text = plate.add<WorldText>();
  text.size = 0.09f;
  text.color = {0.1f, 0.1f, 0.15f, 1};
  boxVisual(root, "PlateBoard", {0, s.bodyLift - 0.05f, -s.body.z * 0.5f - 0.065f}, {0.52f, 0.13f, 0.01f},
            lit({0.92f, 0.92f, 0.9f, 1}, "Plate"));
}

SceneObject& buildCar(Scene& scene, const CarShape& s) {
  Scene::BuildScope scope(scene);
  SceneObject& root = scene.create(s.name);
  const float cabinLift = s.bodyLift + (s.body.y + s.cabin.y) * 0.5f;
  seatAndDoor(root, s, cabinLift);

  root.add<CollisionShape>().setBox(s.body, {0, s.bodyLift, 0});
  root.add<CollisionShape>().setBox(s.cabin, {0, cabinLift, s.cabinShift});
  auto& rb = root.add<RigidBody>();
  rb.mass = s.mass;
  rb.drag = 0.05f;
  rb.angularDrag = 0.5f;
  rb.setCenterOfMass({0, s.bodyLift, 0});  // the car's own offset goes on top before its first frame

  const MaterialRef paint = lit(Paints[0], "CarPaint");
  paint->specular = 0.5f;
  paint->reflectivity = 0.15f;
  // Dark glass that mirrors the sky: the sky's gradient is what reads as glass from afar.
  const MaterialRef glass = lit({0.06f, 0.08f, 0.1f, 1}, "CarGlass");
  glass->specular = 0.9f;
  glass->reflectivity = 0.75f;
  boxVisual(root, "Body", {0, s.bodyLift, 0}, s.body, paint);
  boxVisual(root, "Cabin", {0, cabinLift, s.cabinShift}, {s.cabin.x, s.cabin.y, s.cabin.z}, glass);
  boxVisual(root, "Roof", {0, cabinLift + s.cabin.y * 0.5f, s.cabinShift}, {s.cabin.x + 0.02f, 0.06f, s.cabin.z * 0.9f},
            paint);

  auto& car = root.add<Vehicle>();
  car.maxSpeed = s.maxSpeed;
  car.aro = s.wheelRadius;
  car.pivo = &child(root, "Pivo", {0, s.bodyLift, s.body.z * 0.5f});

  const MaterialRef tyre = lit({0.06f, 0.06f, 0.06f, 1}, "Tyre");
  const MaterialRef rim = lit({0.7f, 0.7f, 0.72f, 1}, "Rim");
  car.WheelForwardLeft = wheel(root, s, "WheelFL", -s.track, s.wheelbase, tyre, rim);
  car.WheelForwardRight = wheel(root, s, "WheelFR", s.track, s.wheelbase, tyre, rim);
  car.WheelBackLeft = wheel(root, s, "WheelBL", -s.track, -s.wheelbase, tyre, rim);
  car.WheelBackRight = wheel(root, s, "WheelBR", s.track, -s.wheelbase, tyre, rim);

  root.get<SystemDoor>()->scriptCar = &car;

  addSkidsAndSounds(root, car);
  addTrafficGear(root, car, s.body);
  addPlate(root, s);
  const CarBodyMesh& look = modelMeshes(s).body;
  addCarLamps(root, car, s.body, {look.frontLampY(), look.rearLampY(), look.tailTop()});
  addCarDamage(root, car, boxesOf(s), Paints);
  roundBody(root, s);
  return root;
}

}  // namespace

void registerCarTemplates() {
  registerBloodSplash();
  for (const CarShape* s : {&Sedan, &Hatch, &Van}) {
    const std::string path = std::string("Cars/") + s->name;
    if (!Resources::has(path)) Resources::add(path, [s](Scene& scene) -> SceneObject& { return buildCar(scene, *s); });
  }
  if (!Resources::has(CarBusPath))
    Resources::add(CarBusPath, [](Scene& scene) -> SceneObject& {
      Scene::BuildScope scope(scene);
      SceneObject& root = buildCar(scene, Bus);
      makeBus(root, *root.get<Vehicle>());
      return root;
    });
}

MeshRef lowDetailCarMesh(const std::string& model) {
  static std::map<std::string, MeshRef> made;
  if (auto it = made.find(model); it != made.end()) return it->second;
  const CarShape* s = &Sedan;
  for (const CarShape* c : {&Sedan, &Hatch, &Van, &Bus})
    if (model == c->name) s = c;
  const CarBodyMesh body(boxesOf(*s), s->style, s->wheelbase, s->wheelRadius, true);
  // The far car stands on its own origin: the full car's wheels rest this far below its root.
  const Vec3 up{0, s->wheelRadius + CarBodyMesh::WheelRestY, 0};
  const Quat still = Quat::identity();
  auto m = std::make_shared<Mesh>();
  m->append(*body.lower(), up, still, Vec3::one(), LowSlots::Paint);
  m->append(*body.roof(Vec3::zero(), Vec3::one()), up, still, Vec3::one(), LowSlots::Paint);
  m->append(*body.glass(Vec3::zero(), Vec3::one()), up, still, Vec3::one(), LowSlots::Glass);
  const MeshRef box = Mesh::box(), tyre = Mesh::cylinder(10);
  const float x = s->body.x * 0.5f - 0.28f, end = s->body.z * 0.5f + 0.01f;
  for (float side : {-1.0f, 1.0f}) {
    m->append(*box, up + Vec3{side * x, body.frontLampY(), end}, still, {0.36f, 0.14f, 0.04f}, LowSlots::HeadLamps);
    m->append(*box, up + Vec3{side * x, body.rearLampY(), -end}, still, {0.4f, 0.14f, 0.04f}, LowSlots::TailLamps);
    for (float axle : {-1.0f, 1.0f})
      m->append(*tyre, up + Vec3{side * s->track, CarBodyMesh::WheelRestY, axle * s->wheelbase}, Quat::euler(0, 0, 90),
                {s->wheelRadius * 2, 0.12f, s->wheelRadius * 2}, LowSlots::Tyres);
  }
  m->markChanged();
  made.emplace(model, m);
  return m;
}

std::vector<std::string> carTemplatePaths() { return {CarSedanPath, CarHatchPath, CarVanPath}; }

const std::vector<Rgba>& carPaints() { return Paints; }

void applyCarPaint(SceneObject& car, int color) {
  Vehicle* v = car.get<Vehicle>();
  const int n = static_cast<int>(Paints.size());
  const int index = ((color % n) + n) % n;
  if (v) v->_Color = index;
  for (const char* part : {"Body", "Roof"})
    if (SceneObject* o = car.find(part))
      if (MeshVisual* mv = o->get<MeshVisual>()) mv->material()->color = Paints[static_cast<std::size_t>(index)];
}
