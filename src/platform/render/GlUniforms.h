#pragma once
#include "platform/render/Gl.h"

#include "core/math/Rgba.h"
#include "core/math/Vec3.h"

class GlProgram;
struct ViewPass;

namespace GlUniforms {
inline void vec3(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
inline void rgb(GLint loc, const Rgba& c) { glUniform3f(loc, c.r, c.g, c.b); }
// The view's matrix, eye and fog, which the lit and sprite programs share.
void view(GlProgram& p, const ViewPass& pass);
}  // namespace GlUniforms
