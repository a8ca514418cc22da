#include "platform/render/RenderService.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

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
#include "platform/render/ClipSpace.h"
#include "platform/render/GlAssets.h"
#include "platform/render/GlProgram.h"
#include "platform/render/PostChain.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/Shaders.h"
#include "platform/render/SpriteGeometry.h"
#include "platform/render/UiPass.h"

namespace {

constexpr int kMaxLights = 16;

template <class T>
void removeFrom(std::vector<T*>& v, Component& c) {
  if (auto* t = dynamic_cast<T*>(&c)) std::erase(v, t);
}

// Orders materials by what a draw call must switch; colour and emission travel with each
// instance, so materials that differ only in those draw together. 0: the same state.
auto drawStateKey(const Material& m) {
  return std::make_tuple(m.mainTexture.get(), m.detailTexture.get(), static_cast<int>(m.shader), static_cast<int>(m.blend), m.doubleSided,
                           m.fog, m.worldMapped, m.specular, m.reflectivity, m.mainTextureOffset.x, m.mainTextureOffset.y, m.mainTextureScale.x,
                           m.mainTextureScale.y, m.detailTextureOffset.x, m.detailTextureOffset.y, m.detailTextureScale.x, m.detailTextureScale.y);
}
using DrawStateKey = decltype(drawStateKey(std::declval<const Material&>()));

std::uint64_t mix(std::uint64_t h) {  // a 64-bit finaliser: spreads pointers' and floats' bits
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

template <class T>
std::uint64_t bitsOf(const T& v) {
  if constexpr (std::is_pointer_v<T>) return reinterpret_cast<std::uintptr_t>(v);
  else if constexpr (std::is_same_v<T, float>) return std::bit_cast<std::uint32_t>(v);
  else return static_cast<std::uint64_t>(v);
}

struct MaterialHash {
  std::size_t operator()(const Material* m) const { return mix(bitsOf(m)); }
};

struct DrawStateHash {
  std::size_t operator()(const DrawStateKey& k) const {
    std::uint64_t h = 0;
    std::apply([&](const auto&... field) { ((h = mix(h ^ bitsOf(field))), ...); }, k);
    return h;
  }
};

// An open-addressing table for one frame's look-ups that keeps its memory: emptying it
// moves to a new generation instead of freeing anything.
template <class Key, class Hash>
class FrameTable {
 public:
  // Empties the table, with room for n keys.
  void reset(std::size_t n) {
    if (slots_.size() < 2 * n) {
      std::size_t size = 16;
      while (size < 2 * n) size *= 2;
      slots_.assign(size, {});
      generation_ = 0;
    }
    if (++generation_ == 0) {  // wrapped: old slots would look current
      for (Slot& slot : slots_) slot.generation = 0;
      generation_ = 1;
    }
  }
  // The value of key; absent, it becomes fresh().
  template <class Make>
  int findOrAdd(const Key& key, Make&& fresh) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash()(key) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.generation != generation_) {
        slot = {key, fresh(), generation_};
        return slot.value;
      }
      if (slot.key == key) return slot.value;
    }
  }

 private:
  struct Slot {
    Key key{};
    int value = 0;
    unsigned generation = 0;
  };
  std::vector<Slot> slots_;
  unsigned generation_ = 0;
};

struct Plane {
  Vec3 n;
  float d;
};

bool outsideOf(const std::array<Plane, 6>& frustum, const Vec3& centre, float radius) {
  for (const Plane& p : frustum)
    if (Vec3::dot(p.n, centre) + p.d < -radius) return true;
  return false;
}

// The six planes of a view-projection, normals pointing inside.
std::array<Plane, 6> frustumOf(const Mat4& vp) {
  std::array<Plane, 6> planes;
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      float sign = s == 0 ? 1.0f : -1.0f;
      Vec3 n{vp.at(3, 0) + sign * vp.at(i, 0), vp.at(3, 1) + sign * vp.at(i, 1), vp.at(3, 2) + sign * vp.at(i, 2)};
      float d = vp.at(3, 3) + sign * vp.at(i, 3);
      float len = n.magnitude();
      planes[static_cast<std::size_t>(i * 2 + s)] = {n / len, d / len};
    }
  return planes;
}

// One submesh of one visual to draw this pass.
struct DrawItem {
  GlAssets::GlMesh* mesh;
  const Mesh* source;
  SubMesh range;
  const Material* material;
  Mat4 model;
  float distance;
  int state = 0;  // materials with equal draw state share a number
  Vec3 centre{};  // the bounding sphere in the world, for the lights that reach it
  float radius = 0;
};

// What every pass of a frame shares: the sun, the chosen lights, the sky.
struct Lighting {
  Vec3 sunToward{0, 1, 0};
  Rgba sunColor{0, 0, 0, 1};
  const LightSource* sun = nullptr;
  Rgba skyTop, skyHorizon, ground;
  float exposure = 1.0f;
};

struct Pass {
  const Camera* camera;
  Vec3 position;
  Quat rotation;
  Mat4 viewProj;
  std::array<Plane, 6> frustum;
  float reach;  // metres: nearer of the far clip and the preset's draw distance
  ViewBasis basis;
  float pixelsPerMetre = 0;  // across the picture for a thing 1 m away
};

