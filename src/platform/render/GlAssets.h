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

  struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint32_t version = 0;
    std::weak_ptr<Mesh> source;
  };

  GlAssets();
  ~GlAssets();
  GlAssets(const GlAssets&) = delete;
  GlAssets& operator=(const GlAssets&) = delete;

  // The mesh's vertex array; instance matrices are read from instanceBuffer().
  GlMesh& mesh(const MeshRef& m);
  GLuint instanceBuffer() const { return instances_; }
  // Points the mesh's instance attributes at `byteOffset` in the instance buffer.
  void pointInstances(GlMesh& m, std::size_t byteOffset) const;

  // The GL texture for a texture (render targets included); white for null.
  GLuint texture(const Texture* t);
  GLuint white() const { return white_; }
  // The GL texture a texture id names: a live texture, or a render target a camera
  // made under that id; white for neither.
  GLuint textureById(int id);
  // The render target named by id: the registered render-target texture, or the
  // renderer's own one of the given size.
  GlTarget& target(int id, int width, int height);
  bool hasTarget(int id) const { return targets_.count(id) > 0; }
  // Drops copies whose source has gone.
  void sweep();
  void release();

 private:
  struct GlTexture {
    GLuint id = 0;
    std::uint32_t version = 0;
  };
  std::unordered_map<const Mesh*, GlMesh> meshes_;
  std::unordered_map<int, GlTexture> textures_;
  std::unordered_map<int, GlTarget> targets_;
  std::unordered_set<int> fromTexture_;  // targets made for a render-target texture
  GLuint instances_ = 0;
  GLuint white_ = 0;
  bool released_ = false;
};
