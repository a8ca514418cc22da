/*
 * Turns particles, trails and world text into camera-facing triangles and draws them in batches.
 * Each draw() calls gather(), which refills groups_ for that view, then streams one group after
 * another through a single vertex buffer. The groups outlive the call so their memory is reused,
 * and dropEmptyGroups() prunes those the last gather left empty.
 */
#include "platform/render/SpritePass.h"

#include <algorithm>
#include <utility>

#include "core/render/Material.h"
#include "core/render/ParticleEmitter.h"
#include "core/render/RenderSettings.h"
#include "core/render/TrailEmitter.h"
#include "core/render/WorldText.h"
#include "core/time/Time.h"
#include "platform/render/GlAssets.h"
#include "platform/render/GlUniforms.h"
#include "platform/render/Shaders.h"
#include "platform/render/ViewPass.h"

SpritePass::SpritePass(GlAssets& assets, FrameCounters& counters) : assets_(assets), counters_(counters) {
  program_.build("sprite", Shaders::spriteVertex, Shaders::spriteFragment);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // The offsets follow SpriteVertex: position takes 12 bytes, uv ends at 20 and colour at 36, the
  // stride. The vertex array remembers vbo_ from these calls, so the buffer must be bound before
  // them.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<void*>(20));
  glBindVertexArray(0);
}

SpritePass::~SpritePass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
}

void SpritePass::gather(const ViewPass& pass, const std::vector<ParticleEmitter*>& particles, const std::vector<TrailEmitter*>& trails,
                        const std::vector<WorldText*>& texts) {
  // Clearing the vertices keeps their capacity, so a steady scene stops allocating.
  for (SpriteGroup& g : groups_) g.vertices.clear();
  for (ParticleEmitter* e : particles) {
    if (e->particles().empty() || !e->isActiveAndEnabled()) continue;
    // Streaks use plain white; other particles without a texture fall back to the soft disc.
    GLuint tex = e->streak ? assets_.white() : assets_.texture(e->texture ? e->texture.get() : softDisc_.get());
    SpriteGeometry::appendParticles(*e, pass.basis, group(tex, static_cast<int>(e->blend)));
  }
  for (TrailEmitter* t : trails) {
    // A ribbon needs at least two points to have any length.
    if (t->points().size() < 2 || !t->isActiveAndEnabled()) continue;
    GLuint tex = t->material && t->material->mainTexture ? assets_.texture(t->material->mainTexture.get()) : assets_.white();
    // This reference holds only until the next group() call, which may insert a group and move the
    // others.
    auto& out = group(tex, static_cast<int>(t->material ? t->material->blend : BlendMode::Alpha));
    // Another trail may already have filled this group, so the tint starts at the new vertices:
    // with 12 present and 6 added, only 12 to 17 are multiplied.
    std::size_t before = out.size();
    SpriteGeometry::appendTrail(*t, pass.basis, Time::time(), out);
    if (t->material)
      for (std::size_t i = before; i < out.size(); ++i) {
        out[i].r *= t->material->color.r, out[i].g *= t->material->color.g, out[i].b *= t->material->color.b, out[i].a *= t->material->color.a;
      }
  }
  // Text shares the white alpha group with untextured alpha trails, so both can go out in one
  // draw.
  for (WorldText* w : texts)
    if (w->isActiveAndEnabled() && !w->text.empty()) SpriteGeometry::appendText(*w, pass.basis, group(assets_.white(), static_cast<int>(BlendMode::Alpha)));
}

void SpritePass::draw(const ViewPass& pass, const std::vector<ParticleEmitter*>& particles, const std::vector<TrailEmitter*>& trails,
                      const std::vector<WorldText*>& texts) {
  gather(pass, particles, trails, texts);
  // Leaves before touching any GL state when there is nothing to show.
  if (std::all_of(groups_.begin(), groups_.end(), [](const SpriteGroup& g) { return g.vertices.empty(); })) return;

  glEnable(GL_DEPTH_TEST);
  // Sprites are still hidden by nearer solid surfaces, but without depth writes they do not cut
  // holes in each other.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  GlProgram& p = program_;
  p.use();
  GlUniforms::view(p, pass);
  glUniform1i(p.uniform("uTex"), 0);
  glUniform1i(p.uniform("uUseFog"), RenderSettings::fog ? 1 : 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  for (const SpriteGroup& g : groups_) {
    const auto& verts = g.vertices;
    if (verts.empty()) continue;
    // Additive adds to what is there, while alpha covers it in proportion. Both leave the target's
    // own alpha unchanged.
    if (g.blend == static_cast<int>(BlendMode::Additive)) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // Replaces the whole buffer store for each group, so data an earlier draw still needs is not
    // overwritten.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SpriteVertex)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    ++counters_.drawCalls;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Groups stay sorted by texture and blend, so sprites draw in the same order each frame;
// a group left empty keeps its buffer for the next frame.
std::vector<SpriteVertex>& SpritePass::group(GLuint texture, int blend) {
  // Compares texture first, then blend. With groups (3, 0) and (5, 1), a request for (5, 0) finds
  // no match and is inserted between them, which keeps the order the binary search depends on.
  auto before = [](const SpriteGroup& g, std::pair<GLuint, int> key) { return std::make_pair(g.texture, g.blend) < key; };
  auto it = std::lower_bound(groups_.begin(), groups_.end(), std::make_pair(texture, blend), before);
  if (it == groups_.end() || it->texture != texture || it->blend != blend) it = groups_.insert(it, {texture, blend, {}});
  return it->vertices;
}

// Erasing keeps the remaining groups in order. A dropped group is simply created again when next
// asked for, at the cost of a fresh allocation.
void SpritePass::dropEmptyGroups() {
  std::erase_if(groups_, [](const SpriteGroup& g) { return g.vertices.empty(); });
}
