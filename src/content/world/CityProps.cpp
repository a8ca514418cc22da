/*
 * Dresses the plan's markers with loose things: props that can be knocked about, poles that break
 * into pieces, bus signs, a board near the start and moving water. It also fakes interiors: one
 * furnished room stands far below the city, a few cameras look into it, and the windows nearest
 * the start are set up to show it. Pole templates are registered before the markers are walked,
 * since poles are built from them. Plan markers and marker objects are paired by index.
 */
#include "content/world/CityProps.h"

#include <algorithm>
#include <vector>

#include "content/city/CityPlan.h"
#include "content/city/CitySceneBuilder.h"
#include "content/sounds/GameSounds.h"
#include "core/Resources.h"
#include "core/audio/AudioChannel.h"
#include "core/math/Quat.h"
#include "core/physics/CollisionShape.h"
#include "core/physics/RigidBody.h"
#include "core/render/Camera.h"
#include "core/render/Material.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/render/Texture.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "traffic/ObjCollider.h"
#include "world/CameraRoom.h"
#include "world/FixDirection.h"
#include "world/Pole.h"
#include "world/PolePool.h"
#include "world/WindowsRoom.h"
#include "world/baia.h"
#include "world/giro.h"
#include "world/resetPosition.h"

namespace {
constexpr int RoomLayer = 6;           // only the room cameras draw the rooms
constexpr float RoomDepth = -300.0f;   // m: the rooms stand far under the city
constexpr int WindowRooms = 8;         // windows nearest the start that show a room
// Fewer than the windows, which share these cameras.
constexpr int RoomCameras = 3;
constexpr float WindowNear = 25.0f;    // m

struct PoleLook {
  const char* path;
  Vec3 post;        // the upright piece, full extents
  Vec3 head;        // the piece on top (lamp head, sign plate), zero: none
  Rgba postColor, headColor;
};
// Indexed by a pole marker's variant. The registered builders keep references to these entries, so
// the table must live for the whole program.
const PoleLook Poles[3] = {
    {"Props/LampPost", {0.14f, 4.2f, 0.14f}, {0.35f, 0.18f, 0.6f}, {0.25f, 0.27f, 0.3f, 1}, {0.95f, 0.9f, 0.7f, 1}},
    {"Props/Sign", {0.08f, 2.4f, 0.08f}, {0.7f, 0.7f, 0.05f}, {0.6f, 0.6f, 0.62f, 1}, {0.1f, 0.3f, 0.75f, 1}},
    {"Props/Bollard", {0.22f, 0.9f, 0.22f}, {}, {0.85f, 0.6f, 0.1f, 1}, {}},
};

SceneObject& child(SceneObject& parent, const std::string& name, const Vec3& at) {
  SceneObject& o = parent.scene().create(name, &parent);
  o.setLocalPosition(at);
  return o;
}

MaterialRef plain(const Rgba& c, const char* name) { return MaterialRef::create(c, name); }

// A loose piece: a box that lets cars through until the pole falls, on a body that waits.
// The pole stands at the kerb facing the road; its head reaches back over the sidewalk.
// Tagged so that, once fallen into a lane, the pieces are no obstacle for the AI's sensors:
// a driver pushes them aside instead of backing away from them for ever.
SceneObject& piece(SceneObject& root, const char* name, const Vec3& at, const Vec3& size, const MaterialRef& m, float mass) {
  SceneObject& o = child(root, name, at);
  o.setTag("FalseCollision");
  // The size is the object's scale; mesh and collision box are both unit boxes that stretch with
  // it.
  o.setLocalScale(size);
  o.add<MeshVisual>(Mesh::box(), m);
  o.add<CollisionShape>().setBox({1, 1, 1}).setTrigger(true);
  auto& body = o.add<RigidBody>();
  body.mass = mass;
  // Kinematic and without gravity, the piece stays put although it has a mass; the mass counts
  // once it is let go.
  body.isKinematic = true;
  body.useGravity = false;
  return o;
}

SceneObject& buildPole(Scene& scene, const PoleLook& look) {
  Scene::BuildScope scope(scene);
  SceneObject& root = scene.create("Pole");
  auto& pole = root.add<Pole>();
  pole.PrefabName = look.path;
  // A box is placed by its middle, so half the height puts its foot on the ground: the 4.2 m post
  // sits at 2.1 m.
  pole.obj.emplace_back(&piece(root, "Post", {0, look.post.y * 0.5f, 0}, look.post, plain(look.postColor, "PolePaint"), 40));
  // The bollard has a zero head and so is a single piece. The lamp post's head is centred at 4.2 +
  // 0.09 = 4.29 m and moved back 0.18 m.
  if (look.head.y > 0)
    pole.obj.emplace_back(&piece(root, "Head", {0, look.post.y + look.head.y * 0.5f, -look.head.z * 0.3f}, look.head,
                                 plain(look.headColor, "PoleHead"), 10));
  SceneObject& sensor = child(root, "Detection", {0, 0.9f, 0});
  sensor.setTag("FalseCollision");
  // Wider than the posts, 0.7 m against 0.22 m at most, so a car meets the sensor before the post.
  // It spans 0.1 to 1.7 m in height and so stays clear of flat ground.
  sensor.add<CollisionShape>().setBox({0.7f, 1.6f, 0.7f}).setTrigger(true);
  pole.detection = &sensor.add<ObjCollider>();
  auto& crash = child(root, "CrashSound", {0, 1, 0}).add<AudioChannel>();
  crash.clip = GameSounds::get(GameSounds::PoleCrash);
  crash.minDistance = 4;
  crash.maxDistance = 60;
  pole.som = &crash;
  return root;
}

struct PropLook {
  const char* name;
  Vec3 size;
  Rgba color;
  float mass;
};
// Indexed by a prop marker's variant.
const PropLook Props[4] = {
    {"Bin", {0.55f, 0.9f, 0.55f}, {0.15f, 0.35f, 0.2f, 1}, 25},
    {"Crate", {0.8f, 0.8f, 0.8f}, {0.55f, 0.4f, 0.22f, 1}, 20},
    {"Cone", {0.35f, 0.7f, 0.35f}, {0.95f, 0.4f, 0.05f, 1}, 3},
    {"Crates", {1.2f, 0.6f, 0.8f}, {0.5f, 0.36f, 0.2f, 1}, 30},
};

void placeProp(SceneObject& marker, const PropLook& look) {
  // Starts 2 cm above the marker, so the body settles onto the ground instead of starting inside
  // it: the bin's middle is at 0.47 m.
  SceneObject& o = child(marker, look.name, {0, look.size.y * 0.5f + 0.02f, 0});
  o.setLocalScale(look.size);
  // Comparing with a std::string compares the text; two plain char pointers would compare
  // addresses.
  o.add<MeshVisual>(look.name == std::string("Cone") ? Mesh::cylinder(10) : Mesh::box(), plain(look.color, look.name));
  // The cone collides as a box too, which keeps it from rolling like its round shape would.
  o.add<CollisionShape>().setBox({1, 1, 1});
  o.add<RigidBody>().mass = look.mass;
  o.add<resetPosition>();
}

// One furnished room far below the city; the room cameras look into it from the window side.
void buildRoom(Scene& scene, SceneObject& parent, std::vector<Ref<SceneObject>>& cameras) {
  SceneObject& room = child(parent, "Room", {0, RoomDepth, 0});
  // Unlit and free of fog, so the room looks the same by day and night and needs no lamps of its
  // own.
  auto box = [&](const char* name, const Vec3& at, const Vec3& size, const Rgba& c) {
    SceneObject& o = child(room, name, at);
    o.setLocalScale(size);
    MaterialRef m = plain(c, name);
    m->shader = MaterialShader::Unlit;
    m->fog = false;
    o.add<MeshVisual>(Mesh::box(), m).layer = RoomLayer;
  };
  // The floor's top is at y = 0. There is no front wall: the side at z = -2.5 is open, and the
  // cameras stand just inside it.
  box("Floor", {0, -0.05f, 0}, {6, 0.1f, 5}, {0.45f, 0.32f, 0.22f, 1});
  box("BackWall", {0, 1.5f, 2.5f}, {6, 3, 0.1f}, {0.85f, 0.8f, 0.65f, 1});
  box("LeftWall", {-3, 1.5f, 0}, {0.1f, 3, 5}, {0.75f, 0.7f, 0.58f, 1});
  box("RightWall", {3, 1.5f, 0}, {0.1f, 3, 5}, {0.75f, 0.7f, 0.58f, 1});
  box("Ceiling", {0, 3, 0}, {6, 0.1f, 5}, {0.95f, 0.93f, 0.85f, 1});
  box("Shelf", {-1.6f, 1.0f, 2.2f}, {1.6f, 2.0f, 0.4f}, {0.35f, 0.22f, 0.12f, 1});
  box("Counter", {1.0f, 0.5f, 0.8f}, {2.2f, 1.0f, 0.7f}, {0.2f, 0.35f, 0.55f, 1});
  box("Lamp", {0, 2.85f, 0.5f}, {0.8f, 0.1f, 0.8f}, {1, 1, 0.9f, 1});
  box("Picture", {1.4f, 1.8f, 2.44f}, {1.0f, 0.7f, 0.02f}, {0.7f, 0.2f, 0.2f, 1});
  for (int i = 0; i < RoomCameras; ++i) {
    // The cameras stand side by side at x = -0.5, 0 and 0.5, giving slightly different views of
    // the same room.
    SceneObject& cam = child(room, "RoomCamera", {-0.5f + 0.5f * i, 1.5f, -2.4f});
    auto& lens = cam.add<Camera>();
    lens.fieldOfView = 70;
    // A mask with only bit 6 set, so these cameras draw the room and nothing of the city.
    lens.cullingMask = 1u << RoomLayer;
    lens.background = {0.1f, 0.1f, 0.1f, 1};
    lens.depth = -10 - i;
    // Switched off at the start, so a camera costs no drawing until it is activated.
    cam.setActive(false);
    cameras.emplace_back(&cam);
  }
}

void windowRoom(SceneObject& marker) {
  SceneObject& glass = child(marker, "RoomWindow", {0, 0, 0});
  glass.setLocalScale({1.6f, 1.5f, 0.03f});
  // A material for each window, so that a picture put on one doesn't appear on the others.
  MaterialRef m = plain({1, 1, 1, 1}, "RoomWindow");
  m->shader = MaterialShader::Unlit;
  // Hidden at first. Its front face lies 1.5 cm before the marker, ahead of the ordinary pane at 1
  // cm, so it covers that pane when shown.
  glass.add<MeshVisual>(Mesh::box(), m).setEnabled(false);
  auto& w = glass.add<WindowsRoom>();
  w.target1 = &marker;
  // A point 0.3 m out from the wall, on the street side of the window.
  w.point = &child(marker, "ViewPoint", {0, 0, 0.3f});
  w.limt = WindowNear;
}

void scrollWater(Scene& scene) {
  SceneObject* water = scene.findByName("Water");
  MeshVisual* mv = water ? water->get<MeshVisual>() : nullptr;
  // A city without water, or with water that has no visual, is left alone.
  if (!mv) return;
  Material& m = *mv->material();
  m.mainTexture = Texture::clouds(128, 21);
  m.mainTextureScale = {12, 12};
  m.detailTexture = Texture::clouds(128, 5);
  m.detailTextureScale = {30, 30};
  auto& scroll = water->add<baia>();
  // The two cloud layers have different scales and drift in opposite directions along the first
  // axis, so the surface seems to ripple instead of sliding as one sheet.
  scroll.muveTex = {0.01f, 0.006f};
  scroll.muveBump = {-0.004f, 0.012f};
}

// A spinning sign above every bus stop, and a board by the start that turns to the camera.
void signs(SceneObject& parent, const CityPlan& plan, const std::vector<SceneObject*>& markers) {
  MaterialRef busSign = plain({0.1f, 0.45f, 0.8f, 1}, "BusSign");
  for (std::size_t i = 0; i < plan.markers.size() && i < markers.size(); ++i) {
    if (plan.markers[i].kind != MarkerKind::BusStop) continue;
    SceneObject& sign = child(*markers[i], "BusSign", {0, 3.0f, 0});
    sign.setLocalScale({0.6f, 0.6f, 0.05f});
    sign.add<MeshVisual>(Mesh::box(), busSign);
    sign.add<giro>().giroo = 60;
  }
  // Hung on the street lamp nearest the start, clear of the start's view of the sky.
  Vec3 at = plan.PosZero;
  float nearest = 1e18f;
  for (const Marker& m : plan.markers)
    if (m.kind == MarkerKind::Lamp && (m.position - plan.PosZero).sqrMagnitude() < nearest) {
      nearest = (m.position - plan.PosZero).sqrMagnitude();
      at = m.position;
    }
  // The plan's position is used as a local one, which is right as long as the parent stands
  // unturned at the origin.
  SceneObject& board = child(parent, "CityBoard", at + Vec3{0, 3.2f, 0});
  // The flat shape is scaled on a child, so the turning board itself keeps an even scale.
  SceneObject& face = child(board, "Face", {});
  face.setLocalScale({1.6f, 0.9f, 0.05f});
  face.add<MeshVisual>(Mesh::box(), plain({0.1f, 0.42f, 0.25f, 1}, "CityBoard"));  // street-sign green
  board.add<FixDirection>();
}

// Returns indices, not pointers, because the caller uses them on the list of marker objects.
std::vector<std::size_t> nearestWindows(const CityPlan& plan, int count) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < plan.markers.size(); ++i)
    if (plan.markers[i].kind == MarkerKind::Window) out.push_back(i);
  auto nearer = [&plan](std::size_t a, std::size_t b) {
    return (plan.markers[a].position - plan.PosZero).sqrMagnitude() < (plan.markers[b].position - plan.PosZero).sqrMagnitude();
  };
  std::stable_sort(out.begin(), out.end(), nearer);
  if (static_cast<int>(out.size()) > count) out.resize(static_cast<std::size_t>(count));
  return out;
}

}  // namespace

