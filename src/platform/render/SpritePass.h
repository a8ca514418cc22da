#pragma once
#include "platform/render/Gl.h"

#include <vector>

#include "core/render/Texture.h"
#include "platform/render/FrameCounters.h"
#include "platform/render/GlProgram.h"
#include "platform/render/SpriteGeometry.h"

class GlAssets;
class ParticleEmitter;
class TrailEmitter;
class WorldText;
struct ViewPass;

// Particles, trail ribbons and world text, built facing the view each pass and drawn
// in groups by texture and blend, each group one draw.
class SpritePass {
 public:
  SpritePass(GlAssets& assets, FrameCounters& counters);
  ~SpritePass();
  SpritePass(const SpritePass&) = delete;
  SpritePass& operator=(const SpritePass&) = delete;

  void draw(const ViewPass& pass, const std::vector<ParticleEmitter*>& particles, const std::vector<TrailEmitter*>& trails,
            const std::vector<WorldText*>& texts);
  // Forgets groups that stayed empty (now and then, not every frame).
  void dropEmptyGroups();
  std::int64_t bufferBytes() const { return bufferBytes_; }

 private:
  struct SpriteGroup {
    GLuint texture;
    int blend;
    std::vector<SpriteVertex> vertices;
  };
  void gather(const ViewPass& pass, const std::vector<ParticleEmitter*>& particles, const std::vector<TrailEmitter*>& trails,
              const std::vector<WorldText*>& texts);
  std::vector<SpriteVertex>& group(GLuint texture, int blend);

  GlAssets& assets_;
  FrameCounters& counters_;
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
  TextureRef softDisc_ = Texture::softDisc(32);
  std::vector<SpriteGroup> groups_;
  std::int64_t bufferBytes_ = 0;  // the largest group a draw uploaded
};
