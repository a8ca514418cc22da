#pragma once
#include "platform/render/Gl.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/render/Mesh.h"
#include "core/render/Texture.h"
#include "platform/render/GlTargets.h"

// The graphics-card copies of meshes, textures and render targets, made on first use
// and refreshed when their source changes.
class GlAssets {
 public:
  // Per instance: the model matrix, then colour and emission (six vec4s).
  static constexpr GLuint kInstanceVec4s = 6;
  static constexpr GLsizei kInstanceBytes = kInstanceVec4s * 16;

  // One copy of a mesh's vertices and indices on the card, shared by every mesh with the
  // same contents, so that copies made apart (each car's wheels, each post) draw as one.
  struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::int64_t bytes = 0;
    std::uint64_t contents = 0;
    int users = 0;
  };

  GlAssets();
  ~GlAssets();
  GlAssets(const GlAssets&) = delete;
  GlAssets& operator=(const GlAssets&) = delete;

  // The mesh's vertex array (shared by meshes alike); instance matrices are read from
  // instanceBuffer().
  GlMesh& mesh(const MeshRef& m);
  GLuint instanceBuffer() const { return instances_; }
  // Fills the instance buffer (left bound as the array buffer).
  void uploadInstances(const float* data, std::size_t bytes);
  // Points the mesh's instance attributes at `byteOffset` in the instance buffer.
  void pointInstances(GlMesh& m, std::size_t byteOffset) const;

  // The GL texture for a texture (render targets included); white for null.
  GLuint texture(const Texture* t);
  GLuint white() const { return white_; }
  GLuint whiteLayers() const { return whiteLayers_; }  // one white layer
  // Whether every texel of the texture is fully solid (render targets count as solid).
  bool opaque(const Texture* t);
  // The GL texture a texture id names: a live texture, or a render target a camera
  // made under that id; white for neither.
  GLuint textureById(int id);
  // The render target named by id: the registered render-target texture, or the
  // renderer's own one of the given size.
  GlTarget& target(int id, int width, int height);
  bool hasTarget(int id) const { return targets_.count(id) > 0; }
  // Held on the card: textures and render targets made here; mesh and instance buffers.
  std::int64_t textureBytes() const;
  std::int64_t bufferBytes() const { return meshBytes_ + instanceBytes_; }
  // Drops copies whose source has gone.
  void sweep();
  void release();

 private:
  struct GlTexture {
    GLuint id = 0;
    std::uint32_t version = 0;
    std::int64_t bytes = 0;
    bool opaque = true;
  };
  struct MeshUse {
    GlMesh* gl = nullptr;
    std::uint32_t version = 0;
    std::weak_ptr<Mesh> source;
  };
  static std::uint64_t contentsOf(const Mesh& m);
  void upload(GlMesh& g, const Mesh& m);
  void letGo(MeshUse& use);
  std::unordered_map<const Mesh*, MeshUse> meshUses_;
  std::unordered_map<std::uint64_t, std::unique_ptr<GlMesh>> meshes_;  // by contents
  std::unordered_map<int, GlTexture> textures_;
  std::unordered_map<int, GlTarget> targets_;
  std::unordered_set<int> fromTexture_;  // targets made for a render-target texture
  GLuint instances_ = 0;
  std::int64_t meshBytes_ = 0, imageBytes_ = 0, instanceBytes_ = 0;
  GLuint white_ = 0, whiteLayers_ = 0;
  bool released_ = false;
};
