#include <gtest/gtest.h>

#include "support/RequireGl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "core/Screen.h"
#include "core/render/Camera.h"
#include "core/render/DetailGroup.h"
#include "core/render/ParticleEmitter.h"
#include "core/render/QualitySettings.h"
#include "core/render/WorldText.h"
#include "core/render/Greyscale.h"
#include "core/render/LightSource.h"
#include "core/render/MeshVisual.h"
#include "core/render/RenderSettings.h"
#include "core/scene/Scene.h"
#include "core/time/Time.h"
#include "core/ui/UiDrawList.h"
#include "platform/render/ClipSpace.h"
#include "platform/render/RenderService.h"
#include "support/OffscreenWindow.h"

namespace {

struct Pixel {
  int r, g, b;
  int sum() const { return r + g + b; }
};

// A lit box on a ground plane under a low sun, drawn with no screen through SDL's
// offscreen driver (a real Mesa GL context).
class RenderGlTest : public ::testing::Test {
 protected:
  static constexpr int W = 200, H = 150;

  void SetUp() override {
    if (std::string error; !window_.open(W, H, error)) SKIP_OR_FAIL_WITHOUT_GL(error);
    RenderSettings::reset();
    UiDrawList::frame().quads.clear();
    renderer_ = std::make_unique<RenderService>();
    scene_ = std::make_unique<Scene>("test");
    renderer_->attach(*scene_);
    buildScene();
  }

  void TearDown() override {
    if (!window_.isOpen()) return;
    renderer_->detach(*scene_);
    renderer_.reset();
    scene_.reset();
    window_.close();
    RenderSettings::reset();
    UiDrawList::frame().quads.clear();
  }

  void buildScene() {
    Scene& s = *scene_;
    SceneObject& cam = s.create("Main Camera");
    cam.setTag("MainCamera");
    camera_ = &cam.add<Camera>();
    camera_->background = {0.1f, 0.1f, 0.1f, 1};
    cam.setPosition({-4, 3, -6});
    cam.lookAt({0, 0.5f, 0});

    SceneObject& ground = s.create("Ground");
    ground.setLocalScale({10, 1, 10});
    ground.add<MeshVisual>(Mesh::plane(), MaterialRef::create({0.5f, 0.5f, 0.5f, 1}));

    // One mesh, two parts: the box in slot 0 and a cap on top of it in slot 1.
    auto mesh = std::make_shared<Mesh>();
    mesh->append(*Mesh::box(), {0, 0.5f, 0}, Quat::identity(), {1, 1, 1}, 0);
    mesh->append(*Mesh::box(), {0, 1.1f, 0}, Quat::identity(), {1, 0.2f, 1}, 1);
    SceneObject& box = s.create("Box");
    box_ = &box.add<MeshVisual>();
    box_->mesh = mesh;
    box_->materials = {MaterialRef::create({0.8f, 0.8f, 0.8f, 1}), MaterialRef::create({0.8f, 0.1f, 0.1f, 1})};

    SceneObject& sun = s.create("Sun");
    sun.setRotation(Quat::lookRotation(Vec3{1, -0.7f, 0}.normalized()));
    sun.add<LightSource>(LightType::Directional, Rgba::white(), 1.0f);
    RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
  }

  std::vector<std::uint8_t> render() {
    renderer_->present(*scene_);
    EXPECT_TRUE(renderer_->healthy());
    int w = 0, h = 0;
    auto px = renderer_->readPixels(w, h);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    return px;
  }

  // Where a world point lands on the picture (origin bottom left).
  std::pair<int, int> project(const Vec3& world) const {
    const SceneObject& c = camera_->object();
    Mat4 vp = ClipSpace::projection(camera_->fieldOfView, static_cast<float>(W) / H, camera_->nearClip, camera_->farClip) *
              ClipSpace::view(c.position(), c.rotation(), camera_->dutch);
    Vec3 ndc = vp.transformPoint(world);
    return {static_cast<int>((ndc.x * 0.5f + 0.5f) * W), static_cast<int>((ndc.y * 0.5f + 0.5f) * H)};
  }

