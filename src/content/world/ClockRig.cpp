#include "content/world/ClockRig.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "content/sounds/GameSounds.h"
#include "content/world/CloudShade.h"
#include "content/world/RainSky.h"
#include "content/world/SkyFlash.h"
#include "core/audio/AudioChannel.h"
#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/render/LightSource.h"
#include "core/render/Mesh.h"
#include "core/render/MeshVisual.h"
#include "core/render/ParticleEmitter.h"
#include "core/render/Texture.h"
#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"
#include "core/ui/Canvas.h"
#include "core/ui/UiImage.h"
#include "core/ui/UiRect.h"
#include "core/ui/UiText.h"
#include "world/Storm.h"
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
constexpr float SunShadows = 0.75f;   // ambient light still reaches the shade
constexpr float MoonShadows = 0.0f;   // off: too faint to see under the lamps, and a whole shadow pass
// The sky's colours at exposure 1; the clock runs the exposure from 0 at night to 1.8 by day.
constexpr Rgba SkyTint{0.18f, 0.29f, 0.49f, 1};
constexpr Rgba SkyHorizon{0.42f, 0.44f, 0.48f, 1};
constexpr Rgba SkyGround{0.2f, 0.19f, 0.18f, 1};
constexpr int StarCount = 4000;
constexpr float StarSize = 0.0011f;             // of the sky dome's diameter: two or three pixels on a phone's height, points not blobs
constexpr unsigned StarSeed = 1907;
constexpr float PathTilt = 25.0f;  // degrees the sun and moon pass beside the zenith
constexpr Rgba FairClouds{1.0f, 1.0f, 1.0f, 1};
constexpr Rgba RainClouds{0.36f, 0.38f, 0.42f, 1};
constexpr float CloudTiling = 3.0f;     // cloud pictures across the dome
constexpr unsigned FairCloudSeed = 311;
constexpr unsigned RainCloudSeed = 947;
constexpr float ThunderVolume = 0.9f;   // 0..1
constexpr int LightningPictures = 3;
constexpr unsigned LightningSeed = 5113;
constexpr float BoltElevation = 20.0f;  // degrees above the horizon of the bolt's middle
constexpr Vec3 BoltSize{0.32f, 0.5f, 1};  // of the sky dome's diameter: tall enough to reach down to the roofs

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
    const float size = StarSize * (0.6f + 0.8f * unit(gen));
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
  auto& c = canvas.add<Canvas>();
  c.matchWidthOrHeight = 1.0f;  // laid out as the HUD around it
  c.fitSafeArea = true;
  canvas.add<UiRect>();
  // A dark plate behind the hour and a rim round its figures: white alone washes out
  // against a bright sky.
  SceneObject& plate = scene.create("HourPlate", &canvas);
  plate.add<UiRect>().place({0.5f, 1}, {0, -24}, {220, 64}, {0.5f, 1});
  auto& backing = plate.add<UiImage>();
  backing.color = {0, 0, 0, 0.45f};
  backing.raycastTarget = false;
  SceneObject& label = scene.create("Hour", &plate);
  label.add<UiRect>().stretch();
  auto& text = label.add<UiText>();
  text.fontSize = 44.0f;
  text.alignment = UiTextAnchor::MiddleCenter;
  text.wrap = false;
  text.color = {1, 1, 1, 0.95f};
  text.outline = {0, 0, 0, 0.8f};
  return text;
}

MaterialRef cloudMaterial(const char* name, const Rgba& colour, unsigned seed) {
  MaterialRef look = MaterialRef::create(colour, name);
  look->shader = MaterialShader::Unlit;
  look->blend = BlendMode::Alpha;
  look->fog = false;
  look->doubleSided = true;
  look->mainTexture = Texture::clouds(256, seed);
  look->mainTextureScale = {CloudTiling, CloudTiling};
  return look;
}

// The cloud layer does not turn with the clock; it drifts by its texture offset. It
// starts clear, so the dry weather swaps in the fair clouds at once and fades them in.
MeshVisual& buildClouds(Scene& scene, TIME& clock) {
  clock.Clouds = {cloudMaterial("FairClouds", FairClouds, FairCloudSeed),
                  cloudMaterial("RainClouds", RainClouds, RainCloudSeed)};
  SceneObject& layer = scene.create("Clouds");
  MaterialRef clear = cloudMaterial("NoClouds", FairClouds.withAlpha(0), FairCloudSeed);
  auto& visual = layer.add<MeshVisual>(Mesh::dome(), clear);
  visual.skyLayer = true;
  auto& shade = layer.add<CloudShade>();
  shade.clock = &clock;
  shade.colours = {FairClouds, RainClouds};
  return visual;
}

