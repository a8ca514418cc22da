#include "content/player/PlayerStage.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/city/CityFacadeGrid.h"
#include "content/city/CityPlan.h"
#include "content/hud/PlayerHud.h"
#include "content/menus/GamePanel.h"
#include "content/missions/MissionContent.h"
#include "content/pedestrians/PedestrianTemplates.h"
#include "content/player/PlayerTemplate.h"
#include "content/traffic/CitySpawners.h"
#include "content/traffic/LowDetailTemplates.h"
#include "content/vehicles/CarTemplates.h"
#include "core/Resources.h"
#include "core/camera/OrbitCamera.h"
#include "core/camera/ShakeSource.h"
#include "core/render/Camera.h"
#include "core/render/Texture.h"
#include "core/scene/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"
#include "player/FightView.h"
#include "player/InputManager.h"
#include "player/Player.h"
#include "player/SystemCamera.h"
#include "player/miniCAM.h"
#include "traffic/CarPool.h"
#include "player/EffectPool.h"
#include "traffic/Pool.h"
#include "traffic/SystemPooling.h"

namespace {

// The most full cars about at once: a hand-over needs at most eight before it, and a bus.
constexpr int FullCarDrivers = 10;
constexpr int MapSize = 320;  // texels a side, and canvas units of the corner
constexpr float MapMargin = 36.0f, MapFrameWidth = 6.0f;
constexpr float MapCornerWidth = MapMargin + MapSize + 2 * MapFrameWidth;

SceneObject& buildMainCamera(Scene& scene, const Vec3& behind, const Vec3& lookAt) {
  SceneObject& cam = scene.create("Main Camera");
  cam.setTag("MainCamera");
  auto& lens = cam.add<Camera>();
  lens.fieldOfView = 60.0f;
  lens.farClip = 600.0f;
  lens.cullingMask = ~(1u << MapOnlyLayer);
  cam.add<InputManager>();
  cam.add<SystemCamera>();
  auto& shake = cam.add<ShakeSource>();
  shake.metresPerStrength = 0.002f;  // a hit of 40 swings the view by 8 cm
  shake.degreesPerStrength = 0.03f;
  cam.setPosition(behind);
  cam.lookAt(lookAt);
  return cam;
}

OrbitCamera& rig(Scene& scene, const char* name, std::array<OrbitSpec, 3> orbits, float fov, bool active) {
  SceneObject& o = scene.create(name);
  auto& cam = o.add<OrbitCamera>();
  cam.orbits = orbits;
  cam.fieldOfView = fov;
  cam.damping = 0.08f;
  cam.xAxis.speed = 300.0f;  // degrees a second per unit of drag input
  cam.yAxis.speed = 0.6f;
  cam.yAxis.invert = true;   // dragging up lowers the camera to look up
  o.setActive(active);
  return cam;
}

// Three on-foot views to choose from (near, far, low and close) and the car's stand-in
// orbits until a car brings its own.
void buildRigs(Scene& scene, SystemCamera& system, InputManager& input, float yaw) {
  OrbitCamera& near = rig(scene, "CamPlayer1", {{{2.2f, 2.4f}, {0.7f, 4.2f}, {-0.5f, 2.6f}}}, 55.0f, true);
  OrbitCamera& far = rig(scene, "CamPlayer2", {{{3.5f, 4.0f}, {1.2f, 6.5f}, {-0.4f, 4.0f}}}, 50.0f, false);
  OrbitCamera& close = rig(scene, "CamPlayer3", {{{1.6f, 1.8f}, {0.4f, 2.8f}, {-0.4f, 1.8f}}}, 60.0f, false);
  OrbitCamera& car = rig(scene, "CamVehicle", {{{4.0f, 5.0f}, {2.0f, 8.0f}, {0.6f, 6.0f}}}, 60.0f, false);
  for (OrbitCamera* c : {&near, &far, &close}) c->xAxis.value = yaw;
  // Getting out, the view the player walks on with starts behind him, not where the car
  // rig stood; at the wheel the rig turns with the car and settles behind it.
  for (OrbitCamera* c : {&near, &far, &close, &car}) c->takeOverBehind = true;
  car.binding = OrbitCamera::Binding::LockToTarget;
  car.damping = 0.3f;
  // In a fight the three views rise over the player's head to show the one fought.
  system.object().add<FightView>().rigs = {&near, &far, &close};
  system.CamPlayer1 = &near.object();
  system.CamPlayer2 = &far.object();
  system.CamPlayer3 = &close.object();
  system.CamVehicle = &car.object();
  input.camKey1 = &near;
  input.camKey2 = &far;
  input.camKey3 = &close;
  input.camCar = &car;
}

const std::shared_ptr<Texture>& mapTexture() {
  static const std::shared_ptr<Texture> texture = Texture::renderTarget(MapSize, MapSize);
  return texture;
}

// Looks straight down from high above the point the follower keeps ahead of the view.
SceneObject& buildMapCamera(Scene& scene) {
  SceneObject& pivot = scene.create("MapCamera");
  pivot.add<miniCAM>().dist = -12.0f;
  SceneObject& lensObject = scene.create("MapLens", &pivot);
  lensObject.setLocalPosition({0, 140, 0});
  lensObject.setLocalEulerAngles({90, 0, 0});
  auto& lens = lensObject.add<Camera>();
  lens.fieldOfView = 30.0f;
  lens.nearClip = 20.0f;
  lens.farClip = 400.0f;
  lens.background = {0.2f, 0.22f, 0.25f, 1};
  lens.targetTexture = mapTexture()->id();
  lens.targetWidth = lens.targetHeight = MapSize;
  lens.depth = -1;
  lens.redrawEvery = 2;  // the whole city from above again: at half rate it costs half
  lens.minPixelRadius = 5.0f;  // cars, trees and lamp posts stay; people, wheels and bins go
  lens.drawsSky = false;
  lens.cullingMask = ~(1u << CityFacadeGrid::WallDetailLayer | 1u << CityFacadeGrid::HouseLookLayer);  // the roofs stand in
  return pivot;
}

// The map in the top right corner, in a frame, under the rest of the HUD.
void buildMapCorner(Scene& scene) {
  SceneObject& canvas = scene.create("MapCorner");
  auto& c = canvas.add<Canvas>();
  c.sortOrder = -1;
  c.matchWidthOrHeight = 1.0f;  // as the HUD, so the panel knows where the map ends
  c.fitSafeArea = true;
  canvas.add<UiRect>();
  SceneObject& frame = scene.create("MapFrame", &canvas);
  const float side = MapSize + 2 * MapFrameWidth;
  frame.add<UiRect>().place({1, 1}, {-MapMargin, -MapMargin}, {side, side}, {1, 1});
  frame.add<UiImage>().color = {0.05f, 0.05f, 0.05f, 0.85f};
  SceneObject& view = scene.create("Map", &frame);
  view.add<UiRect>().stretch({0, 0}, {1, 1}, {MapFrameWidth, MapFrameWidth});
  auto& image = view.add<UiImage>();
  image.sprite = UiSprite::Image;
  image.texture = mapTexture()->id();
}

// --- pools: begin ---
// The pools the spawners and cars draw from, as root objects beside the start so their
// copies never follow the camera. Their sizes follow the crowd density.
Pool& buildPool(Scene& scene, const char* name, const Vec3& at, std::string prefix,
                std::vector<Pool::Template> templates, int amount) {
  SceneObject& o = scene.create(name);
  o.setPosition(at);
  auto& pool = o.add<Pool>();
  pool.prefix = std::move(prefix);
  pool.obj = std::move(templates);
  pool.amount = scaledPoolSize(amount);
  return pool;
}

std::vector<Pool::Template> tagged(const std::vector<std::string>& names, const char* tag) {
  std::vector<Pool::Template> out;
  for (const std::string& name : names) out.push_back({name, tag});
  return out;
}

void buildPools(Scene& scene, SceneObject& cam, const Vec3& at) {
  registerCarTemplates();
  registerPedestrianTemplates();
  registerLowDetailTemplates();
  auto& pooling = cam.add<SystemPooling>();
  pooling.PoolNpcLow = &buildPool(scene, "PoolNpcLow", at, "Npc/", tagged(lowWalkerNames(), LowWalkerTag), 100);
  pooling.PoolNpc = &buildPool(scene, "PoolNpc", at, "Npc/", tagged(pedestrianTemplateNames(), "NPC"), 40);
  // A driver for each full car there can be, kept back from the crowd, so a car's driver
  // stepping out is never built mid-game.
  pooling.PoolNpc->spares = FullCarDrivers;
  pooling.PoolVehicle =
      &buildPool(scene, "PoolVehicle", at, LowDetailCarPrefix, tagged(lowCarNames(), LowCarTag), 160);
  pooling.PoolNpcLowDriver =
      &buildPool(scene, "PoolNpcLowDriver", at, "Npc/", tagged(lowDriverNames(), LowDriverTag), 12);
  pooling.PoolBus = &buildPool(scene, "PoolBus", at, LowDetailCarPrefix, tagged(lowBusNames(), LowBusTag), 4);
  // The full cars the low-detail ones hand over to, made now rather than mid-frame.
  SceneObject& cars = scene.create("PoolCars");
  cars.setPosition(at);
  auto& carPool = cars.add<CarPool>();
  carPool.models = fullCarPaths();
  // The effects that come and go: a fright where someone died, blood of a blow and of a
  // car hit, the sparks of a checkpoint.
  registerBumpTemplate();
  SceneObject& effects = scene.create("PoolEffects");
  effects.setPosition(at);
  effects.add<EffectPool>().kinds = {{"Fear", 4}, {"sangue", 6}, {"sangue2", 4}, {"bump", 2}};
}
// --- pools: end ---

}  // namespace

