/*
 * Paints the sky behind the scene with one triangle that has no vertex buffer, turning pixels back
 * into world directions through the inverse view-projection. readColours() copies the skybox
 * material into the frame's lighting, so it belongs before the draw() that uploads those values.
 * Depth writes and culling are still off when draw() returns, so later passes must set the state
 * they need.
 */
#include "platform/render/SkyPass.h"

#include "core/render/Material.h"
#include "core/render/RenderSettings.h"
#include "platform/render/FrameLights.h"
#include "platform/render/GlUniforms.h"
#include "platform/render/Shaders.h"
#include "platform/render/ViewPass.h"

SkyPass::SkyPass(FrameCounters& counters) : counters_(counters) {
  program_.build("sky", Shaders::skyVertex, Shaders::skyFragment);
  // Core profile GL refuses to draw without a bound vertex array, even when no attributes are
  // read.
  glGenVertexArrays(1, &emptyVao_);
}

SkyPass::~SkyPass() { glDeleteVertexArrays(1, &emptyVao_); }

void SkyPass::readColours(Lighting& L) {
  // Without a skybox the lighting keeps the colours it came with.
  if (!RenderSettings::skybox) return;
  static const int skyTint = Material::propertyToId("_SkyTint"), horizonColor = Material::propertyToId("_HorizonColor");
  static const int groundColor = Material::propertyToId("_GroundColor"), exposure = Material::propertyToId("_Exposure");
  const Material& sky = *RenderSettings::skybox;
  L.skyTop = sky.getColor(skyTint, {0.32f, 0.52f, 0.88f, 1});
  L.skyHorizon = sky.getColor(horizonColor, {0.75f, 0.8f, 0.86f, 1});
  L.ground = sky.getColor(groundColor, {0.36f, 0.34f, 0.32f, 1});
  L.exposure = sky.getFloat(exposure, 1.0f);
}

void SkyPass::draw(const ViewPass& pass, const Lighting& lighting) {
  glEnable(GL_DEPTH_TEST);
  // Sky at the far plane has the same depth as a cleared pixel, so a strict less-than test would
  // reject it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  GlProgram& p = program_;
  p.use();
  // The far plane's corners back in the world give each pixel's direction.
  Mat4 inv = pass.viewProj.inverse();
  glUniformMatrix4fv(p.uniform("uInvViewProj"), 1, GL_FALSE, inv.m);
  GlUniforms::vec3(p.uniform("uCameraPos"), pass.position);
  GlUniforms::rgb(p.uniform("uSkyTop"), lighting.skyTop);
  GlUniforms::rgb(p.uniform("uSkyHorizon"), lighting.skyHorizon);
  GlUniforms::rgb(p.uniform("uGround"), lighting.ground);
  GlUniforms::vec3(p.uniform("uSunToward"), lighting.sunToward);
  GlUniforms::rgb(p.uniform("uSunColor"), lighting.sun ? lighting.sunColor : Rgba::black());
  glUniform1f(p.uniform("uExposure"), lighting.exposure);
  glBindVertexArray(emptyVao_);
  // No attributes are enabled, so the vertex shader has to produce the three positions itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++counters_.drawCalls;
}
