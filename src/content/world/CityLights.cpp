/*
 * Gives a built city its night look. One set of materials and meshes is made first and hung on the
 * quarters and markers, so the room material that RoomLights drives is the same one behind the
 * windows of every quarter. lightBlocks has to run before glazeWindowMarkers: it records which
 * window markers it has glazed, and the second call handles the rest. The plan's markers and the
 * city's marker objects are matched by index throughout. Lamps start in their day state, and the
 * covered zones take turns with a single spot light.
 */
#include "content/world/CityLights.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/city/CityDirections.h"
#include "content/city/CityFacadeGrid.h"
#include "content/city/CitySceneBuilder.h"
#include "content/city/MeshBatch.h"
#include "core/ReportProbes.h"
#include "core/physics/CollisionShape.h"
#include "core/render/LightSource.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "world/LODlight.h"
#include "world/LOD_block.h"
#include "world/LightInternal.h"
#include "world/light.h"

namespace {

constexpr Rgba HouseNight{0.07f, 0.06f, 0.045f, 1};  // a faint glow over the walls
constexpr Rgba ShopNight{0.52f, 0.38f, 0.21f, 1};    // warm light behind the shop panes
constexpr Rgba RoomNight{1.0f, 0.78f, 0.42f, 1};     // the rooms behind the windows
constexpr Rgba FarWindowsNight{0.42f, 0.33f, 0.18f, 1};  // a far house's panes: some rooms lit, some dark
constexpr Rgba RoomColour{0.1f, 0.1f, 0.12f, 1};
constexpr Rgba LampColour{1.0f, 0.82f, 0.55f, 1};
using namespace CityFacadeGrid;
constexpr float FacadeReach = 3.1f;    // a side this close to the lot's edge faces the street
constexpr float PostHeight = 5.6f;
constexpr float ArmReach = 1.5f;       // the head hangs this far over the road
constexpr float PoolSize = 8.0f;
constexpr float HaloSize = 2.4f;  // metres across the glow round the head
constexpr float LampRange = 14.0f;
constexpr float LampIntensity = 1.6f;
// Clear height under a zone's roof. Walls are this tall and the roof slab rests on them.
constexpr float ZoneHeight = 4.0f;

// Made once per city and handed to each builder. Materials are shared through their refs, so a
// change to one shows on the meshes that carry it.
struct Looks {
  CityMaterials city;
  MaterialRef room, metal, headOn, headOff, glow, halo, pool, concrete;
  std::shared_ptr<Mesh> quad, box, sphere, post;
};

// Adds its colour to what is already drawn behind it, so black parts of the texture leave no trace
// and the soft disc fades out without an edge. Without a texture the plain colour is added.
MaterialRef additive(const Rgba& c, const char* name, TextureRef texture = nullptr) {
  MaterialRef m = MaterialRef::create(c, name);
  m->shader = MaterialShader::Unlit;
  m->blend = BlendMode::Additive;
  m->renderQueue = 3;
  m->mainTexture = std::move(texture);
  return m;
}

// The post and its arm in slot 0, the head in slot 1: the lamp's material list has the
// head as entry 1.
std::shared_ptr<Mesh> postMesh(const Mesh& box) {
  // The pieces overlap so no gap shows. The arm is 1.6 m long around z = 0.75, so it runs from
  // -0.05, inside the post, to 1.55, past the middle of the head at 1.5. The origin is the foot of
  // the post.
  MeshBatch batch;
  batch.add(box, {0, PostHeight * 0.5f, 0}, Quat::identity(), {0.16f, PostHeight, 0.16f}, 0);
  batch.add(box, {0, PostHeight - 0.05f, ArmReach * 0.5f}, Quat::identity(), {0.1f, 0.1f, ArmReach + 0.1f}, 0);
  batch.add(box, {0, PostHeight - 0.15f, ArmReach}, Quat::identity(), {0.45f, 0.18f, 0.8f}, 1);
  return std::make_shared<Mesh>(batch.build());
}

Looks makeLooks(const CityMaterials& city) {
  Looks l;
  l.city = city;
  l.room = MaterialRef::create(RoomColour, "WindowRoom");
  // Rooms begin black, the same as the day colour houseLights sets.
  l.room->setColor("_EmissionColor", Rgba::black());
  l.metal = MaterialRef::create({0.22f, 0.23f, 0.25f}, "LampPost");
  l.metal->specular = 0.4f;
  l.headOff = MaterialRef::create({0.75f, 0.75f, 0.7f}, "LampHeadOff");
  l.headOn = MaterialRef::create({1.0f, 0.95f, 0.85f}, "LampHeadOn");
  l.headOn->emission = LampColour;
  TextureRef disc = Texture::softDisc(64);
  l.glow = additive({1.0f, 0.85f, 0.6f, 1}, "LampGlow", disc);
  // Glow and halo ignore fog, so a lamp stays bright down a long street; the pool on the ground
  // keeps the default.
  l.glow->fog = false;
  l.halo = additive({0.55f, 0.42f, 0.22f, 1}, "LampHalo", disc);
  l.halo->fog = false;
  l.pool = additive({0.45f, 0.36f, 0.2f, 1}, "LampPool", disc);
  l.concrete = MaterialRef::create({0.5f, 0.5f, 0.52f}, "Concrete");
  l.quad = Mesh::quad();
  l.box = Mesh::box();
  l.sphere = Mesh::sphere(12, 8);
  // Needs l.box, so the box has to be made before the post.
  l.post = postMesh(*l.box);
  return l;
}

// Returns the visual so that callers can still set its layer or turn its shadow off.
MeshVisual& show(SceneObject& o, std::shared_ptr<Mesh> mesh, std::vector<MaterialRef> materials) {
  auto& v = o.add<MeshVisual>();
  v.mesh = std::move(mesh);
  v.materials = std::move(materials);
  v.isStatic = true;  // rooms, panes, lamps and shelters stand where the city put them
  return v;
}

SceneObject& child(Scene& scene, SceneObject& parent, const char* name, const Vec3& local, const Quat& turn = Quat::identity()) {
  SceneObject& o = scene.create(name, &parent);
  o.setLocalPosition(local);
  o.setLocalRotation(turn);
  return o;
}

// Looks at direct children only and returns the first match, or null.
SceneObject* childNamed(const SceneObject& o, const std::string& name) {
  for (SceneObject* c : o.children())
    if (c->name == name) return c;
  return nullptr;
}

// A quad faces -Z; turned so its face looks along `outward`.
Quat facing(const Vec3& outward) { return Quat::euler(0, yawOf(outward * -1.0f), 0); }

// Rows of windows, one per floor above the ground floor, over every street side of the
// block's buildings: the rooms just off the wall, the glass just in front of them.
void addFacadeWindows(const CityPlan& plan, int blockIndex, const Looks& looks, MeshBatch& rooms, MeshBatch& panes,
                      const Vec3& origin) {
  const CityBlock& block = plan.blocks[blockIndex];
  const GroundRect& lot = block.lot;
  // Floors are counted from the top of the kerb, where the houses stand, not from the road.
  const float base = plan.params.curbHeight;
  for (int bi : block.buildings) {
    const Building& b = plan.buildings[bi];
    const GroundRect& f = b.footprint;
    struct Side {
      bool street;
      Vec3 centre, outward;
      float width;
    };
    // A side counts as a street side when the gap between the house and the lot's edge is under
    // 3.1 m: a wall 2 m in gets windows, one 5 m in looks onto a yard and gets none. A corner
    // house can have several such sides.
    const Side sides[4] = {{f.minZ - lot.minZ < FacadeReach, {f.centerX(), 0, f.minZ}, {0, 0, -1}, f.width()},
                           {lot.maxZ - f.maxZ < FacadeReach, {f.centerX(), 0, f.maxZ}, {0, 0, 1}, f.width()},
                           {f.minX - lot.minX < FacadeReach, {f.minX, 0, f.centerZ()}, {-1, 0, 0}, f.depth()},
                           {lot.maxX - f.maxX < FacadeReach, {f.maxX, 0, f.centerZ()}, {1, 0, 0}, f.depth()}};
    for (const Side& s : sides) {
      if (!s.street) continue;
      const Vec3 along = rightOf(s.outward);
      const Quat turn = facing(s.outward);
      const int across = windowsAcross(s.width);
      // y is the middle of a window. The first row skips the ground floor, and the test adds a
      // whole window height to the middle, which leaves half a window plus 0.5 m free below the
      // roof. A house too low for that gets no rows.
      for (float y = base + FloorHeight + SillHeight + WindowHeight * 0.5f; y + WindowHeight < base + b.height - 0.5f; y += FloorHeight)
        for (int k = 0; k < across; ++k) {
          // Centres the row on the wall. Four windows sit at -1.5, -0.5, 0.5 and 1.5 spacings,
          // three at -1, 0 and 1.
          const float shift = (static_cast<float>(k) - static_cast<float>(across - 1) * 0.5f) * WindowSpacing;
          // The batch is drawn under the near model, so its position is taken off. Only the
          // position is, which requires that model to stand unturned and unscaled.
          const Vec3 at = s.centre + along * shift + Vec3{0, y, 0} - origin;
          // Room and glass lie 3 cm apart, and the room 3 cm off the wall, so surfaces in the same
          // plane don't flicker against each other.
          rooms.add(*looks.quad, at + s.outward * 0.03f, turn, {WindowWidth, WindowHeight, 1});
          panes.add(*looks.quad, at + s.outward * 0.06f, turn, {WindowWidth, WindowHeight, 1});
        }
    }
  }
}

// A window marker's room and pane, placed as the marker's own children would stand.
struct MarkerGlazing {
  Vec3 roomAt, paneAt, size;
  Quat turn;
};
// The marker's +Z points out of the wall, so the room lies 2 cm behind it and the pane 1 cm in
// front. A quad faces -Z, hence the half turn. glazeWindowMarkers repeats these offsets and the
// 1.8 m height as local values, so change both together.
MarkerGlazing glazingOf(const Marker& m) {
  const Quat turn = Quat::euler(0, m.yaw, 0);
  // Variant 0 gives 2 m, variant 2 gives 3.2 m.
  const float width = 2.0f + 0.6f * static_cast<float>(m.variant);
  return {m.position + turn * Vec3{0, 0, -0.02f}, m.position + turn * Vec3{0, 0, 0.01f}, {width, 1.8f, 1},
          turn * Quat::euler(0, 180, 0)};
}

// Which quarter's near model a window marker on a block's houses joins; -1 for none.
int quarterOfMarker(const CityObjects& city, const CityPlan& plan, const Marker& m) {
  for (std::size_t q = 0; q < city.quarters.size(); ++q)
    for (int bi : city.quarters[q].blocks) {
      GroundRect lot = plan.blocks[static_cast<std::size_t>(bi)].lot;
      // Widened by 1 m on each side, so a marker on or just outside the lot's edge still belongs
      // to its block. Where widened lots overlap, the first quarter in the list wins, so a marker
      // is never glazed by two quarters.
      lot = {lot.minX - 1, lot.minZ - 1, lot.maxX + 1, lot.maxZ + 1};
      if (lot.contains(m.position.x, m.position.z)) return static_cast<int>(q);
    }
  return -1;
}

// Each quarter's lit windows, those of its window markers included, in one mesh of rooms
// and one of panes under its near model.
void lightBlocks(Scene& scene, const CityObjects& city, const CityPlan& plan, const Looks& looks, std::vector<bool>& glazed) {
  glazed.assign(plan.markers.size(), false);
  for (std::size_t qi = 0; qi < city.quarters.size(); ++qi) {
    const CityQuarter& q = city.quarters[qi];
    SceneObject* near = childNamed(*q.object, "Near");
    SceneObject* far = childNamed(*q.object, "Far");
    // A quarter without a near model gets no windows and no distance switch. Its window markers
    // stay unglazed here, and glazeWindowMarkers picks them up.
    if (!near) continue;
    MeshBatch rooms, panes;
    bool built = false;
    for (int bi : q.blocks) {
      addFacadeWindows(plan, bi, looks, rooms, panes, near->position());
      // True once one block of the quarter has a house. Without houses the far model is not handed
      // to the LOD_block below.
      built = built || !plan.blocks[static_cast<std::size_t>(bi)].buildings.empty();
    }
    for (std::size_t i = 0; i < plan.markers.size(); ++i) {
      const Marker& m = plan.markers[i];
      if (m.kind != MarkerKind::Window || quarterOfMarker(city, plan, m) != static_cast<int>(qi)) continue;
      const MarkerGlazing g = glazingOf(m);
      rooms.add(*looks.quad, g.roomAt - near->position(), g.turn, g.size);
      panes.add(*looks.quad, g.paneAt - near->position(), g.turn, g.size);
      glazed[i] = true;
    }
    // The rooms sit just off the walls, whose shadow is theirs.
    MeshVisual& lit = show(child(scene, *near, "WindowRooms", {0, 0, 0}), std::make_shared<Mesh>(rooms.build()), {looks.room});
    lit.layer = WallDetailLayer;
    lit.castShadows = false;
    show(child(scene, *near, "WindowGlass", {0, 0, 0}), std::make_shared<Mesh>(panes.build()), {looks.city.glass}).layer = WallDetailLayer;
    auto& lod = q.object->add<LOD_block>();
    lod.limit = q.farLimit;
    lod.close = near;
    if (far && built) lod.low = far;
  }
}

// The window markers are shop fronts on the ground floor; those no quarter glazed get
// their room and pane as their own children.
void glazeWindowMarkers(Scene& scene, const CityObjects& city, const CityPlan& plan, const Looks& looks, const std::vector<bool>& glazed) {
  const Quat back = Quat::euler(0, 180, 0);
  for (std::size_t i = 0; i < plan.markers.size(); ++i) {
    if (plan.markers[i].kind != MarkerKind::Window || glazed[i]) continue;
    SceneObject& marker = *city.markers[i];
    // The width comes from glazingOf so that a shop front looks the same whichever path glazed it.
    const float width = glazingOf(plan.markers[i]).size.x;
    SceneObject& room = child(scene, marker, "Room", {0, 0, -0.02f}, back);
    room.setLocalScale({width, 1.8f, 1});
    MeshVisual& lit = show(room, looks.quad, {looks.room});
    lit.layer = WallDetailLayer;
    lit.castShadows = false;
    SceneObject& glass = child(scene, marker, "Glass", {0, 0, 0.01f}, back);
    glass.setLocalScale({width, 1.8f, 1});
    show(glass, looks.quad, {looks.city.glass}).layer = WallDetailLayer;
  }
}

// One LightInternal for a group of materials that share a night colour; by day they give off
// nothing. The result is returned because the rooms' one is watched by publishLightsOn.
LightInternal& houseLights(Scene& scene, const char* name, std::vector<MaterialRef> mats, const Rgba& night,
                           const MaterialRef& glass) {
  auto& lights = scene.create(name).add<LightInternal>();
  lights.mat = std::move(mats);
  lights.ColorDay = Rgba::black();
  lights.ColorNight = night;
  lights.Glass = glass;
  return lights;
}

// Builds a lamp on its marker in three parts: the post, which always shows, the glow round the
// head, and the night objects, meaning the pool and the real light. The LODlight is given pointers
// to these parts, so they must live as long as the marker does.
LODlight& makeLamp(Scene& scene, SceneObject& marker, float curb, const Looks& looks) {
  SceneObject& post = child(scene, marker, "Post", {0, curb, 0});
  show(post, looks.post, {looks.metal, looks.headOff});
  // Just under the head: the head's underside is 5.36 m above the kerb and this point 5.3 m, so
  // the bulb hangs out of the housing.
  const Vec3 head{0, curb + PostHeight - 0.3f, ArmReach};
  SceneObject& glow = child(scene, marker, "Glow", head);
  SceneObject& bulb = child(scene, glow, "Bulb", {0, -0.05f, 0});
  bulb.setLocalScale({0.55f, 0.3f, 0.55f});
  show(bulb, looks.sphere, {looks.glow});
  SceneObject& halo = child(scene, glow, "Halo", {0, -0.2f, 0});
  halo.setLocalScale({HaloSize, HaloSize, HaloSize});
  show(halo, looks.sphere, {looks.halo});
  SceneObject& night = child(scene, marker, "Night", {0, 0, 0});
  // Turned to lie flat, facing up, and lifted 3 cm above kerb height so it doesn't flicker against
  // the ground.
  SceneObject& pool = child(scene, night, "LightPool", {0, curb + 0.03f, ArmReach}, Quat::euler(90, 0, 0));
  pool.setLocalScale({PoolSize, PoolSize, 1});
  show(pool, looks.quad, {looks.pool});
  auto& lamplight = child(scene, night, "LampLight", head).add<LightSource>(LightType::Point, LampColour, LampIntensity);
  lamplight.range = LampRange;
  // Glow and night objects start off, matching the unlit head material the post was given.
  glow.setActive(false);
  night.setActive(false);
  auto& lamp = marker.add<LODlight>();
  lamp.flare = &glow;
  lamp.lowObjects = &night;
  lamp.poste = &post;
  lamp.On = looks.headOn;
  lamp.Off = looks.headOff;
  // Same order as the post's slots: entry 0 is the metal, entry 1 the head that On and Off stand
  // for.
  lamp.mats = {looks.metal, looks.headOff};
  return lamp;
}

// Lamps come out in marker order; publishLightsOn takes the first of them as its sample.
std::vector<LODlight*> lightStreets(Scene& scene, const CityObjects& city, const CityPlan& plan, const Looks& looks) {
  std::vector<LODlight*> lamps;
  for (std::size_t i = 0; i < plan.markers.size(); ++i)
    if (plan.markers[i].kind == MarkerKind::Lamp) lamps.push_back(&makeLamp(scene, *city.markers[i], plan.params.curbHeight, looks));
  return lamps;
}

// Light patterns, white where light falls: the strip lights of an underpass, the grille
// of a garage's skylight.
TextureRef cookieTexture(bool strips) {
  const int size = 64;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The pattern repeats every 16 texels. Strips light rows 0 to 4 of each 16, giving four
      // bands; the grille keeps 3 texels dark in both directions, giving 16 panes of 13 by 13.
      const bool lit = strips ? (y % 16) < 5 : (x % 16) > 2 && (y % 16) > 2;
      // The dark parts keep 60 of 255, about a quarter of the light, so the floor between the bars
      // isn't black.
      const std::uint8_t v = lit ? 255 : 60;
      std::uint8_t* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  return Texture::fromPixels(size, size, std::move(px));
}

struct Wall {
  Vec3 centre, size;
};

// A covered place with its walls and roof, and the zone under the roof.
light& makeZone(Scene& scene, SceneObject& marker, const char* name, const std::vector<Wall>& walls, const Vec3& inner,
                const Looks& looks, const TextureRef& cookie) {
  // Set 4 m to the marker's -X side; the walls, roof and zone are placed relative to this point.
  SceneObject& shelter = child(scene, marker, name, {-4, 0, 0});
  MeshBatch look;
  for (const Wall& w : walls) {
    // Each wall piece carries only collision. What is seen is one joined mesh on the shelter, so a
    // shelter is drawn as a single object.
    SceneObject& piece = child(scene, shelter, "Wall", w.centre);
    piece.setLocalScale(w.size);
    piece.add<CollisionShape>();
    look.add(*looks.box, w.centre, Quat::identity(), w.size);
  }
  show(shelter, std::make_shared<Mesh>(look.build()), {looks.concrete});
  // The zone turns down, so the shared spot that takes its pose shines onto the floor.
  SceneObject& zone = child(scene, shelter, "LightZone", {0, ZoneHeight - 0.3f, 0}, Quat::euler(90, 0, 0));
  // The zone is turned a quarter about X, so its local Y runs along the floor and its local Z is
  // vertical; that is why inner.z comes second. The height is 7.4 m around a middle at 3.7 m, so
  // the trigger starts exactly at the ground. inner.y is not used.
  zone.setLocalScale({inner.x, inner.z, 2 * (ZoneHeight - 0.3f)});
  zone.add<CollisionShape>().isTrigger = true;
  auto& l = zone.add<light>();
  l.cookie = cookie;
  l.size = 6;
  return l;
}

void buildZones(Scene& scene, const CityObjects& city, const CityPlan& plan, const Looks& looks) {
  std::vector<light*> zones;
  const TextureRef strips = cookieTexture(true), grille = cookieTexture(false);
  // Middle of a slab 0.5 m thick: it spans 4.0 to 4.5 m and so sits on the walls.
  const float roof = ZoneHeight + 0.25f;
  for (std::size_t i = 0; i < plan.markers.size(); ++i) {
    if (plan.markers[i].kind != MarkerKind::ZoneLight) continue;
    SceneObject& marker = *city.markers[i];
    // The first zone marker becomes the underpass, two walls open at both ends, and later ones
    // become garages with a side and a back wall. The order of markers in the plan therefore
    // decides which place is which. The underpass walls' inner faces are at -2.5 and 2.5, matching
    // the zone's width of 5.
    if (zones.empty())
      zones.push_back(&makeZone(scene, marker, "Underpass",
                                {{{-2.7f, ZoneHeight * 0.5f, 0}, {0.4f, ZoneHeight, 12}},
                                 {{2.7f, ZoneHeight * 0.5f, 0}, {0.4f, ZoneHeight, 12}},
                                 {{0, roof, 0}, {5.8f, 0.5f, 12}}},
                                {5, ZoneHeight, 12}, looks, strips));
    else
      zones.push_back(&makeZone(scene, marker, "Garage",
                                {{{-3.8f, ZoneHeight * 0.5f, 0}, {0.4f, ZoneHeight, 7}},
                                 {{0, ZoneHeight * 0.5f, 3.3f}, {7.6f, ZoneHeight, 0.4f}},
                                 {{0, roof, 0}, {8, 0.5f, 7}}},
                                {7, ZoneHeight, 6.5f}, looks, grille));
  }
  // Without zone markers no shared spot is made.
  if (zones.empty()) return;
  SceneObject& shared = scene.create("ZoneLight");
  auto& spot = shared.add<LightSource>(LightType::Spot, Rgba{0.85f, 0.9f, 1.0f, 1}, 2.2f);
  spot.range = 10;
  spot.spotAngle = 120;
  // The spot starts with the first zone's pattern and pose, so it is valid before a zone has
  // claimed it.
  spot.cookie = zones.front()->cookie;
  shared.setPositionAndRotation(zones.front()->object().position(), zones.front()->object().rotation());
  for (light* z : zones) z->light_ = &spot;
}

// The city's lights are on once the rooms have started their night look and the lamps glow.
void publishLightsOn(LightInternal& rooms, const std::vector<LODlight*>& lamps) {
  // The probe runs long after this function returns, so it holds Refs, not the references passed
  // in.
  const Ref<LightInternal> lit(&rooms);
  const Ref<LODlight> lamp(lamps.empty() ? nullptr : lamps.front());
  ReportProbes::add("world.lightsOn", [lit, lamp]() -> nlohmann::json {
    // Null tells a reader that there are no rooms to ask, as opposed to false for lights still
    // off.
    if (!lit) return nullptr;
    // A city without lamps is judged by its rooms alone. Otherwise the first lamp's glow, which
    // makeLamp switched off, has to be on.
    const bool glowing = !lamp || (lamp->flare && lamp->flare->activeSelf());
    return lit->nightLook() && glowing;
  });
}

}  // namespace

void buildCityLights(Scene& scene, const CityObjects& city, const CityPlan& plan) {
  Scene::BuildScope scope(scene);
  const Looks looks = makeLooks(city.materials);
  const MaterialRef& glass = city.materials.glass;
  // The four groups differ in material and night colour but share the one window glass.
  houseLights(scene, "HouseLights", {city.materials.houses}, HouseNight, glass);
  houseLights(scene, "FarHouseLights", {city.materials.farHouses}, FarWindowsNight, glass);
  LightInternal& rooms = houseLights(scene, "RoomLights", {looks.room}, RoomNight, glass);
  houseLights(scene, "ShopLights", {city.materials.shopFront}, ShopNight, glass);
  std::vector<bool> glazed;
  lightBlocks(scene, city, plan, looks, glazed);
  glazeWindowMarkers(scene, city, plan, looks, glazed);
  // The lamps are built first, as the argument, and then the probe is published with them.
  publishLightsOn(rooms, lightStreets(scene, city, plan, looks));
  buildZones(scene, city, plan, looks);
}