Pass makePass(const Camera& cam, int width, int height) {
  const SceneObject& o = cam.object();
  Pass p{&cam, o.position(), o.rotation(), {}, {}, 0, {}};
  float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
  float farClip = std::max(cam.farClip, cam.nearClip + 0.01f);
  p.viewProj = ClipSpace::projection(cam.fieldOfView, aspect, cam.nearClip, farClip) * ClipSpace::view(p.position, p.rotation, cam.dutch);
  p.frustum = frustumOf(p.viewProj);
  p.reach = std::min(farClip, QualitySettings::current().drawDistance);
  Quat q = cam.dutch != 0.0f ? p.rotation * Quat::angleAxis(cam.dutch, Vec3::forward()) : p.rotation;
  p.basis = {p.position, q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()};
  p.pixelsPerMetre = 0.5f * static_cast<float>(height) / std::tan(0.5f * cam.fieldOfView * Mathf::Deg2Rad);
  return p;
}

void setVec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
void setRgb(GLint loc, const Rgba& c) { glUniform3f(loc, c.r, c.g, c.b); }

}  // namespace

struct RenderService::Impl {
  std::vector<MeshVisual*> visuals;
  std::vector<LightSource*> lights;
  std::vector<Camera*> cameras;
  std::vector<ParticleEmitter*> particles;
  std::vector<TrailEmitter*> trails;
  std::vector<WorldText*> texts;
  std::vector<DetailGroup*> detailGroups;
  std::vector<ScreenEffect*> effects;

  struct GlState {
    GlAssets assets;
    GlProgram lit, sky, sprite;
    PostChain post;
    UiPass ui;
    ShadowMap shadow;
    GlTarget sceneTarget, sceneResolved, presentTarget;
    int maxSamples = 0;
    GLuint spriteVao = 0, spriteVbo = 0, emptyVao = 0;
    TextureRef softDisc = Texture::softDisc(32);
    std::vector<float> instanceData;
    std::vector<DrawItem> items, casters;
    int drawCalls = 0;

    GlState() {
      glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
      lit.build("lit", Shaders::litVertex, Shaders::litFragment);
      sky.build("sky", Shaders::skyVertex, Shaders::skyFragment);
      sprite.build("sprite", Shaders::spriteVertex, Shaders::spriteFragment);
      glGenVertexArrays(1, &spriteVao);
      glGenBuffers(1, &spriteVbo);
      glBindVertexArray(spriteVao);
      glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(12));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(20));
      glGenVertexArrays(1, &emptyVao);
      glBindVertexArray(0);
    }
    ~GlState() {
      glDeleteVertexArrays(1, &spriteVao);
      glDeleteBuffers(1, &spriteVbo);
      glDeleteVertexArrays(1, &emptyVao);
      sceneTarget.release();
      sceneResolved.release();
      presentTarget.release();
    }
  };
  std::unique_ptr<GlState> gl;

  std::vector<const MeshVisual*> hiddenByDetail;  // sorted
  Lighting lighting;
  float shadowStrength = 0;  // this frame's, 0 when the key light casts none
  std::vector<const LightSource*> pixelLights;
  // The chosen lights as the lit program takes them, and the set a draw last uploaded.
  float lightPos[kMaxLights * 4] = {}, lightColor[kMaxLights * 4] = {}, lightDir[kMaxLights * 4] = {};
  int cookieLight = -2;
  std::uint32_t boundLights = ~0u;
  // Scratch kept from frame to frame so a steady frame allocates nothing.
  std::vector<Camera*> cameraOrder;
  std::vector<ScreenEffect*> cameraEffects;
  std::vector<DrawItem> blendedScratch;
  FrameTable<const Material*, MaterialHash> stateOfMaterial;
  FrameTable<DrawStateKey, DrawStateHash> stateOfKey;
  struct SpriteGroup {
    GLuint texture;
    int blend;
    std::vector<SpriteVertex> vertices;
  };
  std::vector<SpriteGroup> spriteGroups;
  std::vector<SpriteVertex>& spriteGroup(GLuint texture, int blend);

  void drawFrame(Scene& scene);
  void prepareFrame(const Vec3& eye);
  void drawView(const Camera& cam, GlTarget& target);
  void chooseLights(const Pass& pass);
  bool redrawsNow(const Camera& cam) const;
  void packLights();
  std::uint32_t lightsReaching(std::size_t first, std::size_t count) const;
  void useLights(std::uint32_t mask);
  void drawSky(const Pass& pass);
  void drawShadows(const Camera& cam);
  void collectCasters(const Camera& cam);
  void fillInstances(const std::vector<DrawItem>& items);
  void drawInstanced(const DrawItem& d, std::size_t first, std::size_t count);
  void collect(const Pass& pass);
  void collectSubMeshes(const MeshVisual& v, const Mat4& model, float distance, const Vec3& centre, float radius);
  void numberDrawStates(std::vector<DrawItem>::iterator first, std::vector<DrawItem>::iterator last);
  std::vector<DrawItem>::iterator opaqueFirst(std::vector<DrawItem>& items);
  void drawMeshes(const Pass& pass);
  std::size_t sortItems();
  void setLitUniforms(const Pass& pass);
  void drawItems(std::size_t first, std::size_t last);
  void setSceneUniforms(GlProgram& p, const Pass& pass);
  void setMaterial(const Material& m);
  void setCookie(GlProgram& p);
  GlState& g() { return *gl; }
  void drawSprites(const Pass& pass);
  std::vector<ScreenEffect*>& effectsOn(const SceneObject& cameraObject);
};

RenderService::RenderService() : impl_(std::make_unique<Impl>()) {}

RenderService::~RenderService() {
  if (scene_) scene_->removeObserver(this);
  releaseGl();
}