  // A spot 3 m over `under` looking straight down through a pattern dark on its left,
  // clear on its right.
  LightSource& patternedSpot(const Vec3& under, float range) {
    SceneObject& lamp = scene_->create("Zone light");
    lamp.setPosition(under + Vec3{0, 3, 0});
    lamp.setRotation(Quat::lookRotation({0, -1, 0}, {0, 0, 1}));
    auto& spot = lamp.add<LightSource>(LightType::Spot, Rgba::white(), 3.0f);
    spot.range = range;
    spot.spotAngle = 100;
    auto pattern = Texture::fromPixels(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    pattern->smooth = false;
    pattern->repeat = false;
    spot.cookie = pattern;
    return spot;
  }

  static Pixel at(const std::vector<std::uint8_t>& px, std::pair<int, int> p) {
    std::size_t i = (static_cast<std::size_t>(p.second) * W + static_cast<std::size_t>(p.first)) * 4;
    return {px.at(i), px.at(i + 1), px.at(i + 2)};
  }

  OffscreenWindow window_;
  std::unique_ptr<RenderService> renderer_;
  std::unique_ptr<Scene> scene_;
  Camera* camera_ = nullptr;
  MeshVisual* box_ = nullptr;
};

TEST_F(RenderGlTest, FaceTowardTheSunIsBrighterThanTheFaceAway) {
  auto px = render();
  Pixel lit = at(px, project({-0.5f, 0.5f, 0}));     // the -X face, toward the sun
  Pixel shaded = at(px, project({0, 0.5f, -0.5f}));  // the -Z face, edge-on to it
  EXPECT_GT(lit.sum(), shaded.sum() + 60) << "lit " << lit.sum() << " shaded " << shaded.sum();
  Pixel sky = at(px, {W / 2, H - 2});
  EXPECT_NEAR(sky.r, 26, 2);  // the camera's background where nothing is drawn
}

TEST_F(RenderGlTest, SkyLayerDrawsBehindTheScene) {
  auto before = render();
  auto stars = MaterialRef::create({1, 1, 1, 0.5f});
  stars->shader = MaterialShader::Unlit;
  stars->blend = BlendMode::Alpha;
  stars->fog = false;
  auto& dome = scene_->create("Stars").add<MeshVisual>(Mesh::dome(), stars);
  dome.skyLayer = true;
  auto after = render();
  Pixel skyBefore = at(before, {W / 2, H - 2}), skyAfter = at(after, {W / 2, H - 2});
  EXPECT_NEAR(skyAfter.r, (skyBefore.r + 255) / 2, 3);
  Pixel box = at(before, project({-0.5f, 0.5f, 0}));
  Pixel boxAfter = at(after, project({-0.5f, 0.5f, 0}));
  EXPECT_EQ(box.sum(), boxAfter.sum());
}

TEST_F(RenderGlTest, PointLightBrightensTheGroundNearIt) {
  Vec3 spot{-2.5f, 0, -2.5f};
  Pixel before = at(render(), project(spot));
  SceneObject& lamp = scene_->create("Lamp");
  lamp.setPosition(spot + Vec3{0, 1, 0});
  auto& light = lamp.add<LightSource>(LightType::Point, Rgba{1, 0.6f, 0.2f, 1}, 2.0f);
  light.range = 4;
  Pixel after = at(render(), project(spot));
  EXPECT_GT(after.r, before.r + 40);
  EXPECT_GT(after.r - after.b, before.r - before.b + 20);  // in the lamp's warm colour
}

TEST_F(RenderGlTest, LightCookiesMaskWhatTheirLightReaches) {
  Vec3 under{-2.5f, 0, -2.5f};
  auto before = render();
  SceneObject& lamp = patternedSpot(under, 8).object();
  auto after = render();
  auto gain = [&](Vec3 p) { return at(after, project(p)).sum() - at(before, project(p)).sum(); };
  Vec3 right = lamp.right();
  EXPECT_GT(gain(under + right * 1.2f), 150);
  EXPECT_LT(gain(under - right * 1.2f), 10);

  // A black pattern on the sun leaves the sunny face with ambient light only.
  Pixel sunny = at(after, project({-0.5f, 0.5f, 0}));
  for (LightSource* l : scene_->findObjectsOfType<LightSource>())
    if (l->type == LightType::Directional) l->cookie = Texture::solid(Rgba::black());
  Pixel masked = at(render(), project({-0.5f, 0.5f, 0}));
  EXPECT_LT(masked.sum(), sunny.sum() - 150);
}

// Each surface is lit by the lights that reach it, the patterned one keeping its pattern
// whatever other lights share the frame; a light out of view takes no slot from one in view.
TEST_F(RenderGlTest, EachSurfaceTakesTheLightsThatReachItAndLightsOutOfViewTakeNoSlot) {
  // A slab of its own under the patterned light, out of the other light's reach.
  const Vec3 patterned{2.5f, 0, -1}, plain{-2.5f, 0, -2.5f};
  SceneObject& slab = scene_->create("Slab");
  slab.setPosition(patterned + Vec3{0, 0.02f, 0});
  slab.setLocalScale({2, 0.04f, 2});
  slab.add<MeshVisual>(Mesh::box(), MaterialRef::create({0.5f, 0.5f, 0.5f, 1}));
  auto before = render();

  // The nearer light (first in the frame's list) reaches the ground by the box, not the slab.
  SceneObject& bulb = scene_->create("Bulb");
  bulb.setPosition(plain + Vec3{0, 1, 0});
  bulb.add<LightSource>(LightType::Point, Rgba{1, 0.6f, 0.2f, 1}, 2.0f).range = 2;
  SceneObject& lamp = patternedSpot(patterned, 4).object();
  auto after = render();
  auto gain = [&](const std::vector<std::uint8_t>& px, Vec3 p) { return at(px, project(p)).sum() - at(before, project(p)).sum(); };
  EXPECT_GT(gain(after, plain), 100);
  EXPECT_GT(gain(after, patterned + lamp.right() * 0.6f), 150);
  EXPECT_LT(gain(after, patterned - lamp.right() * 0.6f), 10);

  // One light a frame: a bright one behind the camera, nearer, must not take the slot.
  const int saved = QualitySettings::qualityLevel();
  int& slots = QualitySettings::levels[static_cast<std::size_t>(saved)].pixelLights;
  const int savedSlots = slots;
  slots = 1;
  lamp.setActive(false);
  SceneObject& behind = scene_->create("Behind");
  behind.setPosition(camera_->object().position() - camera_->object().forward() * 3.0f);
  behind.add<LightSource>(LightType::Point, Rgba::white(), 4.0f).range = 2.5f;
  auto oneSlot = render();
  slots = savedSlots;
  EXPECT_GT(gain(oneSlot, plain), 100);
}

TEST_F(RenderGlTest, FarGroundTendsToTheFogColour) {
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.9f, 0.2f, 0.9f, 1};
  RenderSettings::fogMode = FogMode::Exponential;
  RenderSettings::fogDensity = 0.05f;
  auto px = render();
  Pixel nearGround = at(px, project({-2, 0, -3}));
  Pixel farGround = at(px, project({20, 0, 40}));
  auto fogDistance = [](Pixel p) { return std::abs(p.r - 230) + std::abs(p.g - 51) + std::abs(p.b - 230); };
  EXPECT_LT(fogDistance(farGround), fogDistance(nearGround) / 2) << "near " << fogDistance(nearGround) << " far " << fogDistance(farGround);
  EXPECT_GT(farGround.r, farGround.g + 80);  // magenta, not the grey ground
}

TEST_F(RenderGlTest, GreyscaleGivesEqualRedGreenAndBlue) {
  camera_->object().add<Greyscale>();
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.9f, 0.2f, 0.4f, 1};
  auto px = render();
  int coloured = 0;
  for (std::size_t i = 0; i < px.size(); i += 4 * 37) {
    EXPECT_EQ(px[i], px[i + 1]);
    EXPECT_EQ(px[i + 1], px[i + 2]);
    coloured += px[i] > 30;
  }
  EXPECT_GT(coloured, 10);  // a picture, not a blank
}

