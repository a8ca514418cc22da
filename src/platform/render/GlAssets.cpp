/*
 * Uploads meshes, textures and render targets to GL the first time they are asked for, and hands
 * back the cached copy afterwards. Meshes and textures carry a version number, and a mismatch with
 * the source triggers a new upload into the same GL names. sweep frees copies whose source is
 * gone, and release frees everything. All of it, the destructor included, needs the GL context to
 * be current.
 */
#include "platform/render/GlAssets.h"

#include <cstddef>

GlAssets::GlAssets() {
  glGenBuffers(1, &instances_);
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  // A single opaque white texel, so sampling it gives 1 in every channel.
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlAssets::~GlAssets() { release(); }

void GlAssets::release() {
  // The destructor calls this again after an explicit release, so the second run must do nothing.
  if (released_) return;
  released_ = true;
  for (auto& [k, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  meshes_.clear();
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
  textures_.clear();
  for (auto& [k, t] : targets_) t.release();
  targets_.clear();
  glDeleteBuffers(1, &instances_);
  glDeleteTextures(1, &white_);
}

// The returned reference survives later insertions, but not a sweep that drops the mesh or a
// release.
GlAssets::GlMesh& GlAssets::mesh(const MeshRef& m) {
  GlMesh& g = meshes_[m.get()];
  // The map is keyed by address, and a new mesh may be allocated where a dead one was. The expired
  // source exposes that case even when the versions happen to match.
  if (g.vao && g.version == m->version() && !g.source.expired()) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  g.version = m->version();
  g.source = m;
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices.size() * sizeof(MeshVertex)), m->vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // The index buffer binding is stored in the bound vertex array, so drawing later needs only the
  // vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * sizeof(std::uint32_t)), m->indices.data(), GL_STATIC_DRAW);
  // Slots 3 to 8 carry the instance data; a divisor of 1 moves them on once per instance instead
  // of per vertex.
  for (GLuint i = 0; i < kInstanceVec4s; ++i) {
    glEnableVertexAttribArray(3 + i);
    glVertexAttribDivisor(3 + i, 1);
  }
  pointInstances(g, 0);
  glBindVertexArray(0);
  return g;
}

void GlAssets::pointInstances(GlMesh& m, std::size_t byteOffset) const {
  // Each attribute pointer captures the buffer bound at that moment, so the instance buffer has to
  // be bound first. The vertex array stays bound on return.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // Each vec4 takes 16 bytes of a 96-byte instance: with byteOffset 192, slot 3 reads from 192 and
  // slot 4 from 208.
  for (GLuint i = 0; i < kInstanceVec4s; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceBytes, reinterpret_cast<void*>(byteOffset + i * 16));
}

GLuint GlAssets::texture(const Texture* t) {
  if (!t) return white_;
  if (t->isRenderTarget()) return target(t->id(), t->width(), t->height()).color;
  GlTexture& g = textures_[t->id()];
  // Wrap and filter settings are applied only during an upload, so they too wait for a new
  // version.
  if (g.id && g.version == t->version()) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.version = t->version();
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
  GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (t->smooth) {
    // The mipmapped filter below needs the full chain, which must be built after the pixels are in
    // place.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    // GL's default minifying filter expects mipmaps; without this the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return g.id;
}

GLuint GlAssets::textureById(int id) {
  // Live textures win over a target of the same id.
  if (Texture* t = Texture::find(id)) return texture(t);
  auto it = targets_.find(id);
  return it != targets_.end() ? it->second.color : white_;
}

// The size passed in counts only while the target has no framebuffer; afterwards the existing one
// is returned unchanged.
GlTarget& GlAssets::target(int id, int width, int height) {
  GlTarget& t = targets_[id];
  if (!t.fbo) {
    // A render-target texture decides its own size; a bare id takes the camera's.
    if (Texture* tex = Texture::find(id); tex && tex->isRenderTarget()) {
      width = tex->width();
      height = tex->height();
      // Lets sweep tell these from the renderer's own targets, which have no Texture to look up.
      fromTexture_.insert(id);
    }
    GLint previous = 0;
    // The clears act on the bound framebuffer, so the caller's binding is saved here and restored
    // at the end.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    t.ensure(width, height, true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  }
  return t;
}

void GlAssets::sweep() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    // Targets made for a bare id fail the first test and stay until release.
    if (fromTexture_.count(it->first) && !Texture::find(it->first)) {
      it->second.release();
      // The key is read through the iterator, so this must come before the map entry is erased.
      fromTexture_.erase(it->first);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!Texture::find(it->first)) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}