void RenderService::releaseGl() { impl_->gl.reset(); }

void RenderService::finish() {
  if (impl_->gl) glFinish();
}

int RenderService::drawCalls() const { return impl_->gl ? impl_->gl->drawCalls : 0; }

void RenderService::attach(Scene& scene) {
  scene_ = &scene;
  scene.addObserver(this);
}

void RenderService::detach(Scene& scene) {
  scene.removeObserver(this);
  scene_ = nullptr;
  Impl& s = *impl_;
  s.visuals.clear(), s.lights.clear(), s.cameras.clear(), s.particles.clear();
  s.trails.clear(), s.texts.clear(), s.detailGroups.clear(), s.effects.clear();
}

void RenderService::componentAdded(Component& c) {
  Impl& s = *impl_;
  if (auto* v = dynamic_cast<MeshVisual*>(&c)) s.visuals.push_back(v);
  else if (auto* l = dynamic_cast<LightSource*>(&c)) s.lights.push_back(l);
  else if (auto* cam = dynamic_cast<Camera*>(&c)) s.cameras.push_back(cam);
  else if (auto* p = dynamic_cast<ParticleEmitter*>(&c)) s.particles.push_back(p);
  else if (auto* t = dynamic_cast<TrailEmitter*>(&c)) s.trails.push_back(t);
  else if (auto* w = dynamic_cast<WorldText*>(&c)) s.texts.push_back(w);
  else if (auto* d = dynamic_cast<DetailGroup*>(&c)) s.detailGroups.push_back(d);
  else if (auto* e = dynamic_cast<ScreenEffect*>(&c)) s.effects.push_back(e);
}

void RenderService::componentRemoved(Component& c) {
  Impl& s = *impl_;
  removeFrom(s.visuals, c), removeFrom(s.lights, c), removeFrom(s.cameras, c), removeFrom(s.particles, c);
  removeFrom(s.trails, c), removeFrom(s.texts, c), removeFrom(s.detailGroups, c), removeFrom(s.effects, c);
}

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

std::vector<std::uint8_t> RenderService::readPixels(int& width, int& height) {
  width = height = 0;
  if (!impl_->gl || !impl_->gl->presentTarget.fbo) return {};
  GlTarget& t = impl_->gl->presentTarget;
  width = t.width;
  height = t.height;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return px;
}


void RenderService::Impl::prepareFrame(const Vec3& eye) {
  // Level of detail from the main camera, once for every pass.
  hiddenByDetail.clear();
  for (DetailGroup* d : detailGroups) {
    if (!d->isActiveAndEnabled()) continue;
    int shown = d->levelFor(Vec3::distance(d->object().position(), eye));
    for (std::size_t i = 0; i < d->levels.size(); ++i)
      if (static_cast<int>(i) != shown)
        for (auto& v : d->levels[i].visuals)
          if (v) hiddenByDetail.push_back(v.get());
  }
  std::sort(hiddenByDetail.begin(), hiddenByDetail.end());

  // Particles move with the frame's game time; presets without particles show none.
  bool particlesOn = QualitySettings::current().particles;
  for (ParticleEmitter* p : particles) {
    if (!p->isActiveAndEnabled() || !particlesOn) p->clear();
    else p->simulate(Time::deltaTime(), eye);
  }

  // The sun: the brightest enabled directional light.
  Lighting& L = lighting;
  L = {};
  float best = -1;
  for (LightSource* l : lights) {
    if (l->type != LightType::Directional || !l->isActiveAndEnabled()) continue;
    float power = l->intensity * l->color.grayscale();
    if (power > best) {
      best = power;
      L.sun = l;
      L.sunToward = -l->object().forward();
      L.sunColor = l->color * l->intensity;
    }
  }
  if (RenderSettings::skybox) {
    static const int skyTint = Material::propertyToId("_SkyTint"), horizonColor = Material::propertyToId("_HorizonColor");
    static const int groundColor = Material::propertyToId("_GroundColor"), exposure = Material::propertyToId("_Exposure");
    const Material& sky = *RenderSettings::skybox;
    L.skyTop = sky.getColor(skyTint, {0.32f, 0.52f, 0.88f, 1});
    L.skyHorizon = sky.getColor(horizonColor, {0.75f, 0.8f, 0.86f, 1});
    L.ground = sky.getColor(groundColor, {0.36f, 0.34f, 0.32f, 1});
    L.exposure = sky.getFloat(exposure, 1.0f);
  }
}

std::vector<ScreenEffect*>& RenderService::Impl::effectsOn(const SceneObject& cameraObject) {
  cameraEffects.clear();
  bool optionalOn = QualitySettings::current().effects;
  for (ScreenEffect* e : effects)
    if (&e->object() == &cameraObject && e->isActiveAndEnabled() && (optionalOn || !e->optional())) cameraEffects.push_back(e);
  return cameraEffects;
}