TEST_F(RenderGlTest, MaterialSlotChangeRecoloursOnlyThatPart) {
  auto pBox = project({-0.5f, 0.4f, 0});
  auto pCap = project({-0.5f, 1.1f, 0});
  auto before = render();
  std::vector<MaterialRef> list = box_->materials;
  list.at(1) = MaterialRef::create({0.1f, 0.8f, 0.1f, 1});
  box_->materials = list;
  auto after = render();
  Pixel capBefore = at(before, pCap), capAfter = at(after, pCap);
  EXPECT_GT(capBefore.r, capBefore.g + 50);
  EXPECT_GT(capAfter.g, capAfter.r + 50);
  Pixel boxBefore = at(before, pBox), boxAfter = at(after, pBox);
  EXPECT_EQ(boxBefore.r, boxAfter.r);
  EXPECT_EQ(boxBefore.g, boxAfter.g);
  EXPECT_EQ(boxBefore.b, boxAfter.b);
}

TEST_F(RenderGlTest, MaterialsThatDifferOnlyInColourDrawTogetherAndOtherStatesApart) {
  render();
  const int plain = renderer_->drawCalls();
  auto cube = Mesh::box();
  std::vector<Material*> looks;
  const Rgba colours[] = {Rgba::red(), Rgba::green(), Rgba::blue()};
  for (int i = 0; i < 3; ++i) {
    SceneObject& o = scene_->create("Cube");
    o.setPosition({1.5f, 0.25f, -1.5f + 1.2f * static_cast<float>(i)});
    o.setLocalScale({0.5f, 0.5f, 0.5f});
    looks.push_back(o.add<MeshVisual>(cube, MaterialRef::create(colours[i])).materials[0].get());
  }
  auto px = render();
  EXPECT_EQ(renderer_->drawCalls(), plain + 1);  // one instanced call, each cube in its own colour
  Pixel red = at(px, project({1.5f, 0.5f, -1.5f})), green = at(px, project({1.5f, 0.5f, -0.3f}));
  EXPECT_GT(red.r, red.g + 50);
  EXPECT_GT(green.g, green.r + 50);
  looks[1]->doubleSided = true;
  render();
  EXPECT_EQ(renderer_->drawCalls(), plain + 2);
  looks[0]->doubleSided = true;  // the same state again as the middle one
  render();
  EXPECT_EQ(renderer_->drawCalls(), plain + 2);
  looks[2]->blend = BlendMode::Alpha;
  render();
  EXPECT_EQ(renderer_->drawCalls(), plain + 2);  // blended ones draw one by one: still one each
  looks[2]->blend = BlendMode::Opaque;
  looks[2]->mainTextureScale = {2, 2};
  looks[0]->doubleSided = looks[1]->doubleSided = false;
  render();
  EXPECT_EQ(renderer_->drawCalls(), plain + 2);  // the tiling is a state of its own
}

