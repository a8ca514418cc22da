/*
 * Expands a UI draw list into triangles and draws them over the bound framebuffer in list order,
 * so later quads cover earlier ones. draw() refreshes the atlas if it changed, then collects
 * vertices until a quad needs another image, when flush() sends the batch. The call and triangle
 * counts cover the latest draw() only.
 */
#include "platform/render/UiPass.h"

#include <cmath>

#include "core/math/Mathf.h"
#include "core/render/Texture.h"
#include "platform/render/GlAssets.h"
#include "platform/render/Mat4.h"
#include "platform/render/Shaders.h"

namespace {
constexpr int kFloatsPerVertex = 14;  // pos 2, local 2, uv 2, colour 4, params 4
}

UiPass::UiPass() {
  program_.build("ui", Shaders::uiVertex, Shaders::uiFragment);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // These widths must add up to kFloatsPerVertex: 2 + 2 + 2 + 4 + 4 = 14. The byte offsets come
  // out as 0, 8, 16, 24 and 40, with a stride of 56.
  const int sizes[5] = {2, 2, 2, 4, 4};
  std::size_t offset = 0;
  for (GLuint i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, kFloatsPerVertex * 4, reinterpret_cast<void*>(offset));
    offset += static_cast<std::size_t>(sizes[i]) * 4;
  }
  glBindVertexArray(0);
  glGenTextures(1, &atlas_);
}

// Needs the GL context still current. Handles are zeroed so a second call does not delete them
// again.
void UiPass::release() {
  program_.release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (atlas_) glDeleteTextures(1, &atlas_);
  vao_ = vbo_ = atlas_ = 0;
}

void UiPass::uploadAtlas(const UiDrawList& list) {
  if (!list.atlas || list.atlasWidth <= 0 || list.atlasHeight <= 0) return;
  // Pixels are not compared, so an atlas edited in place is uploaded again only if its version or
  // size changes.
  if (list.atlas == atlasSource_ && list.atlasVersion == atlasVersion_ && list.atlasWidth == atlasW_ && list.atlasHeight == atlasH_) return;
  atlasSource_ = list.atlas;
  atlasVersion_ = list.atlasVersion;
  atlasW_ = list.atlasWidth;
  atlasH_ = list.atlasHeight;
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // Rows are tightly packed single bytes; the default alignment of 4 would read a 510-wide row as
  // 512 and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasW_, atlasH_, 0, GL_RED, GL_UNSIGNED_BYTE, list.atlas);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Relies on draw() having bound the vertex array and program. An empty batch costs no draw call,
// which covers a list whose first quad already changes the image.
void UiPass::flush(GLuint image) {
  if (vertices_.empty()) return;
  // draw() leaves unit 1 active for the atlas, so unit 0 must be selected before binding the
  // image.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, image);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kFloatsPerVertex));
  ++drawCalls_;
  triangles_ += static_cast<int>(vertices_.size() / kFloatsPerVertex / 3);
  vertices_.clear();
}

void UiPass::draw(const UiDrawList& list, int width, int height, GlAssets& assets) {
  drawCalls_ = triangles_ = 0;
  if (list.quads.empty()) return;
  uploadAtlas(list);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses a factor of one so coverage builds up: 0.5 over 0.5 gives 0.75, where source alpha
  // would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  Mat4 proj = Mat4::ortho(0, static_cast<float>(width), 0, static_cast<float>(height));
  glUniformMatrix4fv(program_.uniform("uProj"), 1, GL_FALSE, proj.m);
  glUniform1i(program_.uniform("uImage"), 0);
  glUniform1i(program_.uniform("uAtlas"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  glBindVertexArray(vao_);

  GLuint image = assets.white();
  for (const UiQuad& q : list.quads) {
    // Only image quads can break a batch; other kinds join whichever is open. Image A, a plain
    // quad, A again and then B make two draws.
    if (q.sprite == UiSprite::Image) {
      GLuint t = assets.textureById(q.texture);
      if (t != image) {
        flush(image);
        image = t;
      }
    }
    Vec2 c = (q.min + q.max) * 0.5f, half = (q.max - q.min) * 0.5f;
    // Turns the corners about the quad's centre: at 90 degrees an offset of (10, 0) becomes (0,
    // 10).
    float a = q.rotation * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (auto& k : corners) {
      float lx = k[0] * half.x, ly = k[1] * half.y;
      float u = k[0] < 0 ? q.uv0.x : q.uv1.x, v = k[1] < 0 ? q.uv0.y : q.uv1.y;
      // The unrotated -1..1 corner goes along as the local coordinate, so the shader can work in
      // the quad's own frame. The last 0 pads the params to four floats.
      vertices_.insert(vertices_.end(), {c.x + lx * cs - ly * sn, c.y + lx * sn + ly * cs, k[0], k[1], u, v, q.color.r, q.color.g, q.color.b,
                                         q.color.a, static_cast<float>(q.sprite), q.radialFill, q.ring, 0.0f});
    }
  }
  // The last batch has no image change after it to send it.
  flush(image);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}