void registerPoleTemplates() {
  // Paths already registered are skipped, so calling this again is harmless.
  for (const PoleLook& look : Poles)
    if (!Resources::has(look.path))
      Resources::add(look.path, [&look](Scene& scene) -> SceneObject& { return buildPole(scene, look); });
}

// Out-of-range variants take the nearest entry: -1 gives the lamp post, 7 the bollard.
std::string poleTemplate(int variant) { return Poles[std::clamp(variant, 0, 2)].path; }

void buildCityProps(Scene& scene, const CityPlan& plan, const CityObjects& objects) {
  // Must come before the loop below, which instantiates poles by path.
  registerPoleTemplates();
  Scene::BuildScope scope(scene);
  SceneObject& spares = scene.create("Spare poles");
  // Kept as deep as the room, out of sight of the streets.
  spares.setPosition({0, RoomDepth, 0});
  auto& pool = spares.add<PolePool>();
  for (const PoleLook& look : Poles) pool.templates.push_back(look.path);
  // Stops at the shorter list, so a marker without an object is skipped.
  for (std::size_t i = 0; i < plan.markers.size() && i < objects.markers.size(); ++i) {
    const Marker& m = plan.markers[i];
    SceneObject& marker = *objects.markers[i];
    if (m.kind == MarkerKind::Prop) {
      placeProp(marker, Props[std::clamp(m.variant, 0, 3)]);
    } else if (m.kind == MarkerKind::Pole) {
      Ref<SceneObject> pole = Resources::instantiate(poleTemplate(m.variant), scene, marker.position(), marker.rotation());
      if (pole) pole->setParent(&marker);
    }
  }
  for (std::size_t i : nearestWindows(plan, WindowRooms)) windowRoom(*objects.markers[i]);

  SceneObject& rooms = scene.create("WindowRooms");
  // The component's own camera list is passed by reference, so buildRoom fills it directly.
  // Without a main camera no room is built.
  if (SceneObject* cam = scene.mainCamera()) buildRoom(scene, rooms, cam->add<CameraRoom>().Cam_);
  scrollWater(scene);
  signs(*objects.root, plan, objects.markers);
}