// The box and its cap follow each other in one mesh: in one material they are one call
// and the same picture as two calls of that material.
TEST_F(RenderGlTest, FollowingSubmeshesInOneMaterialDrawAsOneCall) {
  const MaterialRef grey = box_->materials[0];
  box_->materials[1] = MaterialRef::create(grey->color);  // equal look, another material
  auto apart = render();
  const int twoCalls = renderer_->drawCalls();
  box_->materials[1] = grey;
  auto together = render();
  EXPECT_EQ(renderer_->drawCalls(), twoCalls - 1);
  int worst = 0;
  for (std::size_t i = 0; i < apart.size(); ++i) worst = std::max(worst, std::abs(apart[i] - together[i]));
  EXPECT_LE(worst, 2) << "the same picture";
}

TEST_F(RenderGlTest, CameraTextureShowsOnAMaterialAndTheCanvasDrawsOnTop) {
  auto target = Texture::renderTarget(64, 64);
  SceneObject& roomCam = scene_->create("Room Camera");
  auto& rc = roomCam.add<Camera>();
  rc.background = {0.0f, 0.0f, 1.0f, 1};  // an empty room: all blue
  rc.targetTexture = target->id();
  roomCam.setPosition({0, 100, 0});
  auto window = MaterialRef::create();
  window->shader = MaterialShader::Unlit;
  window->mainTexture = target;
  box_->materials = {window, window};

  UiQuad q;
  q.min = {0, 0};
  q.max = {20, 20};
  q.color = {1, 1, 0, 1};
  UiDrawList::frame().quads.push_back(q);
  renderer_->present(*scene_);  // the room draws before the main view, so one frame shows it
  auto px = render();
  Pixel face = at(px, project({-0.5f, 0.5f, 0}));
  EXPECT_GT(face.b, 200);
  EXPECT_LT(face.r, 30);
  Pixel corner = at(px, {5, 5});
  EXPECT_GT(corner.r, 240);
  EXPECT_GT(corner.g, 240);
  EXPECT_LT(corner.b, 20);
}

