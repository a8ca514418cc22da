/*
 * Uploads a view's matrix, eye position and the global fog settings; the program must already be
 * in use, since glUniform calls act on the current one.
 */
#include "platform/render/GlUniforms.h"

#include "core/render/RenderSettings.h"
#include "platform/render/GlProgram.h"
#include "platform/render/ViewPass.h"

void GlUniforms::view(GlProgram& p, const ViewPass& pass) {
  glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, pass.viewProj.m);
  vec3(p.uniform("uCameraPos"), pass.position);
  // 0 is no fog; modes besides linear and exponential give 3.
  int mode = !RenderSettings::fog ? 0 : RenderSettings::fogMode == FogMode::Linear ? 1 : RenderSettings::fogMode == FogMode::Exponential ? 2 : 3;
  glUniform1i(p.uniform("uFogMode"), mode);
  rgb(p.uniform("uFogColor"), RenderSettings::fogColor);
  glUniform3f(p.uniform("uFogParams"), RenderSettings::fogDensity, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
}