void plot(std::vector<std::uint8_t>& px, int size, int x, int y, float strength) {
  if (x < 0 || y < 0 || x >= size || y >= size) return;
  std::uint8_t& a = px[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
  a = static_cast<std::uint8_t>(std::max<float>(a, Mathf::clamp01(strength) * 255.0f));
}

// A bolt from the top edge down: straight strokes between kinks, a soft glow, a few forks.
void drawBolt(std::vector<std::uint8_t>& px, int size, std::mt19937& gen, float x, float y, float length,
              float width, int forks) {
  std::uniform_real_distribution<float> kink(-10.0f, 10.0f);
  std::uniform_real_distribution<float> stroke(6.0f, 16.0f);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float end = y - length;
  while (y > end && y > 0) {
    const float down = stroke(gen);
    const float dx = kink(gen);
    for (float t = 0; t < down; t += 0.5f) {
      const float cx = x + dx * t / down, cy = y - t;
      const int reach = static_cast<int>(width * 5);
      for (int ox = -reach; ox <= reach; ++ox) {
        const float d = std::fabs(static_cast<float>(ox)) / width;
        plot(px, size, static_cast<int>(cx) + ox, static_cast<int>(cy), d < 1 ? 1.0f : 0.3f / (d * d));
      }
    }
    x += dx;
    y -= down;
    if (forks > 0 && unit(gen) < 0.15f) {
      drawBolt(px, size, gen, x, y, length * 0.3f, width * 0.6f, forks - 1);
      --forks;
    }
  }
}

std::vector<TextureRef> lightningPictures() {
  constexpr int size = 256;
  std::mt19937 gen(LightningSeed);
  std::uniform_real_distribution<float> across(0.2f, 0.8f);
  std::vector<TextureRef> pictures;
  for (int p = 0; p < LightningPictures; ++p) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = 225;
      px[i + 1] = 232;
      px[i + 2] = 255;
      px[i + 3] = 0;  // clear around the bolt: the sky itself lights up with the flash
    }
    drawBolt(px, size, gen, across(gen) * size, size - 1.0f, size * 0.85f, 1.5f, 3);
    auto picture = Texture::fromPixels(size, size, std::move(px));
    picture->repeat = false;
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

// An upright picture in the sky dome, facing its middle, ahead of the object's heading.
MeshRef boltMesh() {
  auto mesh = std::make_shared<Mesh>();
  const Quat facing = Quat::euler(-BoltElevation, 0, 0);
  mesh->append(*Mesh::quad(), facing * Vec3{0, 0, 0.45f}, facing, BoltSize);
  mesh->markChanged();
  return mesh;
}

// The storm hangs under the rain, so it flashes only while rain falls. Its overlay
// picture stays off the screen; the sky shows the bolt instead.
SkyFlash& buildStorm(Scene& scene, SceneObject& rain) {
  SceneObject& overlay = scene.create("Storm", &rain);
  SceneObject& picture = scene.create("Picture", &overlay);
  picture.add<UiRect>().stretch();
  auto& image = picture.add<UiImage>();
  image.raycastTarget = false;
  image.color = Rgba{1, 1, 1, 0};
  picture.setActive(false);
  auto& storm = overlay.add<Storm>();
  storm.data = lightningPictures();
  storm.img = &image;

  SceneObject& sky = scene.create("Lightning", &rain);
  MaterialRef look = MaterialRef::create(Rgba{1, 1, 1, 0}, "Lightning");
  look->shader = MaterialShader::Unlit;
  look->blend = BlendMode::Additive;
  look->fog = false;
  look->doubleSided = true;
  look->mainTexture = storm.data.front();
  auto& bolt = sky.add<MeshVisual>(boltMesh(), look);
  bolt.skyLayer = true;
  bolt.setEnabled(false);
  auto& flash = sky.add<SkyFlash>();
  flash.source = &image;
  flash.pictures = storm.data;
  flash.bolt = &bolt;
  return flash;
}

void buildRainSky(SceneObject& pivot, TIME& clock, const MaterialRef& sky, SkyFlash& flash) {
  auto& shade = pivot.add<RainSky>();
  shade.clock = &clock;
  shade.sky = sky;
  shade.flash = &flash;
  shade.tint = SkyTint;
  shade.horizon = SkyHorizon;
  shade.stars = clock.star;
  shade.starColour = clock.star->material()->color;
}

// Rain falls in a volume over the camera and starts switched off; the city radio plays
// its sound.
SceneObject& buildRain(Scene& scene, SkyFlash*& flash) {
  SceneObject& rain = scene.create("Rain");
  rain.add<ParticleEmitter>().applyPreset(ParticlePreset::Rain);
  flash = &buildStorm(scene, rain);
  rain.setActive(false);
  return rain;
}

AudioChannel& buildThunder(Scene& scene, TIME& clock) {
  auto& channel = scene.create("Thunder").add<AudioChannel>();
  channel.spatial = false;
  channel.volume = ThunderVolume;
  clock.thunderClips = {GameSounds::get(GameSounds::Thunder1), GameSounds::get(GameSounds::Thunder2)};
  return channel;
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
  sun.shadowStrength = SunShadows;
  moon.shadowStrength = MoonShadows;
  auto& clock = pivot.add<TIME>();
  clock.Sun = &sun;
  clock.moon = &moon;
  clock.ColorD = DayFog;
  clock.ColorN = NightFog;
  clock.skybox = sky;
  clock.star = &buildStars(scene, pivot);
  clock.textTIME = &buildHourLabel(scene);
  clock.Cloud = &buildClouds(scene, clock);
  SkyFlash* flash = nullptr;
  clock.rainParticle = &buildRain(scene, flash);
  clock.thunderSound = &buildThunder(scene, clock);
  buildRainSky(pivot, clock, sky, *flash);
  return clock;
}