// A texture camera may redraw at a lower rate, keeping its last picture between; any camera
// may leave out what would be too small on its picture.
TEST_F(RenderGlTest, TextureCamerasRedrawAtTheirRateAndSmallThingsCanBeLeftOut) {
  auto target = Texture::renderTarget(64, 64);
  auto& rc = scene_->create("Map Camera").add<Camera>();
  rc.background = {0.0f, 0.0f, 1.0f, 1};
  rc.targetTexture = target->id();
  rc.redrawEvery = 2;
  rc.object().setPosition({0, 100, 0});
  auto window = MaterialRef::create();
  window->shader = MaterialShader::Unlit;
  window->mainTexture = target;
  box_->materials = {window, window};
  const auto face = project({-0.5f, 0.5f, 0});
  // Channel 0 red, 1 green, 2 blue: the background asked for and the one on the picture.
  struct Step {
    long frame;
    int asked, shown;
  };
  const Rgba colours[3] = {Rgba::red(), Rgba::green(), Rgba::blue()};
  for (const Step& step : {Step{1, 2, 2}, Step{2, 0, 0}, Step{3, 1, 0}, Step{4, 1, 1}}) {
    TimeControl::setFrameCount(step.frame);
    rc.background = colours[step.asked];
    Pixel p = at(render(), face);  // the texture camera draws before the main view
    const int channel[3] = {p.r, p.g, p.b};
    EXPECT_GT(channel[step.shown], 200) << "frame " << step.frame;
  }
  TimeControl::reset();

  box_->materials = {MaterialRef::create({0.9f, 0.1f, 0.1f, 1}), MaterialRef::create({0.9f, 0.1f, 0.1f, 1})};
  camera_->minPixelRadius = 30;  // the box is about 15 pixels in radius, the ground hundreds
  Pixel left = at(render(), face);
  camera_->minPixelRadius = 0;
  Pixel drawn = at(render(), face);
  EXPECT_GT(drawn.r, drawn.g + 100);
  EXPECT_LT(std::abs(left.r - left.g), 20) << "the grey ground shows where the box was left out";
}

TEST_F(RenderGlTest, DetailLevelAndDrawDistanceChooseWhatIsDrawn) {
  // Two stand-ins at one spot: the near one (red) within 5 m, the far one (green) to 50 m.
  SceneObject& group = scene_->create("Block");
  group.setPosition({3, 0, 3});
  auto& lod = group.add<DetailGroup>();
  auto& near = scene_->create("Near", &group).add<MeshVisual>(Mesh::box(), MaterialRef::create(Rgba::red()));
  auto& far = scene_->create("Far", &group).add<MeshVisual>(Mesh::box(), MaterialRef::create(Rgba::green()));
  near.object().setLocalPosition({0, 0.5f, 0});
  far.object().setLocalPosition({0, 0.5f, 0});
  lod.levels = {{5, {Ref<MeshVisual>(near)}}, {50, {Ref<MeshVisual>(far)}}};
  auto spot = project({3, 0.5f, 2.5f});
  Pixel seen = at(render(), spot);
  EXPECT_GT(seen.g, seen.r + 50);  // the camera is about 10 m away: the far level

  int savedLevel = QualitySettings::qualityLevel();
  float savedDistance = QualitySettings::levels[static_cast<std::size_t>(savedLevel)].drawDistance;
  QualitySettings::levels[static_cast<std::size_t>(savedLevel)].drawDistance = 6;
  Pixel culled = at(render(), spot);
  QualitySettings::levels[static_cast<std::size_t>(savedLevel)].drawDistance = savedDistance;
  EXPECT_LT(std::abs(culled.r - culled.g), 20);  // beyond the draw distance: the grey ground or background
}

