/*
 * Keeps the GL side of meshes, textures and render targets in step with their sources: a mesh or
 * image lookup compares the stored version with the source's and uploads again when they differ.
 * Meshes go through two tables, one from mesh address to its use and one from content hash to the
 * uploaded copy, with a user count tying them together. Textures and render targets are filed by
 * texture id. Callers fill the instance buffer first, then aim a mesh's vertex array at the part
 * to draw.
 */
#include "platform/render/GlAssets.h"

#include <cstddef>

GlAssets::GlAssets() {
  glGenBuffers(1, &instances_);
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  // All channels are full, so a shader that multiplies by this sample keeps its colour, and
  // opaque() can count a missing texture as solid.
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // GL's default minifying filter wants mip levels; with just level 0 here the texture would be
  // incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The layered sampler needs a texture bound while surfaces of one picture draw.
  glGenTextures(1, &whiteLayers_);
  glBindTexture(GL_TEXTURE_2D_ARRAY, whiteLayers_);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlAssets::~GlAssets() { release(); }

void GlAssets::release() {
  // The destructor calls this again after an explicit release; the flag makes that second call
  // return before any GL call.
  if (released_) return;
  released_ = true;
  // letGo takes each copy's size off meshBytes_, which is why the reset below leaves that total
  // out.
  for (auto& [k, use] : meshUses_) letGo(use);
  meshUses_.clear();
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
  textures_.clear();
  imageBytes_ = instanceBytes_ = 0;
  for (auto& [k, t] : targets_) t.release();
  targets_.clear();
  glDeleteBuffers(1, &instances_);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &whiteLayers_);
}

GlAssets::GlMesh& GlAssets::mesh(const MeshRef& m) {
  MeshUse& use = meshUses_[m.get()];
  // The key is a bare address, which a new mesh can get after an old one dies, so an expired
  // source forces a fresh lookup even when the versions agree.
  if (use.gl && use.version == m->version() && !use.source.expired()) return *use.gl;
  letGo(use);
  use.version = m->version();
  use.source = m;
  const std::uint64_t contents = contentsOf(*m);
  std::unique_ptr<GlMesh>& shared = meshes_[contents];
  if (!shared) {
    shared = std::make_unique<GlMesh>();
    shared->contents = contents;
    upload(*shared, *m);
  }
  ++shared->users;
  use.gl = shared.get();
  return *shared;
}