PlayerStage buildPlayerStage(Scene& scene, const Vec3& start, float yaw) {
  Scene::BuildScope scope(scene);
  registerPlayerTemplate();
  PlayerStage stage;
  const Quat facing = Quat::euler(0, yaw, 0);
  stage.player = Resources::instantiate(PlayerTemplatePath, scene, start, facing);
  SceneObject& cam = buildMainCamera(scene, start + facing * Vec3{0, 2.2f, -4.5f}, start + Vec3{0, 1.4f, 0});
  stage.mainCamera = &cam;
  auto& input = *cam.get<InputManager>();
  buildRigs(scene, *cam.get<SystemCamera>(), input, yaw);
  PlayerHud hud = buildPlayerHud(scene, cam);
  buildGamePanel(scene, cam, *hud.canvas, *hud.loading, MapCornerWidth);  // the pause button and the in-game panel
  if (Player* player = stage.player ? stage.player->get<Player>() : nullptr) {
    player->lifeImage = hud.lifeBar;
    player->protectionImage = hud.protectionBar;
  }
  buildPools(scene, cam, start);  // pools
  stage.mapCamera = &buildMapCamera(scene);
  buildMapCorner(scene);
  return stage;
}

float cityStartYaw(const CityPlan& plan) {
  const Vec3 at = plan.PosZero;
  float toNorthSouth = 1e9f, toEastWest = 1e9f;
  for (float x : plan.streetX) toNorthSouth = std::fmin(toNorthSouth, std::fabs(at.x - x));
  for (float z : plan.streetZ) toEastWest = std::fmin(toEastWest, std::fabs(at.z - z));
  return toNorthSouth <= toEastWest ? 0.0f : 90.0f;  // beside a north-south street: walk north
}