TEST_F(RenderGlTest, TextAndParticlesDrawInTheScene) {
  auto before = render();
  SceneObject& sign = scene_->create("Sign");
  sign.setPosition({-2.5f, 2.5f, -1});
  sign.lookAt(sign.position() + camera_->object().forward());
  auto& text = sign.add<WorldText>("ABC 123");
  text.size = 0.6f;
  text.color = {1, 1, 0, 1};
  SceneObject& fire = scene_->create("Sparks");
  fire.setPosition({2, 1.5f, -2});
  auto& sparks = fire.add<ParticleEmitter>();
  sparks.applyPreset(ParticlePreset::Smoke);
  sparks.startColor = sparks.endColor = {0, 1, 1, 1};
  sparks.startSize = sparks.endSize = 0.5f;
  sparks.rate = 200;
  sparks.simulate(0.5f, {});  // no runtime here, so game time stands still at present
  auto after = render();
  int yellow = 0, cyan = 0;
  for (std::size_t i = 0; i < after.size(); i += 4) {
    bool changed = after[i] != before[i] || after[i + 1] != before[i + 1] || after[i + 2] != before[i + 2];
    if (!changed) continue;
    yellow += after[i] > 200 && after[i + 1] > 200 && after[i + 2] < 80;
    cyan += after[i] < 120 && after[i + 1] > 150 && after[i + 2] > 150;
  }
  EXPECT_GT(yellow, 20);
  EXPECT_GT(cyan, 20);
}

TEST_F(RenderGlTest, CanvasShapesDiscAndRadialFill) {
  camera_->object().setActive(false);  // canvas only, over black
  UiQuad disc;
  disc.min = {10, 10};
  disc.max = {70, 70};
  disc.color = Rgba::white();
  disc.sprite = UiSprite::Disc;
  UiQuad quarter = disc;
  quarter.min = {100, 10};
  quarter.max = {160, 70};
  quarter.sprite = UiSprite::Solid;
  quarter.radialFill = 0.25f;  // the top-right quarter, clockwise from the top
  UiDrawList::frame().quads = {disc, quarter};
  auto px = render();
  EXPECT_GT(at(px, {40, 40}).sum(), 700);
  EXPECT_LT(at(px, {12, 12}).sum(), 30);      // the disc's corner is empty
  EXPECT_GT(at(px, {145, 55}).sum(), 700);    // top right
  EXPECT_LT(at(px, {115, 55}).sum(), 30);     // top left
  EXPECT_LT(at(px, {145, 25}).sum(), 30);     // bottom right
}

// Shades along the box's edges: a multisampled view blends them, the lowest preset,
// which draws none, leaves them hard.
TEST_F(RenderGlTest, EdgesAreSmoothedExceptInTheLowestPreset) {
  EXPECT_EQ(QualitySettings::levels.front().antialiasing, 0);
  const int saved = QualitySettings::qualityLevel();
  QualitySettings::setQualityLevel(2);  // full resolution, so nothing but the samples differs
  QualitySettings::Level& level = QualitySettings::levels[2];
  EXPECT_EQ(level.antialiasing, 4) << "on by default";
  auto shades = [&] {
    std::vector<std::uint8_t> px = render();
    std::set<int> seen;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) seen.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    return seen.size();
  };
  const std::size_t smooth = shades();
  level.antialiasing = 0;
  const std::size_t hard = shades();
  level.antialiasing = 4;
  QualitySettings::setQualityLevel(saved);
  EXPECT_GT(smooth, hard + 20) << "blended edge pixels";
}

}  // namespace

// The sun shines along +X and down: the box's shadow is a strip on the ground past its +X side.
TEST_F(RenderGlTest, TheSunCastsShadowsWhereThePresetAsksForThem) {
  const int saved = QualitySettings::qualityLevel();
  const Vec3 shaded{1.5f, 0, -0.4f}, open{1.5f, 0, -1.5f};
  LightSource* sun = nullptr;
  for (LightSource* l : scene_->findObjectsOfType<LightSource>())
    if (l->type == LightType::Directional) sun = l;
  ASSERT_NE(sun, nullptr);
  auto contrast = [&](int preset, float strength) {
    QualitySettings::setQualityLevel(preset);
    sun->shadowStrength = strength;
    auto px = render();
    return at(px, project(open)).sum() - at(px, project(shaded)).sum();
  };
  EXPECT_GT(contrast(2, 1.0f), 150) << "the box shadows the ground behind it";
  EXPECT_LT(std::abs(contrast(2, 0.0f)), 12) << "a light without shadows";
  EXPECT_LT(std::abs(contrast(0, 1.0f)), 12) << "the lowest preset draws none";
  const int half = contrast(2, 0.5f);
  EXPECT_GT(half, 50);
  EXPECT_LT(half, contrast(2, 1.0f) - 50) << "strength sets how dark";
  QualitySettings::setQualityLevel(saved);
}

