/*
 * Keeps lists of the attached scene's drawable components, filled and emptied by observer
 * callbacks, and turns them into one picture per present(). Data shared by the frame's views is
 * prepared once, then come the shadow map, the cameras that draw into textures, the main view with
 * its effects, the canvas, and a blit to the window. What needs a GL context lives in GlState,
 * made by the first present() and dropped by releaseGl(), while the component lists outlive it.
 * Counts gather in GlState during the frame and reach callers through lastFrame once the frame is
 * complete.
 */
#include "platform/render/RenderService.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "core/ReportProbes.h"
#include "core/Screen.h"
#include "core/render/Camera.h"
#include "core/render/DetailGroup.h"
#include "core/render/LightSource.h"
#include "core/render/MeshVisual.h"
#include "core/render/ParticleEmitter.h"
#include "core/render/QualitySettings.h"
#include "core/render/RenderSettings.h"
#include "core/render/ScreenEffect.h"
#include "core/render/TrailEmitter.h"
#include "core/render/WorldText.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "platform/render/FrameCounters.h"
#include "platform/render/FrameLights.h"
#include "platform/render/GlAssets.h"
#include "platform/render/MeshBatcher.h"
#include "platform/render/PostChain.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/SkyPass.h"
#include "platform/render/SpritePass.h"
#include "platform/render/UiPass.h"
#include "platform/render/ViewPass.h"
#include "platform/render/VisualCollector.h"

namespace {

// Erases by pointer from a list of T. For a component of another type the cast gives null and the
// list stays as it is, so componentRemoved() can try one list after another without knowing the
// type.
template <class T>
void removeFrom(std::vector<T*>& v, Component& c) {
  if (auto* t = dynamic_cast<T*>(&c)) std::erase(v, t);
}

}  // namespace

// The vectors hold plain pointers to components the scene owns. An entry has to leave through
// componentRemoved() or detach() before its component dies, or the next frame would follow a
// dangling pointer.
struct RenderService::Impl {
  VisualCollector collector;
  FrameLights lights;
  std::vector<Camera*> cameras;
  std::vector<ParticleEmitter*> particles;
  std::vector<TrailEmitter*> trails;
  std::vector<WorldText*> texts;
  std::vector<ScreenEffect*> effects;

  // Grouped so that one reset frees the lot. The order of the members matters: the batcher and the
  // passes are built with references to `counters` and `assets`, so those two must be declared
  // first, which also makes them the last to be destroyed.
  struct GlState {
    FrameCounters counters;
    GlAssets assets;
    MeshBatcher meshes{assets, counters};
    ShadowPass shadows{assets};
    SkyPass sky{counters};
    SpritePass sprites{assets, counters};
    PostChain post;
    UiPass ui;
    GlTarget sceneTarget, sceneResolved, presentTarget;
    int maxSamples = 0;

    // Needs a current context. With a renderbuffer limit of 16384 and a texture limit of 8192,
    // drawable sides are limited to 8192, the size both kinds of storage can hold.
    GlState() {
      glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
      GLint renderbufferSide = 0, textureSide = 0;
      glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSide);
      glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
      Screen::limitDrawableSide(std::min(renderbufferSide, textureSide));  // a script's bigger window is refused
    }
    // Deletes GL names, so the context must still be current when the owner resets `gl`.
    ~GlState() {
      sceneTarget.release();
      sceneResolved.release();
      presentTarget.release();
    }
  };
  std::unique_ptr<GlState> gl;
  FrameCounters lastFrame;  // kept when the GL objects go, for the run's last report

  // Scratch kept from frame to frame so a steady frame allocates nothing.
  std::vector<Camera*> cameraOrder;
  // Refilled by each effectsOn() call, and put in running order by PostChain::run().
  std::vector<ScreenEffect*> cameraEffects;

  void drawFrame(Scene& scene);
  void prepareFrame(const Vec3& eye);
  void drawTextureCameras();
  void drawMainView(Camera& mainCam, int screenW, int screenH);
  PostChain::Sun sunOnPicture(const Camera& cam, int width, int height) const;
  void presentToWindow(int screenW, int screenH);
  void countMemory();
  bool redrawsNow(const Camera& cam) const;
  void drawView(const Camera& cam, GlTarget& target);
  std::vector<ScreenEffect*>& effectsOn(const SceneObject& cameraObject);
};

