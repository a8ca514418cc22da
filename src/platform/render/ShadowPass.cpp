/*
 * Decides each frame whether the key light casts shadows and how strongly, then fills the shadow
 * map with instanced casters. draw() has to run before setLookupUniforms(), which uploads the
 * strength and matrix it left behind. At zero strength draw() returns early and the map keeps its
 * earlier contents.
 */
#include "platform/render/ShadowPass.h"

#include <algorithm>

#include "core/math/Mathf.h"
#include "core/render/Camera.h"
#include "core/render/LightSource.h"
#include "core/render/QualitySettings.h"
#include "core/scene/SceneObject.h"
#include "platform/render/FrameLights.h"
#include "platform/render/MeshBatcher.h"
#include "platform/render/VisualCollector.h"

void ShadowPass::draw(const Camera& cam, const Lighting& lighting, const VisualCollector& collector, MeshBatcher& batcher) {
  const QualitySettings::Level& q = QualitySettings::current();
  const LightSource* key = lighting.sun;
  const float height = lighting.sunToward.y;
  strength_ = key && q.shadowResolution > 0 && q.shadowDistance > 0 ? key->shadowStrength : 0.0f;
  // Fades with the light's height: 0.05 gives 0, 0.125 gives half and 0.2 or more gives full
  // strength.
  strength_ *= Mathf::clamp01((height - 0.05f) / 0.15f);
  if (strength_ <= 0) return;
  const SceneObject& eye = cam.object();
  Vec3 ahead = eye.forward();
  ahead.y = 0;
  // Looking straight up or down leaves no horizontal direction to normalize, so a fixed one is
  // used.
  ahead = ahead.sqrMagnitude() > 1e-6f ? ahead.normalized() : Vec3::forward();
  map_.fit(eye.position(), ahead, lighting.sunToward, q.shadowDistance, q.shadowResolution);
  collector.collectCasters(cam, map_, assets_, casters_);
  // Brings equal mesh ranges together so each run becomes one instanced draw: A, B, A sorts to A,
  // A, B and takes two draws. Instances are filled after the sort because the loop passes
  // positions in the sorted list.
  std::sort(casters_.begin(), casters_.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.source != b.source) return a.source < b.source;
    return a.range.firstIndex < b.range.firstIndex;
  });
  map_.begin();
  if (!casters_.empty()) batcher.fillInstances(casters_);
  for (std::size_t i = 0; i < casters_.size();) {
    const DrawItem& d = casters_[i];
    std::size_t n = 1;
    while (i + n < casters_.size() && casters_[i + n].source == d.source && casters_[i + n].range.firstIndex == d.range.firstIndex) ++n;
    batcher.drawInstanced(d, i, n);
    i += n;
  }
  map_.end();
}

// `p` must already be in use, since glUniform calls write to the current program.
void ShadowPass::setLookupUniforms(GlProgram& p) {
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, map_.texture());
  glUniform1i(p.uniform("uShadowMap"), 3);
  glUniformMatrix4fv(p.uniform("uShadowLookup"), 1, GL_FALSE, map_.lookup().m);
  glUniform1f(p.uniform("uShadowStrength"), strength_);
  glUniform1f(p.uniform("uShadowTexel"), map_.texel());
  glUniform1f(p.uniform("uShadowOffset"), 1.5f * map_.metresPerTexel());
}
