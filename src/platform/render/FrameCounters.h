#pragma once
#include <cstdint>

// What one frame cost the graphics card, counted as it is drawn. The frame's figures
// include the shadow pass; `shadow` is that pass's share.
struct FrameCounters {
  struct Pass {
    int drawCalls = 0;
    std::int64_t triangles = 0;
    int visualsVisited = 0;  // mesh visuals looked at to choose what to draw
  };
  int drawCalls = 0;
  std::int64_t triangles = 0;
  int visualsVisited = 0;
  Pass shadow;
  // Held on the graphics card at the end of the frame: textures and render targets, and
  // vertex, index and instance buffers.
  std::int64_t textureBytes = 0, bufferBytes = 0;

  void countDraw(std::int64_t trianglesDrawn) {
    ++drawCalls;
    triangles += trianglesDrawn;
  }
};
