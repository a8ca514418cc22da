/*
 * Moves one wetness value between 0 and 1 with the rain flag, and blends each added material from
 * its stored dry look towards a soaked one. It writes to the shared materials themselves, so
 * whatever draws with them changes too.
 */
#include "content/world/WetGround.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "content/city/CityMaterials.h"
#include "core/ReportProbes.h"
#include "core/math/Mathf.h"
#include "core/render/Material.h"
#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "world/TIME.h"

void WetGround::add(const MaterialRef& surface) {
  if (!surface) return;
  // Add a surface while it is dry: its present values become the dry look.
  surfaces_.push_back({surface, surface->color, surface->specular, surface->reflectivity});
}

void WetGround::onCreate() {
  Ref<WetGround> self(*this);
  // Reports null once the component is gone.
  ReportProbes::add(*this, "world.wetness", [self]() -> nlohmann::json {
    if (!self) return nullptr;
    return std::round(self->wetness() * 100.0f) / 100.0f;
  });
}

void WetGround::onFrame() {
  const float before = wetness_;
  const float dt = Time::deltaTime();
  // The 0.01 floor avoids dividing by a zero time.
  if (TIME::IA_Rain)
    wetness_ = std::min(1.0f, wetness_ + dt / std::max(wetTime, 0.01f));
  else
    wetness_ = std::max(0.0f, wetness_ - dt / std::max(dryTime, 0.01f));
  // Clamping settles wetness at exactly 0 or 1, which ends the writes.
  if (wetness_ != before) apply();
}

void WetGround::apply() {
  // Scales stored values, so frames don't compound: wetness 0.5 with darken 0.6 gives 0.8.
  const float k = Mathf::lerp(1.0f, darken, wetness_);
  for (Surface& s : surfaces_) {
    s.material->color = {s.colour.r * k, s.colour.g * k, s.colour.b * k, s.colour.a};
    s.material->specular = std::min(1.0f, s.specular + shine * wetness_);
    s.material->reflectivity = s.reflectivity + mirror * wetness_;
  }
}

void buildWetGround(Scene& scene, const CityMaterials& materials) {
  Scene::BuildScope scope(scene);
  auto& wet = scene.create("WetGround").add<WetGround>();
  for (const MaterialRef& m : {materials.asphalt, materials.sidewalk, materials.plaza, materials.kerb, materials.markings})
    wet.add(m);
}