namespace {

// The report's names of the counters, and where each lives.
struct CounterField {
  // A plain function pointer is enough because the lambdas below capture nothing. Each widens its
  // counter to 64 bits, so counts and byte totals share one type.
  const char* name;
  std::int64_t (*read)(const FrameCounters&);
};
constexpr CounterField kCounterFields[] = {
    {"render.drawCalls", [](const FrameCounters& c) -> std::int64_t { return c.drawCalls; }},
    {"render.triangles", [](const FrameCounters& c) -> std::int64_t { return c.triangles; }},
    {"render.visualsVisited", [](const FrameCounters& c) -> std::int64_t { return c.visualsVisited; }},
    {"render.textureBytes", [](const FrameCounters& c) -> std::int64_t { return c.textureBytes; }},
    {"render.bufferBytes", [](const FrameCounters& c) -> std::int64_t { return c.bufferBytes; }},
    {"render.shadow.drawCalls", [](const FrameCounters& c) -> std::int64_t { return c.shadow.drawCalls; }},
    {"render.shadow.triangles", [](const FrameCounters& c) -> std::int64_t { return c.shadow.triangles; }},
    {"render.shadow.visualsVisited", [](const FrameCounters& c) -> std::int64_t { return c.shadow.visualsVisited; }},
};

}  // namespace

// The probes capture `this` and read lastFrame when they are asked, not when they are added. The
// destructor therefore has to remove each one by the same name, or a later report would call into
// a dead service.
RenderService::RenderService() : impl_(std::make_unique<Impl>()) {
  for (const CounterField& f : kCounterFields)
    ReportProbes::add(f.name, [this, read = f.read] { return nlohmann::json(read(counters())); });
}

// A service destroyed while still attached unhooks itself first, so the scene keeps no pointer to
// it or to its collector. The GL objects go next, which again asks for a current context.
RenderService::~RenderService() {
  if (scene_) {
    scene_->removeObserver(this);
    MeshVisual::watch(*scene_, nullptr);
  }
  releaseGl();
  for (const CounterField& f : kCounterFields) ReportProbes::remove(f.name);
}

// The lists and lastFrame stay, so counters() still answers afterwards and a later present()
// builds a fresh GlState.
void RenderService::releaseGl() { impl_->gl.reset(); }

void RenderService::finish() {
  if (impl_->gl) glFinish();
}

int RenderService::drawCalls() const { return counters().drawCalls; }

const FrameCounters& RenderService::counters() const { return impl_->lastFrame; }

void RenderService::attach(Scene& scene) {
  scene_ = &scene;
  MeshVisual::watch(scene, &impl_->collector);
  scene.addObserver(this);
}

// The lists are emptied in one go because their pointers belong to the scene being left. GL
// objects are kept for the next scene.
void RenderService::detach(Scene& scene) {
  scene.removeObserver(this);
  scene_ = nullptr;
  Impl& s = *impl_;
  MeshVisual::watch(scene, nullptr);
  s.collector.clear(), s.lights.all.clear(), s.cameras.clear(), s.particles.clear();
  s.trails.clear(), s.texts.clear(), s.effects.clear();
}

// The first matching type wins, so a component enters one list. Cameras keep their order of
// arrival, which later decides between cameras of equal depth.
void RenderService::componentAdded(Component& c) {
  Impl& s = *impl_;
  if (auto* v = dynamic_cast<MeshVisual*>(&c)) s.collector.add(*v);
  else if (auto* l = dynamic_cast<LightSource*>(&c)) s.lights.all.push_back(l);
  else if (auto* cam = dynamic_cast<Camera*>(&c)) s.cameras.push_back(cam);
  else if (auto* p = dynamic_cast<ParticleEmitter*>(&c)) s.particles.push_back(p);
  else if (auto* t = dynamic_cast<TrailEmitter*>(&c)) s.trails.push_back(t);
  else if (auto* w = dynamic_cast<WorldText*>(&c)) s.texts.push_back(w);
  else if (auto* d = dynamic_cast<DetailGroup*>(&c)) s.collector.addGroup(*d);
  else if (auto* e = dynamic_cast<ScreenEffect*>(&c)) s.effects.push_back(e);
}

void RenderService::componentRemoved(Component& c) {
  Impl& s = *impl_;
  if (auto* v = dynamic_cast<MeshVisual*>(&c)) s.collector.remove(*v);
  else if (auto* d = dynamic_cast<DetailGroup*>(&c)) s.collector.removeGroup(*d);
  removeFrom(s.lights.all, c), removeFrom(s.cameras, c), removeFrom(s.particles, c);
  removeFrom(s.trails, c), removeFrom(s.texts, c), removeFrom(s.effects, c);
}

// An exception from making the GL objects or from drawing ends rendering for good: nothing sets
// healthy_ back to true, so later calls return at once. lastFrame then still holds the counts of
// the last frame that was completed.
void RenderService::present(Scene& scene) {
  if (!healthy_) return;
  try {
    if (!impl_->gl) impl_->gl = std::make_unique<Impl::GlState>();
    impl_->drawFrame(scene);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "boulevard: the renderer stopped: %s\n", e.what());
    healthy_ = false;
  }
}

