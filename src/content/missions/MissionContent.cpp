/*
 * Makes the city's mission points playable in one pass that starts at buildMissions and does
 * nothing without a "Missions" group. The materials and the controller come first, because each
 * checkpoint is dressed with the former and keeps a pointer to the latter. The walk over the
 * chains then links the points, copies the city plan's data into them and fills the MissionRoute
 * that sits on the controller's object. Only the start points stay active, and the guide arrow is
 * added last.
 */
#include "content/missions/MissionContent.h"

#include <cstddef>
#include <vector>

#include "content/missions/MissionRoute.h"
#include "content/player/PlayerTemplate.h"
#include "content/scenes/CityScene.h"
#include "core/Resources.h"
#include "core/render/Material.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/render/ParticleEmitter.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/ui/Canvas.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"
#include "core/ui/UiText.h"
#include "missions/SystemArrow.h"
#include "missions/SystemMission.h"
#include "missions/ponto.h"
#include "player/EffectLife.h"

namespace {

constexpr float RingRadius = 4.0f;   // m, the reach of a checkpoint
constexpr float BeamHeight = 14.0f;  // m, seen over cars and kiosks
constexpr float MapMarkSize = 26.0f; // m across on the map corner
constexpr float ArrowHeight = 4.5f;  // m above the checkpoint
constexpr float BumpLife = 1.5f;     // s

// One set is made per build and its materials are shared by the checkpoints, so changing a
// material at run time recolours every point that uses it.
struct Looks {
  MaterialRef startRing, ring, finishRing, beam, startBeam, finishBeam, arrow, startMark, mark;
};

MaterialRef glowing(Rgba color, const char* name, BlendMode blend = BlendMode::Alpha) {
  MaterialRef m = MaterialRef::create(color, name);
  m->shader = MaterialShader::Unlit;
  m->blend = blend;
  // The emission is always fully opaque; transparency comes from the base colour's alpha alone.
  m->emission = Rgba{color.r, color.g, color.b, 1};
  return m;
}

Looks makeLooks() {
  Looks l;
  l.startRing = glowing({0.2f, 1.0f, 0.35f, 0.55f}, "MissionStartRing");
  l.ring = glowing({1.0f, 0.85f, 0.1f, 0.55f}, "MissionRing");
  l.finishRing = glowing({0.25f, 0.6f, 1.0f, 0.6f}, "MissionFinishRing");
  l.startBeam = glowing({0.2f, 1.0f, 0.35f, 0.35f}, "MissionStartBeam", BlendMode::Additive);
  l.beam = glowing({1.0f, 0.85f, 0.1f, 0.35f}, "MissionBeam", BlendMode::Additive);
  l.finishBeam = glowing({0.25f, 0.6f, 1.0f, 0.4f}, "MissionFinishBeam", BlendMode::Additive);
  l.arrow = glowing({1.0f, 0.75f, 0.05f, 0.9f}, "MissionArrow");
  l.startMark = glowing({0.2f, 1.0f, 0.35f, 1}, "MissionStartMapMark", BlendMode::Opaque);
  l.mark = glowing({1.0f, 0.85f, 0.1f, 1}, "MissionMapMark", BlendMode::Opaque);
  return l;
}

void part(Scene& scene, SceneObject& parent, const char* name, MeshRef mesh, MaterialRef material, Vec3 at,
          Vec3 scale, int layer = 0) {
  SceneObject& o = scene.create(name, &parent);
  o.setLocalPosition(at);
  o.setLocalScale(scale);
  o.add<MeshVisual>(std::move(mesh), std::move(material)).layer = layer;
}

// A flat ring of light on the road with a tall beam, and a dot for the map corner.
void dressCheckpoint(Scene& scene, SceneObject& point, const Looks& looks, bool start, bool finish) {
  // Start is tested before finish, so it wins if both are set; a point that is neither gets the
  // yellow look.
  const MaterialRef& ring = start ? looks.startRing : finish ? looks.finishRing : looks.ring;
  const MaterialRef& beam = start ? looks.startBeam : finish ? looks.finishBeam : looks.beam;
  // The scales take the cylinder mesh as 1 across and 2 high. The ring becomes 8 m across and, at
  // 0.06 up with a half height of 0.05, clears the road by 0.01. The beam is scaled by 7 and
  // centred at 7, so it stands from 0 to 14 m.
  part(scene, point, "Ring", Mesh::cylinder(32), ring, {0, 0.06f, 0}, {RingRadius * 2, 0.05f, RingRadius * 2});
  part(scene, point, "Beam", Mesh::cylinder(16), beam, {0, BeamHeight / 2, 0}, {1.6f, BeamHeight / 2, 1.6f});
  // The mark floats 45 m up on the map's own layer. A finish has no mark of its own and shares the
  // yellow one.
  part(scene, point, "MapMark", Mesh::cylinder(16), start ? looks.startMark : looks.mark, {0, 45, 0},
       {MapMarkSize, 0.5f, MapMarkSize}, MapOnlyLayer);
}

// The arrow model: a chevron head at the checkpoint end (z = 0) and a shaft trailing
// toward the player along +z, so aimed at the player it points the way to the checkpoint.
MeshRef arrowMesh() {
  auto mesh = std::make_shared<Mesh>();
  const auto box = Mesh::box();
  // The same box is appended three times with its own offset, turn and scale, so the arrow is one
  // mesh with one visual. The two head bars mirror each other in x.
  mesh->append(*box, {0, 0, 0.55f}, Quat::identity(), {0.12f, 0.08f, 0.6f});
  mesh->append(*box, {0.12f, 0, 0.13f}, Quat::euler(0, -35, 0), {0.1f, 0.08f, 0.36f});
  mesh->append(*box, {-0.12f, 0, 0.13f}, Quat::euler(0, 35, 0), {0.1f, 0.08f, 0.36f});
  mesh->markChanged();
  return mesh;
}

void buildArrow(Scene& scene, const Looks& looks) {
  SceneObject& root = scene.create("MissionArrow");
  SceneObject& seta = scene.create("Seta", &root);
  // The height is on the child, so the root can sit at a checkpoint's own position while the arrow
  // stays 4.5 m above it.
  seta.setLocalPosition({0, ArrowHeight, 0});
  seta.add<MeshVisual>(arrowMesh(), looks.arrow);
  root.add<SystemArrow>().seta = &seta;
}

UiText& label(Scene& scene, SceneObject& parent, const char* name, float size) {
  SceneObject& o = scene.create(name, &parent);
  o.add<UiRect>().stretch();
  auto& t = o.add<UiText>();
  t.fontSize = size;
  t.alignment = UiTextAnchor::MiddleCenter;
  t.wrap = false;
  return t;
}

// The message across the upper middle of the screen; the clock in a dark plate at the top.
SystemMission& buildController(Scene& scene) {
  SceneObject& canvas = scene.create("MissionCanvas");
  auto& c = canvas.add<Canvas>();
  c.sortOrder = 1;
  c.matchWidthOrHeight = 1.0f;  // laid out as the HUD around it
  c.fitSafeArea = true;
  canvas.add<UiRect>();
  SceneObject& message = scene.create("MissionMessage", &canvas);
  // Between the map corner and the thumbs' buttons on every shape.
  message.add<UiRect>().place({0.5f, 0.582f}, {0, 0}, {1060, 120});
  UiText& text = label(scene, message, "Text", 76);
  // Alpha 0 keeps the message unseen until its colour is raised, although its object stays active.
  text.color = Rgba{1, 1, 1, 0};
  text.outline = {0, 0, 0, 0.85f};  // over the sky and the mission beam
  text.outlineWidth = 3.5f;

  SceneObject& clock = scene.create("MissionClock", &canvas);
  clock.add<UiRect>().place({0.5f, 1}, {0, -120}, {260, 130}, {0.5f, 1});  // under the hour
  auto& plate = clock.add<UiImage>();
  plate.color = {0, 0, 0, 0.55f};
  plate.raycastTarget = false;
  UiText& time = label(scene, clock, "Time", 96);
  time.outline = {0, 0, 0, 0.7f};

  auto& mission = canvas.add<SystemMission>();
  mission.text_ = &text;
  mission.text_time = &time;
  mission.textContage = &clock;
  // Hiding the plate hides the time label under it too, so textContage is the one object to switch
  // for the whole clock.
  clock.setActive(false);
  return mission;
}

// Chains are matched to the plan by position: the m-th child of the group takes plan.missions[m],
// so both must keep the same order. Points beyond the plan are still dressed and linked, but get
// no add value and no leg.
void makePlayable(Scene& scene, SceneObject& group, SystemMission& mission, const Looks& looks) {
  const CityPlan& plan = cityPlan();
  auto& routes = mission.object().add<MissionRoute>();
  std::size_t m = 0;
  for (SceneObject* chain : group.children()) {
    const std::vector<SceneObject*> points = chain->children();
    std::vector<ponto*> chainPoints;
    for (std::size_t i = 0; i < points.size(); ++i) {
      SceneObject& p = *points[i];
      const bool start = p.name == "PONTO", finish = p.name == "Finish";
      dressCheckpoint(scene, p, looks, start, finish);
      auto& c = p.add<ponto>();
      c.mission = &mission;
      c.In = start;
      c.Out = finish;
      // The start has no entry in the plan, so point i reads entry i - 1: the first checkpoint, i
      // = 1, reads entry 0. If a chain's first point is not a start, i - 1 wraps to a huge
      // unsigned value and fails the range test.
      if (!start && m < plan.missions.size() && i - 1 < plan.missions[m].add.size()) {
        c.add = plan.missions[m].add[i - 1];
        routes.legs.push_back({&p, plan.missions[m].legs[i - 1]});
      }
      // Each point is linked from the one before it, giving PONTO to Checkpoint to Finish. The
      // list is new for each chain, so the last point gets no Next and missions never run into
      // each other.
      if (!chainPoints.empty()) chainPoints.back()->Next = &p;
      chainPoints.push_back(&c);
      // Unlike chainPoints, this list runs across all the missions, in chain order.
      mission.pontos.push_back(&p);
      if (!start) p.setActive(false);  // revealed one after another
    }
    ++m;
  }
}

}  // namespace

void registerBumpTemplate() {
  // Both buildMissions and outside callers may register the effect, so a second call leaves the
  // existing template alone.
  if (Resources::has("bump")) return;
  Resources::add("bump", [](Scene& scene) -> SceneObject& {
    SceneObject& o = scene.create("bump");
    auto& sparks = o.add<ParticleEmitter>();
    // The preset goes first because the lines below override some of its values.
    sparks.applyPreset(ParticlePreset::Sparks);
    sparks.emitting = false;
    sparks.burst = 60;
    sparks.speed = 7.0f;
    sparks.spread = 80.0f;
    sparks.startColor = {1.0f, 0.9f, 0.3f, 1};
    sparks.endColor = {1.0f, 0.5f, 0.1f, 0};
    o.setEulerAngles({-90, 0, 0});  // bursts upward
    o.add<EffectLife>().seconds = BumpLife;
    return o;
  });
}

void buildMissions(Scene& scene) {
  Scene::BuildScope scope(scene);
  SceneObject* group = scene.findByName("Missions");
  if (!group) return;
  registerBumpTemplate();
  const Looks looks = makeLooks();
  SystemMission& mission = buildController(scene);
  makePlayable(scene, *group, mission, looks);
  buildArrow(scene, looks);
}