void RenderService::Impl::drawFrame(Scene& scene) {
  GlState& g = *gl;
  g.drawCalls = 0;
  const int screenW = std::max(1, Screen::width), screenH = std::max(1, Screen::height);
  SceneObject* mainObj = scene.mainCamera();
  Camera* mainCam = mainObj ? mainObj->get<Camera>() : nullptr;
  prepareFrame(mainObj ? mainObj->position() : Vec3{});
  if (mainCam && mainCam->isActiveAndEnabled()) drawShadows(*mainCam);
  else shadowStrength = 0;

  cameraOrder = cameras;
  // Insertion sort: stable like std::stable_sort, without its buffer, and there are few cameras.
  for (std::size_t i = 1; i < cameraOrder.size(); ++i)
    for (std::size_t j = i; j > 0 && cameraOrder[j]->depth < cameraOrder[j - 1]->depth; --j) std::swap(cameraOrder[j], cameraOrder[j - 1]);
  for (Camera* cam : cameraOrder)
    if (cam->targetTexture >= 0 && cam->isActiveAndEnabled() && redrawsNow(*cam))
      drawView(*cam, g.assets.target(cam->targetTexture, cam->targetWidth, cam->targetHeight));

  g.presentTarget.ensure(screenW, screenH, false);
  if (mainCam && mainCam->isActiveAndEnabled() && mainCam->targetTexture < 0) {
    float scale = Mathf::clamp(QualitySettings::current().resolutionScale, 0.25f, 1.0f);
    int w = std::max(1, static_cast<int>(static_cast<float>(screenW) * scale));
    int h = std::max(1, static_cast<int>(static_cast<float>(screenH) * scale));
    // Edges are smoothed by drawing the view multisampled, as the quality preset asks.
    const int samples = std::clamp(QualitySettings::current().antialiasing, 0, g.maxSamples);
    g.sceneTarget.ensure(w, h, true, samples);
    drawView(*mainCam, g.sceneTarget);
    GLuint view = g.sceneTarget.color;
    if (samples > 0) {
      g.sceneResolved.ensure(w, h, false);
      g.sceneTarget.resolveInto(g.sceneResolved);
      view = g.sceneResolved.color;
    }

    PostChain::Sun sun;
    if (lighting.sun) {
      Pass pass = makePass(*mainCam, w, h);
      Vec3 far = pass.position + lighting.sunToward * 1000.0f;
      if (pass.viewProj.clipW(far) > 0) {
        Vec3 ndc = pass.viewProj.transformPoint(far);
        sun = {true, {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f}};
      }
    }
    GLuint picture = g.post.run(view, w, h, effectsOn(*mainObj), sun);
    g.presentTarget.bind();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    g.post.copy(picture);
    ++g.drawCalls;
  } else {
    g.presentTarget.bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  g.presentTarget.bind();
  g.ui.draw(UiDrawList::frame(), screenW, screenH, g.assets);
  g.drawCalls += g.ui.drawCalls();

  glBindFramebuffer(GL_READ_FRAMEBUFFER, g.presentTarget.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, screenW, screenH, 0, 0, screenW, screenH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (Time::frameCount() % 120 == 0) {
    g.assets.sweep();
    std::erase_if(spriteGroups, [](const SpriteGroup& group) { return group.vertices.empty(); });
  }
}

bool RenderService::Impl::redrawsNow(const Camera& cam) const {
  return cam.redrawEvery <= 1 || Time::frameCount() % cam.redrawEvery == 0 || !gl->assets.hasTarget(cam.targetTexture);
}

// Lights that reach nothing in view are left out: each one costs every pixel drawn.
void RenderService::Impl::chooseLights(const Pass& pass) {
  const Vec3& eye = pass.position;
  pixelLights.clear();
  for (const LightSource* l : lights) {
    if (l == lighting.sun || l->intensity <= 0 || !l->isActiveAndEnabled()) continue;
    if (l->type != LightType::Directional) {
      const Vec3 at = l->object().position();
      if (Vec3::distance(at, eye) - l->range > pass.reach || outsideOf(pass.frustum, at, l->range)) continue;
    }
    pixelLights.push_back(l);
  }
  // Directional lights besides the sun first, then the nearest, counting a light's
  // reach: a big light a little farther wins.
  auto score = [&](const LightSource* l) {
    return l->type == LightType::Directional ? -1e30f : Vec3::distance(l->object().position(), eye) - l->range;
  };
  std::size_t keep = static_cast<std::size_t>(std::clamp(QualitySettings::current().pixelLights, 0, kMaxLights));
  if (pixelLights.size() > keep) {
    std::partial_sort(pixelLights.begin(), pixelLights.begin() + static_cast<std::ptrdiff_t>(keep), pixelLights.end(),
                      [&](auto* a, auto* b) { return score(a) < score(b); });
    pixelLights.resize(keep);
  }
}

void RenderService::Impl::drawView(const Camera& cam, GlTarget& target) {
  Pass pass = makePass(cam, target.width, target.height);
  target.bind();
  Rgba bg = cam.background;
  glDepthMask(GL_TRUE);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  chooseLights(pass);
  if (!RenderSettings::skybox) {
    // No sky: reflections mirror the background colour.
    lighting.skyTop = lighting.skyHorizon = lighting.ground = bg;
    lighting.exposure = 1.0f;
  }
  collect(pass);
  drawMeshes(pass);
  drawSprites(pass);
}

void RenderService::Impl::fillInstances(const std::vector<DrawItem>& items) {
  GlState& g = *gl;
  constexpr std::size_t stride = GlAssets::kInstanceBytes / sizeof(float);
  g.instanceData.resize(items.size() * stride);
  for (std::size_t i = 0; i < items.size(); ++i) {
    float* out = g.instanceData.data() + i * stride;
    std::copy(items[i].model.m, items[i].model.m + 16, out);
    const Rgba& c = items[i].material->color;
    const Rgba& e = items[i].material->emission;
    const float extra[8] = {c.r, c.g, c.b, c.a, e.r, e.g, e.b, 0.0f};
    std::copy(extra, extra + 8, out + 16);
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.assets.instanceBuffer());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceData.size() * sizeof(float)), g.instanceData.data(), GL_STREAM_DRAW);
}

