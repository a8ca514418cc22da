/*
 * Picks one directional light as the frame's sun, then for each view a short list of other lights,
 * and uploads to the lit program just those a draw needs. The order matters: chooseSun before
 * chooseFor, which skips the sun, then setCookie and pack, which read the chosen list. Masks from
 * reaching index that list, so they hold only until the next chooseFor. setCookie and use write
 * uniforms, so their program must be current.
 */
#include "platform/render/FrameLights.h"

#include <algorithm>
#include <cmath>

#include "core/math/Mathf.h"
#include "core/render/LightSource.h"
#include "core/render/QualitySettings.h"
#include "core/scene/SceneObject.h"
#include "platform/render/GlAssets.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlUniforms.h"
#include "platform/render/ViewPass.h"

void FrameLights::chooseSun() {
  lighting = {};
  // Starting below zero lets even a black light become the sun; on equal power the earlier one in
  // the list stays.
  float best = -1;
  for (LightSource* l : all) {
    if (l->type != LightType::Directional || !l->isActiveAndEnabled()) continue;
    float power = l->intensity * l->color.grayscale();
    if (power > best) {
      best = power;
      lighting.sun = l;
      lighting.sunToward = -l->object().forward();
      lighting.sunColor = l->color * l->intensity;
    }
  }
}

void FrameLights::chooseFor(const ViewPass& pass) {
  const Vec3& eye = pass.position;
  pixelLights_.clear();
  for (const LightSource* l : all) {
    if (l == lighting.sun || l->intensity <= 0 || !l->isActiveAndEnabled()) continue;
    if (l->type != LightType::Directional) {
      const Vec3 at = l->object().position();
      // A spot is tested as a full sphere of its range. At distance 30 with range 10 its near edge
      // is 20 away, so a reach of 25 keeps it.
      if (Vec3::distance(at, eye) - l->range > pass.reach || pass.frustum.excludes(at, l->range)) continue;
    }
    pixelLights_.push_back(l);
  }
  // Directional lights besides the sun first, then the nearest, counting a light's
  // reach: a big light a little farther wins.
  auto score = [&](const LightSource* l) {
    // Distance 30 with range 25 scores 5 and beats distance 10 with range 2, which scores 8.
    return l->type == LightType::Directional ? -1e30f : Vec3::distance(l->object().position(), eye) - l->range;
  };
  // The upper clamp keeps pack inside its fixed arrays.
  std::size_t keep = static_cast<std::size_t>(std::clamp(QualitySettings::current().pixelLights, 0, kMaxLights));
  if (pixelLights_.size() > keep) {
    // Sorting happens only when some must go; otherwise the list keeps the scene's order.
    std::partial_sort(pixelLights_.begin(), pixelLights_.begin() + static_cast<std::ptrdiff_t>(keep), pixelLights_.end(),
                      [&](auto* a, auto* b) { return score(a) < score(b); });
    pixelLights_.resize(keep);
  }
}

// One light pattern per view: the sun's, else the first pixel light with one (point
// lights take none).
void FrameLights::setCookie(GlProgram& p, GlAssets& assets) {
  // -2 means no pattern, -1 the sun's, and 0 or more an index into the pixel lights.
  int index = -2;
  const LightSource* owner = nullptr;
  if (lighting.sun && lighting.sun->cookie) {
    index = -1;
    owner = lighting.sun;
  } else {
    for (std::size_t i = 0; i < pixelLights_.size() && !owner; ++i)
      if (pixelLights_[i]->cookie && pixelLights_[i]->type != LightType::Point) {
        index = static_cast<int>(i);
        owner = pixelLights_[i];
      }
  }
  // Sent even without an owner, so the last view's pattern does not linger.
  glUniform1i(p.uniform("uCookieLight"), index);
  cookieLight_ = index;
  if (!owner) return;
  const SceneObject& o = owner->object();
  bool tiled = owner->type == LightType::Directional;
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, assets.texture(owner->cookie.get()));
  glUniform1i(p.uniform("uCookieMode"), tiled ? 1 : 2);
  GlUniforms::vec3(p.uniform("uCookieRight"), o.right());
  GlUniforms::vec3(p.uniform("uCookieUp"), o.up());
  GlUniforms::vec3(p.uniform("uCookieForward"), o.forward());
  GlUniforms::vec3(p.uniform("uCookieOrigin"), o.position());
  // A spot gives the tangent of its half angle: 90 degrees gives 1.
  glUniform1f(p.uniform("uCookieSize"), tiled ? std::max(0.01f, owner->cookieSize) : std::tan(0.5f * owner->spotAngle * Mathf::Deg2Rad));
}