// Reads the off-screen picture instead of the window, whose back buffer has no defined content
// after a swap. Before the first frame, or after releaseGl(), it returns an empty vector and sets
// both sizes to 0.
std::vector<std::uint8_t> RenderService::readPixels(int& width, int& height) {
  width = height = 0;
  if (!impl_->gl || !impl_->gl->presentTarget.fbo) return {};
  GlTarget& t = impl_->gl->presentTarget;
  width = t.width;
  height = t.height;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  // Rows are packed without padding, to match the buffer of width * height * 4 bytes: 800 by 600
  // takes 1,920,000.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return px;
}

// Work shared by the views of a frame. It stays out of drawView() because that runs once per
// camera, and simulating there would age particles several times in one frame.
void RenderService::Impl::prepareFrame(const Vec3& eye) {
  collector.prepare(eye);
  // Particles move with the frame's game time; presets without particles show none.
  bool particlesOn = QualitySettings::current().particles;
  for (ParticleEmitter* p : particles) {
    if (!p->isActiveAndEnabled() || !particlesOn) p->clear();
    else p->simulate(Time::deltaTime(), eye);
  }
  lights.chooseSun();
  SkyPass::readColours(lights.lighting);
}

// Returns the shared scratch list, so the result holds until the next call. Optional effects drop
// out when the preset turns effects off; the others run under any preset.
std::vector<ScreenEffect*>& RenderService::Impl::effectsOn(const SceneObject& cameraObject) {
  cameraEffects.clear();
  bool optionalOn = QualitySettings::current().effects;
  for (ScreenEffect* e : effects)
    if (&e->object() == &cameraObject && e->isActiveAndEnabled() && (optionalOn || !e->optional())) cameraEffects.push_back(e);
  return cameraEffects;
}