// Static things out of every pass's reach are not looked at, nor are pooled (inactive)
// ones; a pooled one that comes live is drawn, and goes again when it is put back.
TEST_F(RenderGlTest, OnlyLiveVisualsWhereAPassReachesAreVisited) {
  render();
  const int plain = renderer_->counters().visualsVisited;
  auto cube = Mesh::box();
  auto grey = MaterialRef::create({0.5f, 0.5f, 0.5f, 1});
  for (int i = 0; i < 40; ++i) {  // a street of houses 300 m behind the camera
    SceneObject& o = scene_->create("House");
    o.setPosition({static_cast<float>(i % 8) * 10, 0.5f, -300.0f - static_cast<float>(i / 8) * 10});
    o.add<MeshVisual>(cube, grey).isStatic = true;
  }
  std::vector<SceneObject*> pooled;
  for (int i = 0; i < 20; ++i) {
    SceneObject& o = scene_->create("Pooled");
    o.setPosition({1.5f, 0.25f, -1.5f});
    o.setLocalScale({0.5f, 0.5f, 0.5f});
    o.add<MeshVisual>(cube, MaterialRef::create(Rgba::blue()));
    o.setActive(false);
    pooled.push_back(&o);
  }
  auto spot = project({1.5f, 0.5f, -1.5f});
  Pixel before = at(render(), spot);
  EXPECT_EQ(renderer_->counters().visualsVisited, plain);
  pooled[3]->setActive(true);
  Pixel shown = at(render(), spot);
  EXPECT_EQ(renderer_->counters().visualsVisited, plain + 1);
  EXPECT_GT(shown.b, shown.r + 50);
  EXPECT_LT(before.b, before.r + 20);
  pooled[3]->setActive(false);
  render();
  EXPECT_EQ(renderer_->counters().visualsVisited, plain);

  // Turned round, the camera sees the street: its houses are visited and drawn.
  camera_->object().setPosition({35, 3, -250});
  camera_->object().lookAt({35, 0.5f, -320});
  render();
  EXPECT_GE(renderer_->counters().visualsVisited, 40);
  EXPECT_LT(renderer_->counters().visualsVisited, 40 + plain + 1);
}

// Separate meshes with the same contents share one copy and draw as one instanced call;
// the triangles count every copy.
TEST_F(RenderGlTest, MeshesAlikeDrawAsOneCallAndTheFrameIsCounted) {
  render();
  const FrameCounters plain = renderer_->counters();
  EXPECT_GT(plain.textureBytes, 0);
  EXPECT_GT(plain.bufferBytes, 0);
  for (int i = 0; i < 3; ++i) {
    SceneObject& o = scene_->create("Post");
    o.setPosition({1.5f, 0.25f, -1.5f + 1.2f * static_cast<float>(i)});
    o.setLocalScale({0.5f, 0.5f, 0.5f});
    o.add<MeshVisual>(Mesh::box(), MaterialRef::create(Rgba::green()));  // a mesh of its own each
  }
  render();
  const FrameCounters& now = renderer_->counters();
  EXPECT_EQ(now.drawCalls, plain.drawCalls + 1);
  EXPECT_EQ(now.triangles, plain.triangles + 3 * 12);
  EXPECT_EQ(now.bufferBytes - plain.bufferBytes,
            static_cast<std::int64_t>(Mesh::box()->vertices.size() * sizeof(MeshVertex) + Mesh::box()->indices.size() * 4 + 3 * 96));
}

// An emission masked by the texture's alpha lights only where the alpha is full.
TEST_F(RenderGlTest, AMaskedEmissionGlowsOnlyWhereTheTextureSays) {
  auto mask = Texture::fromPixels(2, 1, {40, 40, 40, 0, 40, 40, 40, 255});  // dark both halves; the right one glows
  mask->smooth = false;
  mask->repeat = false;
  auto shop = MaterialRef::create(Rgba::white());
  shop->mainTexture = mask;
  shop->emission = {0.8f, 0.6f, 0.3f, 1};
  shop->emissionMasked = true;
  box_->setMaterialAt(0, shop);
  box_->setMaterialAt(1, shop);
  // The -X face toward the camera runs from z -0.5 (left on the picture) to +0.5.
  auto px = render();
  Pixel left = at(px, project({-0.5f, 0.5f, -0.3f})), right = at(px, project({-0.5f, 0.5f, 0.3f}));
  EXPECT_GT(right.sum(), left.sum() + 100) << "left " << left.sum() << " right " << right.sum();
  shop->emissionMasked = false;
  px = render();
  left = at(px, project({-0.5f, 0.5f, -0.3f}));
  EXPECT_GT(left.sum(), at(px, project({-0.5f, 0.5f, 0.3f})).sum() - 40) << "unmasked, both halves glow";
}