// The key light's shadow map around the main camera, when the light casts shadows, the
// preset draws them and the light stands above the horizon; low light fades them out.
// One draw of `count` copies of d's sub-mesh, their transforms from instance `first` on.
void RenderService::Impl::drawInstanced(const DrawItem& d, std::size_t first, std::size_t count) {
  GlState& g = *gl;
  g.assets.pointInstances(*d.mesh, first * GlAssets::kInstanceBytes);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.mesh->ibo);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.range.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(static_cast<std::size_t>(d.range.firstIndex) * 4),
                          static_cast<GLsizei>(count));
  ++g.drawCalls;
}

void RenderService::Impl::drawShadows(const Camera& cam) {
  GlState& g = *gl;
  const QualitySettings::Level& q = QualitySettings::current();
  const LightSource* key = lighting.sun;
  const float height = lighting.sunToward.y;
  shadowStrength = key && q.shadowResolution > 0 && q.shadowDistance > 0 ? key->shadowStrength : 0.0f;
  shadowStrength *= Mathf::clamp01((height - 0.05f) / 0.15f);
  if (shadowStrength <= 0) return;
  const SceneObject& eye = cam.object();
  Vec3 ahead = eye.forward();
  ahead.y = 0;
  ahead = ahead.sqrMagnitude() > 1e-6f ? ahead.normalized() : Vec3::forward();
  g.shadow.fit(eye.position(), ahead, lighting.sunToward, q.shadowDistance, q.shadowResolution);
  collectCasters(cam);
  auto& casters = g.casters;
  std::sort(casters.begin(), casters.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.source != b.source) return a.source < b.source;
    return a.range.firstIndex < b.range.firstIndex;
  });
  g.shadow.begin();
  if (!casters.empty()) fillInstances(casters);
  for (std::size_t i = 0; i < casters.size();) {
    const DrawItem& d = casters[i];
    std::size_t n = 1;
    while (i + n < casters.size() && casters[i + n].source == d.source && casters[i + n].range.firstIndex == d.range.firstIndex) ++n;
    drawInstanced(d, i, n);
    i += n;
  }
  g.shadow.end();
}

// Opaque lit surfaces the camera could show whose bounds reach into the shadow map.
void RenderService::Impl::collectCasters(const Camera& cam) {
  GlState& g = *gl;
  g.casters.clear();
  for (MeshVisual* v : visuals) {
    if (!v->mesh || v->materials.empty() || v->skyLayer || !v->castShadows || !v->isActiveAndEnabled()) continue;
    if (!(cam.cullingMask & (1u << (static_cast<unsigned>(v->layer) & 31u)))) continue;
    if (std::binary_search(hiddenByDetail.begin(), hiddenByDetail.end(), v)) continue;
    const SceneObject& o = v->object();
    const Mesh& mesh = *v->mesh;
    Vec3 scale = o.lossyScale();
    Mat4 model = Mat4::trs(o.position(), o.rotation(), scale);
    Vec3 centre = model.transformPoint((mesh.boundsMin() + mesh.boundsMax()) * 0.5f);
    Vec3 half = (mesh.boundsMax() - mesh.boundsMin()) * 0.5f;
    float radius = Vec3::scale(half, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}).magnitude();
    if (!g.shadow.reaches(centre, radius)) continue;
    GlAssets::GlMesh& glMesh = g.assets.mesh(v->mesh);
    int subs = mesh.subMeshCount();
    for (int i = 0; i < subs; ++i) {
      const MaterialRef& m = v->materials[static_cast<std::size_t>(std::min(i, static_cast<int>(v->materials.size()) - 1))];
      SubMesh range = mesh.subMesh(i);
      if (!m || range.indexCount == 0 || m->blend != BlendMode::Opaque || m->shader != MaterialShader::Lit) continue;
      g.casters.push_back({&glMesh, &mesh, range, m.get(), model, 0});
    }
  }
}

// Drawn after the opaque meshes at the far plane, so only the pixels nothing covers
// pay for it.
void RenderService::Impl::drawSky(const Pass& pass) {
  GlState& g = *gl;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  g.sky.use();
  // The far plane's corners back in the world give each pixel's direction.
  Mat4 inv = pass.viewProj.inverse();
  glUniformMatrix4fv(g.sky.uniform("uInvViewProj"), 1, GL_FALSE, inv.m);
  setVec3(g.sky.uniform("uCameraPos"), pass.position);
  setRgb(g.sky.uniform("uSkyTop"), lighting.skyTop);
  setRgb(g.sky.uniform("uSkyHorizon"), lighting.skyHorizon);
  setRgb(g.sky.uniform("uGround"), lighting.ground);
  setVec3(g.sky.uniform("uSunToward"), lighting.sunToward);
  setRgb(g.sky.uniform("uSunColor"), lighting.sun ? lighting.sunColor : Rgba::black());
  glUniform1f(g.sky.uniform("uExposure"), lighting.exposure);
  glBindVertexArray(g.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++g.drawCalls;
}

void RenderService::Impl::collect(const Pass& pass) {
  GlState& g = *gl;
  g.items.clear();
  for (MeshVisual* v : visuals) {
    if (!v->mesh || v->materials.empty() || !v->isActiveAndEnabled()) continue;
    if (!(pass.camera->cullingMask & (1u << (static_cast<unsigned>(v->layer) & 31u)))) continue;
    if (std::binary_search(hiddenByDetail.begin(), hiddenByDetail.end(), v)) continue;
    const SceneObject& o = v->object();
    const Mesh& mesh = *v->mesh;
    if (v->skyLayer) {
      float size = 1.8f * std::max(pass.camera->farClip, pass.camera->nearClip + 0.01f);
      collectSubMeshes(*v, Mat4::trs(pass.position, o.rotation(), {size, size, size}), 1e9f, pass.position, 1e9f);
      continue;
    }
    Vec3 scale = o.lossyScale();
    Mat4 model = Mat4::trs(o.position(), o.rotation(), scale);
    Vec3 centre = model.transformPoint((mesh.boundsMin() + mesh.boundsMax()) * 0.5f);
    Vec3 half = (mesh.boundsMax() - mesh.boundsMin()) * 0.5f;
    float radius = Vec3::scale(half, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}).magnitude();
    float distance = Vec3::distance(centre, pass.position);
    if (distance - radius > pass.reach) continue;
    if (radius * pass.pixelsPerMetre < pass.camera->minPixelRadius * std::max(distance, 1e-3f)) continue;
    if (outsideOf(pass.frustum, centre, radius)) continue;
    collectSubMeshes(*v, model, distance, centre, radius);
  }
}