void RenderService::Impl::drawFrame(Scene& scene) {
  GlState& g = *gl;
  // Assigned in place, since the batcher and the passes hold references to this object.
  g.counters = {};
  // A window with a side of 0 still gets a target of at least one pixel.
  const int screenW = std::max(1, Screen::width), screenH = std::max(1, Screen::height);
  SceneObject* mainObj = scene.mainCamera();
  Camera* mainCam = mainObj ? mainObj->get<Camera>() : nullptr;
  prepareFrame(mainObj ? mainObj->position() : Vec3{});
  // The shadow map is fitted to the main camera once, and the texture cameras drawn afterwards use
  // the same map.
  if (mainCam && mainCam->isActiveAndEnabled()) g.shadows.draw(*mainCam, lights.lighting, collector, g.meshes, g.counters);
  else g.shadows.off();

  // Before the main view, so that surfaces showing these textures get this frame's picture.
  drawTextureCameras();
  g.presentTarget.ensure(screenW, screenH, false);
  if (mainCam && mainCam->isActiveAndEnabled() && mainCam->targetTexture < 0) {
    drawMainView(*mainCam, screenW, screenH);
  } else {
    // With no main view to show, black is laid down so the canvas isn't drawn over the previous
    // frame.
    g.presentTarget.bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  presentToWindow(screenW, screenH);
}

// Sorts a copy by depth, lowest first, leaving the arrival order in `cameras` intact. A camera
// that skips this frame isn't drawn, so its texture keeps the earlier picture.
void RenderService::Impl::drawTextureCameras() {
  cameraOrder = cameras;
  // Insertion sort: stable like std::stable_sort, without its buffer, and there are few cameras.
  for (std::size_t i = 1; i < cameraOrder.size(); ++i)
    for (std::size_t j = i; j > 0 && cameraOrder[j]->depth < cameraOrder[j - 1]->depth; --j) std::swap(cameraOrder[j], cameraOrder[j - 1]);
  for (Camera* cam : cameraOrder)
    if (cam->targetTexture >= 0 && cam->isActiveAndEnabled() && redrawsNow(*cam))
      drawView(*cam, gl->assets.target(cam->targetTexture, cam->targetWidth, cam->targetHeight));
}

// The main view at the preset's resolution, multisampled as the preset asks, then its
// screen effects into the picture the window shows.
void RenderService::Impl::drawMainView(Camera& mainCam, int screenW, int screenH) {
  GlState& g = *gl;
  float scale = Mathf::clamp(QualitySettings::current().resolutionScale, 0.25f, 1.0f);
  // A 1920 by 1080 screen at scale 0.5 is drawn at 960 by 540; fractions are cut off, but a side
  // never falls below 1.
  int w = std::max(1, static_cast<int>(static_cast<float>(screenW) * scale));
  int h = std::max(1, static_cast<int>(static_cast<float>(screenH) * scale));
  // A preset asking for 8 samples on a driver that allows 4 gets 4; 0 turns multisampling off.
  const int samples = std::clamp(QualitySettings::current().antialiasing, 0, g.maxSamples);
  g.sceneTarget.ensure(w, h, true, samples);
  drawView(mainCam, g.sceneTarget);
  GLuint view = g.sceneTarget.color;
  // The effects sample an ordinary texture, so a multisampled view has to be resolved into one
  // first.
  if (samples > 0) {
    g.sceneResolved.ensure(w, h, false);
    g.sceneTarget.resolveInto(g.sceneResolved);
    view = g.sceneResolved.color;
  }
  GLuint picture = g.post.run(view, w, h, effectsOn(mainCam.object()), sunOnPicture(mainCam, w, h));
  // Bound after run(), which draws into targets of its own. The copy then stretches the picture to
  // screen size, and depth, blend or culling state left by the view could hide or mix it.
  g.presentTarget.bind();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  g.post.copy(picture);
  // A pass is one draw of one triangle, so the same number goes to both counters. The copy is
  // counted separately.
  g.counters.drawCalls += g.post.passes();
  g.counters.triangles += g.post.passes();
  g.counters.countDraw(1);
}

// Where the sun stands on the picture, for the effects that glow round it.
PostChain::Sun RenderService::Impl::sunOnPicture(const Camera& cam, int width, int height) const {
  PostChain::Sun sun;
  if (!lights.lighting.sun) return sun;
  ViewPass pass = ViewPass::of(cam, width, height);
  // A directional light has no position, so a point 1000 units toward it stands in. Behind the
  // camera, where w isn't positive, the divide would mirror it onto the picture, so the default,
  // not visible, is returned.
  Vec3 far = pass.position + lights.lighting.sunToward * 1000.0f;
  if (pass.viewProj.clipW(far) > 0) {
    Vec3 ndc = pass.viewProj.transformPoint(far);
    // From -1..1 to 0..1: (0.5, -0.2) becomes (0.75, 0.4).
    sun = {true, {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f}};
  }
  return sun;
}

// The canvas over the picture, then the picture into the window.
void RenderService::Impl::presentToWindow(int screenW, int screenH) {
  GlState& g = *gl;
  g.presentTarget.bind();
  g.ui.draw(UiDrawList::frame(), screenW, screenH, g.assets);
  g.counters.drawCalls += g.ui.drawCalls();
  g.counters.triangles += g.ui.triangles();

  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.presentTarget.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Both rectangles have the same size, so nearest filtering copies pixel for pixel.
  glBlitFramebuffer(0, 0, screenW, screenH, 0, 0, screenW, screenH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (Time::frameCount() % 120 == 0) {
    g.assets.sweep();
    g.sprites.dropEmptyGroups();
  }
  // After the clean-up, so the totals reflect it, and before the copy that publishes them.
  countMemory();
  lastFrame = g.counters;
}

void RenderService::Impl::countMemory() {
  GlState& g = *gl;
  g.counters.textureBytes = g.assets.textureBytes() + g.sceneTarget.bytes() + g.sceneResolved.bytes() + g.presentTarget.bytes() +
                            g.post.bytes() + g.shadows.bytes() + g.ui.atlasBytes();
  g.counters.bufferBytes = g.assets.bufferBytes() + g.sprites.bufferBytes();
}

// With redrawEvery 3 and redrawPhase 1 the camera draws on frames 2, 5, 8. Testing for <= 1 first
// keeps zero out of the modulo. A camera whose target doesn't exist yet draws regardless of its
// turn.
bool RenderService::Impl::redrawsNow(const Camera& cam) const {
  return cam.redrawEvery <= 1 || (Time::frameCount() + cam.redrawPhase) % cam.redrawEvery == 0 ||
         !gl->assets.hasTarget(cam.targetTexture);
}

// Opaque meshes first, then the sky where nothing covers it, then blended surfaces,
// then sprites.
void RenderService::Impl::drawView(const Camera& cam, GlTarget& target) {
  GlState& g = *gl;
  ViewPass pass = ViewPass::of(cam, target.width, target.height);
  target.bind();
  Rgba bg = cam.background;
  // glClear obeys the depth mask, so a mask left off by earlier blended draws would keep the old
  // depth.
  glDepthMask(GL_TRUE);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  lights.chooseFor(pass);
  if (!RenderSettings::skybox) {
    // No sky: reflections mirror the background colour.
    Lighting& L = lights.lighting;
    L.skyTop = L.skyHorizon = L.ground = bg;
    L.exposure = 1.0f;
  }
  // Fills the batcher's items for this view, so it must come before both mesh draws.
  g.counters.visualsVisited += collector.collect(pass, g.assets, g.meshes.items);
  g.meshes.drawOpaque(pass, lights, g.shadows);
  if (RenderSettings::skybox && cam.drawsSky) g.sky.draw(pass, lights.lighting);
  g.meshes.drawBlended(lights);
  g.sprites.draw(pass, particles, trails, texts);
}