// FNV-1a over the vertex and index bytes, with the counts: meshes alike share one copy.
std::uint64_t GlAssets::contentsOf(const Mesh& m) {
  std::uint64_t h = 1469598103934665603ull;
  auto eat = [&](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  // With the counts hashed too, the same run of bytes split differently between vertices and
  // indices does not pass for the same mesh.
  const std::size_t counts[2] = {m.vertices.size(), m.indices.size()};
  eat(counts, sizeof counts);
  eat(m.vertices.data(), m.vertices.size() * sizeof(MeshVertex));
  eat(m.indices.data(), m.indices.size() * sizeof(std::uint32_t));
  return h;
}

void GlAssets::upload(GlMesh& g, const Mesh& m) {
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  g.bytes = static_cast<std::int64_t>(m.vertices.size() * sizeof(MeshVertex) + m.indices.size() * sizeof(std::uint32_t));
  meshBytes_ += g.bytes;
  // The vertex array records the buffer bound at each pointer call, and the index buffer binding
  // too, so it must stay bound until the setup is done.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(), GL_STATIC_DRAW);
  for (GLuint i = 0; i < kInstanceVec4s; ++i) {
    glEnableVertexAttribArray(3 + i);
    glVertexAttribDivisor(3 + i, 1);
  }
  pointInstances(g, 0);
  glBindVertexArray(0);
}

// The use's copy loses a user; the last takes it off the card.
void GlAssets::letGo(MeshUse& use) {
  GlMesh* g = use.gl;
  use.gl = nullptr;
  if (!g || --g->users > 0) return;
  glDeleteVertexArrays(1, &g->vao);
  glDeleteBuffers(1, &g->vbo);
  glDeleteBuffers(1, &g->ibo);
  meshBytes_ -= g->bytes;
  meshes_.erase(g->contents);
}

void GlAssets::pointInstances(GlMesh& m, std::size_t byteOffset) const {
  // OpenGL 3.3 has no first-instance argument for draws, so the attribute pointers move instead.
  // For a batch starting at instance 2, byteOffset is 192 and attribute 7 (i = 4, the colour)
  // reads from byte 256.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  for (GLuint i = 0; i < kInstanceVec4s; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, kInstanceBytes, reinterpret_cast<void*>(byteOffset + i * 16));
}

GLuint GlAssets::texture(const Texture* t) {
  if (!t) return white_;
  if (t->isRenderTarget()) return target(t->id(), t->width(), t->height()).color;
  GlTexture& g = textures_[t->id()];
  // An id of 0 marks an entry the lookup has just made, whose version 0 could otherwise match the
  // source's.
  if (g.id && g.version == t->version()) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  g.version = t->version();
  const GLenum kind = t->layers() > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
  glBindTexture(kind, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Layers lie one below another in the source pixels: a 64 by 256 image with 4 layers becomes 4
  // slices of 64 by 64.
  if (kind == GL_TEXTURE_2D_ARRAY)
    glTexImage3D(kind, 0, GL_RGBA8, t->width(), t->height() / t->layers(), t->layers(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
  else
    glTexImage2D(kind, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
  g.opaque = true;
  const auto& px = t->pixels();
  for (std::size_t i = 3; i < px.size() && g.opaque; i += 4) g.opaque = px[i] == 255;
  imageBytes_ -= g.bytes;
  // A 64 by 64 image counts 16384 bytes, or 21845 when smooth.
  g.bytes = static_cast<std::int64_t>(t->width()) * t->height() * 4 * (t->smooth ? 4 : 3) / 3;  // mip levels add a third
  imageBytes_ += g.bytes;
  GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(kind, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(kind, GL_TEXTURE_WRAP_T, wrap);
  if (t->smooth) {
    glGenerateMipmap(kind);
    glTexParameteri(kind, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(kind, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  } else {
    glTexParameteri(kind, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(kind, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return g.id;
}

bool GlAssets::opaque(const Texture* t) {
  if (!t || t->isRenderTarget()) return true;
  texture(t);  // uploads it when new or changed
  return textures_[t->id()].opaque;
}

GLuint GlAssets::textureById(int id) {
  if (Texture* t = Texture::find(id)) return texture(t);
  auto it = targets_.find(id);
  return it != targets_.end() ? it->second.color : white_;
}

GlTarget& GlAssets::target(int id, int width, int height) {
  GlTarget& t = targets_[id];
  // The size arguments count just on the first request; a target that exists comes back at the
  // size it has.
  if (!t.fbo) {
    // A render-target texture decides its own size; a bare id takes the camera's.
    if (Texture* tex = Texture::find(id); tex && tex->isRenderTarget()) {
      width = tex->width();
      height = tex->height();
      fromTexture_.insert(id);
    }
    GLint previous = 0;
    // MeshBatcher::setMaterial can get here in the middle of a view, through texture(), so the
    // framebuffer being drawn to is put back after the clear.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    t.ensure(width, height, true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  }
  return t;
}

void GlAssets::sweep() {
  for (auto it = meshUses_.begin(); it != meshUses_.end();) {
    if (it->second.source.expired()) {
      letGo(it->second);
      it = meshUses_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = targets_.begin(); it != targets_.end();) {
    // Targets made under a bare id have no Texture to outlive, so they stay until release().
    if (fromTexture_.count(it->first) && !Texture::find(it->first)) {
      it->second.release();
      fromTexture_.erase(it->first);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!Texture::find(it->first)) {
      glDeleteTextures(1, &it->second.id);
      imageBytes_ -= it->second.bytes;
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlAssets::uploadInstances(const float* data, std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // Replaces the whole store but keeps the buffer name, so vertex arrays aimed at it stay valid
  // and read the new contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
  instanceBytes_ = static_cast<std::int64_t>(bytes);
}

std::int64_t GlAssets::textureBytes() const {
  std::int64_t bytes = imageBytes_;
  for (const auto& [id, t] : targets_) bytes += t.bytes();
  return bytes;
}