void RenderService::Impl::collectSubMeshes(const MeshVisual& v, const Mat4& model, float distance, const Vec3& centre, float radius) {
  GlState& g = *gl;
  const Mesh& mesh = *v.mesh;
  GlAssets::GlMesh& glMesh = g.assets.mesh(v.mesh);
  int subs = mesh.subMeshCount();
  for (int i = 0; i < subs; ++i) {
    const MaterialRef& m = v.materials[static_cast<std::size_t>(std::min(i, static_cast<int>(v.materials.size()) - 1))];
    SubMesh range = mesh.subMesh(i);
    if (!m || range.indexCount == 0) continue;
    // A blended surface with no alpha (the stars by day) adds nothing to the picture.
    if (m->blend != BlendMode::Opaque && m->color.a <= 0) continue;
    g.items.push_back({&glMesh, &mesh, range, m.get(), model, distance, 0, centre, radius});
  }
}

void RenderService::Impl::setSceneUniforms(GlProgram& p, const Pass& pass) {
  glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, pass.viewProj.m);
  setVec3(p.uniform("uCameraPos"), pass.position);
  int mode = !RenderSettings::fog ? 0 : RenderSettings::fogMode == FogMode::Linear ? 1 : RenderSettings::fogMode == FogMode::Exponential ? 2 : 3;
  glUniform1i(p.uniform("uFogMode"), mode);
  setRgb(p.uniform("uFogColor"), RenderSettings::fogColor);
  glUniform3f(p.uniform("uFogParams"), RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
}

void RenderService::Impl::setMaterial(const Material& m) {
  GlState& g = *gl;
  GlProgram& p = g.lit;
  glUniform4f(p.uniform("uMainST"), m.mainTextureOffset.x, m.mainTextureOffset.y, m.mainTextureScale.x, m.mainTextureScale.y);
  glUniform4f(p.uniform("uDetailST"), m.detailTextureOffset.x, m.detailTextureOffset.y, m.detailTextureScale.x, m.detailTextureScale.y);
  glUniform1i(p.uniform("uLit"), m.shader == MaterialShader::Lit ? 1 : 0);
  glUniform1i(p.uniform("uWorldMapped"), m.worldMapped ? 1 : 0);
  glUniform1i(p.uniform("uUseFog"), m.fog && RenderSettings::fog ? 1 : 0);
  glUniform1f(p.uniform("uSpecular"), m.specular);
  glUniform1f(p.uniform("uReflectivity"), m.reflectivity);
  glUniform1i(p.uniform("uUseDetail"), m.detailTexture ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.assets.texture(m.mainTexture.get()));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.detailTexture ? g.assets.texture(m.detailTexture.get()) : g.assets.white());
  if (m.doubleSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  if (m.blend == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  } else {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (m.blend == BlendMode::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  }
}

// Colour and emission travel with each instance, so materials that differ only in
// those share a number and draw together; numbers go by first appearance.
void RenderService::Impl::numberDrawStates(std::vector<DrawItem>::iterator first, std::vector<DrawItem>::iterator last) {
  const auto n = static_cast<std::size_t>(last - first);
  stateOfMaterial.reset(n);
  stateOfKey.reset(n);
  int states = 0;
  for (auto it = first; it != last; ++it) {
    if (it != first && it->material == (it - 1)->material) {  // runs of one material are common
      it->state = (it - 1)->state;
      continue;
    }
    const Material& m = *it->material;
    it->state = stateOfMaterial.findOrAdd(&m, [&] { return stateOfKey.findOrAdd(drawStateKey(m), [&] { return states++; }); });
  }
}

// Opaque items to the front, both groups in their order (std::stable_partition would
// take a buffer every frame); returns the first blended item.
std::vector<DrawItem>::iterator RenderService::Impl::opaqueFirst(std::vector<DrawItem>& items) {
  blendedScratch.clear();
  std::size_t kept = 0;
  for (DrawItem& d : items) {
    if (d.material->blend == BlendMode::Opaque) items[kept++] = d;
    else blendedScratch.push_back(d);
  }
  std::copy(blendedScratch.begin(), blendedScratch.end(), items.begin() + static_cast<std::ptrdiff_t>(kept));
  return items.begin() + static_cast<std::ptrdiff_t>(kept);
}

// One light pattern per view: the sun's, else the first pixel light with one (point
// lights take none).
void RenderService::Impl::setCookie(GlProgram& p) {
  int index = -2;
  const LightSource* owner = nullptr;
  if (lighting.sun && lighting.sun->cookie) {
    index = -1;
    owner = lighting.sun;
  } else {
    for (std::size_t i = 0; i < pixelLights.size() && !owner; ++i)
      if (pixelLights[i]->cookie && pixelLights[i]->type != LightType::Point) {
        index = static_cast<int>(i);
        owner = pixelLights[i];
      }
  }
  glUniform1i(p.uniform("uCookieLight"), index);
  cookieLight = index;
  if (!owner) return;
  const SceneObject& o = owner->object();
  bool tiled = owner->type == LightType::Directional;
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, g().assets.texture(owner->cookie.get()));
  glUniform1i(p.uniform("uCookieMode"), tiled ? 1 : 2);
  setVec3(p.uniform("uCookieRight"), o.right());
  setVec3(p.uniform("uCookieUp"), o.up());
  setVec3(p.uniform("uCookieForward"), o.forward());
  setVec3(p.uniform("uCookieOrigin"), o.position());
  glUniform1f(p.uniform("uCookieSize"), tiled ? std::max(0.01f, owner->cookieSize) : std::tan(0.5f * owner->spotAngle * Mathf::Deg2Rad));
}

