/*
 * Holds the GL objects and vertex scratch with which draw() puts a UiDrawList on the screen; the
 * destructor gives them up through release().
 */
#pragma once
#include "platform/render/Gl.h"

#include <cstdint>
#include <vector>

#include "core/ui/UiDrawList.h"
#include "platform/render/GlProgram.h"

class GlAssets;

// Draws the canvas's quads over the picture, in their order, in screen pixels.
class UiPass {
 public:
  UiPass();
  ~UiPass() { release(); }
  void release();
  void draw(const UiDrawList& list, int width, int height, GlAssets& assets);
  int drawCalls() const { return drawCalls_; }
  int triangles() const { return triangles_; }
  // Counts 4 bytes a texel, widened before multiplying so a large atlas can't overflow int: 1024 x
  // 1024 gives 4194304.
  std::int64_t atlasBytes() const { return static_cast<std::int64_t>(atlasW_) * atlasH_ * 4; }

 private:
  void uploadAtlas(const UiDrawList& list);
  void flush(GLuint image);

  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
  const std::uint8_t* atlasSource_ = nullptr;
  std::uint32_t atlasVersion_ = 0;
  int atlasW_ = 0, atlasH_ = 0;
  std::vector<float> vertices_;
  int drawCalls_ = 0, triangles_ = 0;
};
