#include "content/world/ClockRig.h"

#include <cmath>
#include <random>

#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/render/LightSource.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/UiRect.h"
#include "core/ui/UiText.h"
#include "world/TIME.h"

namespace {

// Designer values of the city's sky.
constexpr Rgba DayFog{0.7f, 0.75f, 0.8f, 1};
constexpr Rgba NightFog{0.04f, 0.05f, 0.09f, 1};
constexpr float FogDensity = 0.004f;            // per metre
constexpr Rgba AmbientColour{0.45f, 0.48f, 0.56f, 1};
constexpr Rgba SunColour{0.8f, 0.77f, 0.72f, 1};  // the clock drives the sun to 1.2 by day
constexpr float SunIntensity = 1.0f;            // where the clock's blends start
constexpr Rgba MoonColour{0.55f, 0.63f, 0.85f, 1};
constexpr float MoonIntensity = 0.25f;
// The sky's colours at exposure 1; the clock runs the exposure from 0 at night to 1.8 by day.
constexpr Rgba SkyTint{0.18f, 0.29f, 0.49f, 1};
constexpr Rgba SkyHorizon{0.42f, 0.44f, 0.48f, 1};
constexpr Rgba SkyGround{0.2f, 0.19f, 0.18f, 1};
constexpr int StarCount = 4000;
constexpr float StarSize = 0.0022f;             // of the sky dome's diameter
constexpr unsigned StarSeed = 1907;
constexpr float PathTilt = 25.0f;  // degrees the sun and moon pass beside the zenith

MaterialRef skyMaterial() {
  MaterialRef sky = MaterialRef::create(Rgba::white(), "Sky");
  sky->shader = MaterialShader::Sky;
  sky->setColor("_SkyTint", SkyTint);
  sky->setColor("_HorizonColor", SkyHorizon);
  sky->setColor("_GroundColor", SkyGround);
  sky->setFloat("_Exposure", 0.0f);
  return sky;
}

void setUpEnvironment(const MaterialRef& sky) {
  RenderSettings::reset();
  RenderSettings::fog = true;
  RenderSettings::fogColor = NightFog;
  RenderSettings::fogDensity = FogDensity;
  RenderSettings::ambientLight = AmbientColour;
  RenderSettings::skybox = sky;
}

// Small quads scattered over the whole dome, which turns with the clock, so every part
// of the sky has stars at every hour; the same sky every run.
MeshRef starMesh() {
  auto mesh = std::make_shared<Mesh>();
  const auto quad = Mesh::quad();
  std::mt19937 gen(StarSeed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < StarCount; ++i) {
    const float yaw = unit(gen) * 360.0f;
    const float height = std::asin(unit(gen) * 2.0f - 1.0f) * Mathf::Rad2Deg;  // even over the sphere
    const Quat facing = Quat::euler(-height, yaw, 0);
    const Vec3 at = facing * Vec3{0, 0, 0.49f};
    const float size = StarSize * (0.5f + unit(gen));
    mesh->append(*quad, at, facing, {size, size, size});
  }
  mesh->markChanged();
  return mesh;
}

MeshVisual& buildStars(Scene& scene, SceneObject& pivot) {
  SceneObject& stars = scene.create("Stars", &pivot);
  MaterialRef look = MaterialRef::create(Rgba{0.95f, 0.95f, 1.0f, 0.0f}, "Stars");
  look->shader = MaterialShader::Unlit;
  look->blend = BlendMode::Additive;
  look->fog = false;
  look->doubleSided = true;
  auto& visual = stars.add<MeshVisual>(starMesh(), look);
  visual.skyLayer = true;
  return visual;
}

LightSource& hangLight(Scene& scene, SceneObject& pivot, const char* name, float pitch, Rgba colour, float power) {
  SceneObject& o = scene.create(name, &pivot);
  o.setLocalRotation(Quat::euler(pitch, 0, 0) * Quat::euler(0, PathTilt, 0));
  return o.add<LightSource>(LightType::Directional, colour, power);
}

UiText& buildHourLabel(Scene& scene) {
  SceneObject& canvas = scene.create("ClockCanvas");
  canvas.add<Canvas>();
  canvas.add<UiRect>();
  SceneObject& label = scene.create("Hour", &canvas);
  label.add<UiRect>().place({0.5f, 1}, {0, -24}, {220, 60}, {0.5f, 1});
  auto& text = label.add<UiText>();
  text.fontSize = 44.0f;
  text.alignment = UiTextAnchor::MiddleCenter;
  text.wrap = false;
  text.color = {1, 1, 1, 0.9f};
  return text;
}

}  // namespace

TIME& buildClockRig(Scene& scene) {
  Scene::BuildScope scope(scene);
  const MaterialRef sky = skyMaterial();
  setUpEnvironment(sky);
  SceneObject& pivot = scene.create("TIME");
  // The pivot pitches by the clock's angle (90 at six): the sun hangs a quarter turn
  // back so it rises at six and stands highest at noon, turned aside so its path misses
  // the zenith; the moon hangs opposite it.
  LightSource& sun = hangLight(scene, pivot, "Sun", -90.0f, SunColour, SunIntensity);
  LightSource& moon = hangLight(scene, pivot, "Moon", 90.0f, MoonColour, MoonIntensity);
  auto& clock = pivot.add<TIME>();
  clock.Sun = &sun;
  clock.moon = &moon;
  clock.ColorD = DayFog;
  clock.ColorN = NightFog;
  clock.skybox = sky;
  clock.star = &buildStars(scene, pivot);
  clock.textTIME = &buildHourLabel(scene);
  return clock;
}