// Opaque first, grouped so that one material and mesh draw as one instanced call; then
// the sky where nothing covers it; then blended surfaces from far to near.
void RenderService::Impl::drawMeshes(const Pass& pass) {
  GlState& g = *gl;
  auto& items = g.items;
  const std::size_t firstBlended = sortItems();
  if (!items.empty()) {
    fillInstances(items);
    setLitUniforms(pass);
    drawItems(0, firstBlended);
  }
  if (RenderSettings::skybox) drawSky(pass);
  if (firstBlended < items.size()) {
    // The lit program keeps its uniforms across the sky's draw: only the state comes back.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    gl->lit.use();
    drawItems(firstBlended, items.size());
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Returns where the blended items start.
std::size_t RenderService::Impl::sortItems() {
  auto& items = gl->items;
  auto firstBlended = opaqueFirst(items);
  numberDrawStates(items.begin(), firstBlended);
  std::sort(items.begin(), firstBlended, [](const DrawItem& a, const DrawItem& b) {
    if (a.state != b.state) return a.state < b.state;
    if (a.source != b.source) return a.source < b.source;
    return a.range.firstIndex < b.range.firstIndex;
  });
  std::sort(firstBlended, items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
    return a.distance > b.distance;
  });
  return static_cast<std::size_t>(firstBlended - items.begin());
}

void RenderService::Impl::setLitUniforms(const Pass& pass) {
  GlState& g = *gl;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  GlProgram& p = g.lit;
  p.use();
  setSceneUniforms(p, pass);
  glUniform1i(p.uniform("uMainTex"), 0);
  glUniform1i(p.uniform("uDetailTex"), 1);
  glUniform1i(p.uniform("uCookie"), 2);
  setVec3(p.uniform("uSunToward"), lighting.sunToward);
  setRgb(p.uniform("uSunColor"), lighting.sun ? lighting.sunColor : Rgba::black());
  setCookie(p);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, g.shadow.texture());
  glUniform1i(p.uniform("uShadowMap"), 3);
  glUniformMatrix4fv(p.uniform("uShadowLookup"), 1, GL_FALSE, g.shadow.lookup().m);
  glUniform1f(p.uniform("uShadowStrength"), shadowStrength);
  glUniform1f(p.uniform("uShadowTexel"), g.shadow.texel());
  glUniform1f(p.uniform("uShadowOffset"), 1.5f * g.shadow.metresPerTexel());
  Rgba amb = RenderSettings::ambientLight * RenderSettings::ambientIntensity;
  setRgb(p.uniform("uAmbient"), amb);
  glUniform1f(p.uniform("uReflection"), RenderSettings::reflectionIntensity);
  setRgb(p.uniform("uSkyTop"), lighting.skyTop * lighting.exposure);
  setRgb(p.uniform("uSkyHorizon"), lighting.skyHorizon * lighting.exposure);
  packLights();
}

void RenderService::Impl::drawItems(std::size_t first, std::size_t last) {
  auto& items = gl->items;
  const Material* bound = nullptr;
  for (std::size_t i = first; i < last;) {
    const DrawItem& d = items[i];
    bool blended = d.material->blend != BlendMode::Opaque;
    std::size_t n = 1;
    if (!blended)
      while (i + n < last && items[i + n].source == d.source && items[i + n].range.firstIndex == d.range.firstIndex &&
             items[i + n].state == d.state)
        ++n;
    if (d.material != bound) {
      setMaterial(*d.material);
      bound = d.material;
    }
    if (d.material->shader == MaterialShader::Lit) useLights(lightsReaching(i, n));
    drawInstanced(d, i, n);
    i += n;
  }
}

// The chosen lights in the program's layout; each draw then takes the ones that reach it.
void RenderService::Impl::packLights() {
  for (std::size_t i = 0; i < pixelLights.size(); ++i) {
    const LightSource& l = *pixelLights[i];
    Vec3 at = l.object().position(), fwd = l.object().forward();
    float* P = lightPos + i * 4;
    float* C = lightColor + i * 4;
    float* D = lightDir + i * 4;
    P[0] = at.x, P[1] = at.y, P[2] = at.z, P[3] = std::max(0.01f, l.range);
    C[0] = l.color.r * l.intensity, C[1] = l.color.g * l.intensity, C[2] = l.color.b * l.intensity;
    C[3] = l.type == LightType::Directional ? 3.0f : l.type == LightType::Spot ? 2.0f : 1.0f;
    D[0] = fwd.x, D[1] = fwd.y, D[2] = fwd.z, D[3] = std::cos(0.5f * l.spotAngle * Mathf::Deg2Rad);
  }
  boundLights = ~0u;
}

