#pragma once
#include <cstdint>
#include <vector>

#include "core/math/Rgba.h"
#include "core/math/Vec2.h"

// What the canvas hands the renderer each frame: screen-space quads in draw order.
// Pixels, origin at the bottom left of the screen.
enum class UiSprite : std::uint8_t {
  Solid,   // a filled rectangle
  Glyph,   // alpha from the font atlas between uv0 and uv1
  Disc,    // a filled circle inscribed in the rectangle
  Ring,    // a circle outline, width `ring` as a fraction of the radius
  Arrow,   // an arrow pointing up the rectangle
  Image,   // colour from a texture of the renderer (texture id), between uv0 and uv1
};

struct UiQuad {
  Vec2 min, max;          // screen pixels
  Rgba color;
  UiSprite sprite = UiSprite::Solid;
  float radialFill = 1.0f;  // < 1 shows only that fraction of a clockwise sweep from the top
  float ring = 0.2f;
  float rotation = 0.0f;    // degrees, about the rectangle's centre, counter-clockwise
  Vec2 uv0{0, 0}, uv1{1, 1};
  int texture = -1;         // for Image: a renderer texture id (render targets included)
};

struct UiDrawList {
  std::vector<UiQuad> quads;
  // The font atlas (one byte of coverage per texel); version changes when it grows.
  // Texel row r sits at v = r / atlasHeight; a glyph quad's uv0 belongs to its min corner.
  const std::uint8_t* atlas = nullptr;
  int atlasWidth = 0, atlasHeight = 0;
  std::uint32_t atlasVersion = 0;

  // The canvas fills this during present; the renderer draws it over the 3D view.
  static UiDrawList& frame() {
    static UiDrawList list;
    return list;
  }
};