// Looks kept as rows of one texture differ only in each copy's texture offset: fading
// copies of one mesh in two rows batch in their far-to-near run, each in its row's
// colour, and a fade within half a colour step of solid draws with the solid ones.
TEST_F(RenderGlTest, RowsOfOneTextureDrawTogetherFadingOrNot) {
  render();
  const int plain = renderer_->drawCalls();
  auto rows = Texture::fromPixels(1, 2, {255, 0, 0, 255, 0, 255, 0, 255});  // red, then green
  rows->smooth = false;
  rows->repeat = false;
  auto cube = Mesh::box();
  std::vector<Material*> looks;
  for (int i = 0; i < 2; ++i) {
    SceneObject& o = scene_->create("Figure");
    o.setPosition({1.5f, 0.25f, -1.5f + 1.2f * static_cast<float>(i)});
    o.setLocalScale({0.5f, 0.5f, 0.5f});
    MaterialRef m = MaterialRef::create(Rgba::white());
    m->mainTexture = rows;
    m->mainTextureScale = {0.0f, 0.0f};  // every texel of the cube at its row's corner
    m->mainTextureOffset = {0.5f, 0.25f + 0.5f * static_cast<float>(i)};
    m->blend = BlendMode::Alpha;
    m->color.a = 0.6f;
    looks.push_back(o.add<MeshVisual>(cube, m).materials[0].get());
  }
  auto px = render();
  EXPECT_EQ(renderer_->drawCalls(), plain + 1);
  Pixel red = at(px, project({1.5f, 0.5f, -1.5f})), green = at(px, project({1.5f, 0.5f, -0.3f}));
  EXPECT_GT(red.r, red.g + 40);
  EXPECT_GT(green.g, green.r + 40);
  looks[0]->color.a = 0.999f;  // still easing in, as near solid as a colour can show
  render();
  EXPECT_EQ(renderer_->drawCalls(), plain + 2) << "one solid, one blended";
  looks[1]->color.a = 0.999f;
  render();
  EXPECT_EQ(renderer_->drawCalls(), plain + 1);
}

// Walls in several looks of a layered texture: each wall's u picks its layer, the
// picture wraps within the layer, and all of them are one call.
TEST_F(RenderGlTest, ALayeredTexturePaintsEachSurfaceInItsLayerInOneCall) {
  render();
  const int plain = renderer_->drawCalls();
  // Two layers of 2 x 1 texels: red | blue, then green | blue.
  auto layers = Texture::fromLayers(2, 1, 2, {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 0, 255, 255});
  layers->smooth = false;
  auto walls = std::make_shared<Mesh>();
  for (int layer = 0; layer < 2; ++layer) {
    Mesh quad = *Mesh::box();
    for (MeshVertex& v : quad.vertices) v.uv = {Texture::layerU(layer, 3.0f + v.uv.x * 0.4f), 0.5f};  // left texels, three repeats on
    walls->append(quad, {1.5f, 0.25f, -1.5f + 1.2f * static_cast<float>(layer)}, Quat::identity(), {0.5f, 0.5f, 0.5f});
  }
  MaterialRef m = MaterialRef::create(Rgba::white());
  m->mainTexture = layers;
  scene_->create("Walls").add<MeshVisual>(walls, m);
  auto px = render();
  EXPECT_EQ(renderer_->drawCalls(), plain + 1);
  Pixel first = at(px, project({1.5f, 0.5f, -1.5f})), second = at(px, project({1.5f, 0.5f, -0.3f}));
  EXPECT_GT(first.r, first.g + 40);
  EXPECT_GT(first.r, first.b + 40);
  EXPECT_GT(second.g, second.r + 40);
  EXPECT_GT(second.g, second.b + 40);
}