// Bit i: pixel light i reaches the bounds of one of these copies.
std::uint32_t RenderService::Impl::lightsReaching(std::size_t first, std::size_t count) const {
  const auto& items = gl->items;
  std::uint32_t mask = 0;
  for (std::size_t l = 0; l < pixelLights.size(); ++l) {
    if (pixelLights[l]->type == LightType::Directional) {
      mask |= 1u << l;
      continue;
    }
    const Vec3 at{lightPos[l * 4], lightPos[l * 4 + 1], lightPos[l * 4 + 2]};
    const float range = lightPos[l * 4 + 3];
    for (std::size_t i = first; i < first + count; ++i)
      if (Vec3::distance(items[i].centre, at) < items[i].radius + range) {
        mask |= 1u << l;
        break;
      }
  }
  return mask;
}

void RenderService::Impl::useLights(std::uint32_t mask) {
  if (mask == boundLights) return;
  boundLights = mask;
  float pos[kMaxLights * 4], col[kMaxLights * 4], dir[kMaxLights * 4];
  int n = 0, cookie = cookieLight < 0 ? cookieLight : -3;  // -3: the light with the pattern is not here
  for (std::size_t l = 0; l < pixelLights.size(); ++l) {
    if (!(mask & (1u << l))) continue;
    if (static_cast<int>(l) == cookieLight) cookie = n;
    std::copy(lightPos + l * 4, lightPos + l * 4 + 4, pos + n * 4);
    std::copy(lightColor + l * 4, lightColor + l * 4 + 4, col + n * 4);
    std::copy(lightDir + l * 4, lightDir + l * 4 + 4, dir + n * 4);
    ++n;
  }
  GlProgram& p = gl->lit;
  glUniform1i(p.uniform("uLightCount"), n);
  glUniform1i(p.uniform("uCookieLight"), cookie);
  if (n == 0) return;
  glUniform4fv(p.uniform("uLightPos"), n, pos);
  glUniform4fv(p.uniform("uLightColor"), n, col);
  glUniform4fv(p.uniform("uLightDir"), n, dir);
}

void RenderService::Impl::drawSprites(const Pass& pass) {
  GlState& g = *gl;
  // Groups by texture and blend; each group one draw.
  for (SpriteGroup& group : spriteGroups) group.vertices.clear();
  for (ParticleEmitter* e : particles) {
    if (e->particles().empty() || !e->isActiveAndEnabled()) continue;
    GLuint tex = e->streak ? g.assets.white() : g.assets.texture(e->texture ? e->texture.get() : g.softDisc.get());
    SpriteGeometry::appendParticles(*e, pass.basis, spriteGroup(tex, static_cast<int>(e->blend)));
  }
  for (TrailEmitter* t : trails) {
    if (t->points().size() < 2 || !t->isActiveAndEnabled()) continue;
    GLuint tex = t->material && t->material->mainTexture ? g.assets.texture(t->material->mainTexture.get()) : g.assets.white();
    auto& out = spriteGroup(tex, static_cast<int>(t->material ? t->material->blend : BlendMode::Alpha));
    std::size_t before = out.size();
    SpriteGeometry::appendTrail(*t, pass.basis, Time::time(), out);
    if (t->material)
      for (std::size_t i = before; i < out.size(); ++i) {
        out[i].r *= t->material->color.r, out[i].g *= t->material->color.g, out[i].b *= t->material->color.b, out[i].a *= t->material->color.a;
      }
  }
  for (WorldText* w : texts)
    if (w->isActiveAndEnabled() && !w->text.empty()) SpriteGeometry::appendText(*w, pass.basis, spriteGroup(g.assets.white(), static_cast<int>(BlendMode::Alpha)));
  if (std::all_of(spriteGroups.begin(), spriteGroups.end(), [](const SpriteGroup& group) { return group.vertices.empty(); })) return;

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  GlProgram& p = g.sprite;
  p.use();
  setSceneUniforms(p, pass);
  glUniform1i(p.uniform("uTex"), 0);
  glUniform1i(p.uniform("uUseFog"), RenderSettings::fog ? 1 : 0);
  glBindVertexArray(g.spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.spriteVbo);
  for (const SpriteGroup& group : spriteGroups) {
    const auto& verts = group.vertices;
    if (verts.empty()) continue;
    if (group.blend == static_cast<int>(BlendMode::Additive)) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, group.texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SpriteVertex)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    ++g.drawCalls;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Groups stay sorted by texture and blend, so sprites draw in the same order each frame;
// a group left empty keeps its buffer for the next frame.
std::vector<SpriteVertex>& RenderService::Impl::spriteGroup(GLuint texture, int blend) {
  auto before = [](const SpriteGroup& group, std::pair<GLuint, int> key) { return std::make_pair(group.texture, group.blend) < key; };
  auto it = std::lower_bound(spriteGroups.begin(), spriteGroups.end(), std::make_pair(texture, blend), before);
  if (it == spriteGroups.end() || it->texture != texture || it->blend != blend) it = spriteGroups.insert(it, {texture, blend, {}});
  return it->vertices;
}