void FrameLights::pack() {
  for (std::size_t i = 0; i < pixelLights_.size(); ++i) {
    const LightSource& l = *pixelLights_[i];
    Vec3 at = l.object().position(), fwd = l.object().forward();
    float* P = lightPos_ + i * 4;
    float* C = lightColor_ + i * 4;
    float* D = lightDir_ + i * 4;
    P[0] = at.x, P[1] = at.y, P[2] = at.z, P[3] = std::max(0.01f, l.range);
    C[0] = l.color.r * l.intensity, C[1] = l.color.g * l.intensity, C[2] = l.color.b * l.intensity;
    C[3] = l.type == LightType::Directional ? 3.0f : l.type == LightType::Spot ? 2.0f : 1.0f;
    // The cosine of the half angle: a 60 degree cone stores about 0.866.
    D[0] = fwd.x, D[1] = fwd.y, D[2] = fwd.z, D[3] = std::cos(0.5f * l.spotAngle * Mathf::Deg2Rad);
  }
  // Masks use only the low 16 bits, so this value matches none and the next use must upload.
  boundLights_ = ~0u;
}

std::uint32_t FrameLights::reaching(const std::vector<DrawItem>& items, std::size_t first, std::size_t count) const {
  std::uint32_t mask = 0;
  for (std::size_t l = 0; l < pixelLights_.size(); ++l) {
    if (pixelLights_[l]->type == LightType::Directional) {
      mask |= 1u << l;
      continue;
    }
    // Read from the packed arrays, so pack must have run for this view.
    const Vec3 at{lightPos_[l * 4], lightPos_[l * 4 + 1], lightPos_[l * 4 + 2]};
    const float range = lightPos_[l * 4 + 3];
    for (std::size_t i = first; i < first + count; ++i)
      if (Vec3::distance(items[i].centre, at) < items[i].radius + range) {
        mask |= 1u << l;
        break;
      }
  }
  return mask;
}

void FrameLights::use(GlProgram& p, std::uint32_t mask) {
  // The remembered mask does not record its program, so calls between two packs must pass the same
  // one.
  if (mask == boundLights_) return;
  boundLights_ = mask;
  float pos[kMaxLights * 4], col[kMaxLights * 4], dir[kMaxLights * 4];
  int n = 0, cookie = cookieLight_ < 0 ? cookieLight_ : -3;  // -3: the light with the pattern is not here
  for (std::size_t l = 0; l < pixelLights_.size(); ++l) {
    if (!(mask & (1u << l))) continue;
    // Chosen lights are packed together, so the pattern's index moves too: with mask 101 in
    // binary, light 2 lands in slot 1.
    if (static_cast<int>(l) == cookieLight_) cookie = n;
    std::copy(lightPos_ + l * 4, lightPos_ + l * 4 + 4, pos + n * 4);
    std::copy(lightColor_ + l * 4, lightColor_ + l * 4 + 4, col + n * 4);
    std::copy(lightDir_ + l * 4, lightDir_ + l * 4 + 4, dir + n * 4);
    ++n;
  }
  glUniform1i(p.uniform("uLightCount"), n);
  glUniform1i(p.uniform("uCookieLight"), cookie);
  if (n == 0) return;
  glUniform4fv(p.uniform("uLightPos"), n, pos);
  glUniform4fv(p.uniform("uLightColor"), n, col);
  glUniform4fv(p.uniform("uLightDir"), n, dir);
}
