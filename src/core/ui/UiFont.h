#pragma once
#include "core/math/Vec2.h"

struct UiDrawList;

// One character ready to draw at a pixel size. Offsets are from the pen on the baseline
// to the bitmap's bottom-left corner, y up.
struct UiGlyph {
  float advance = 0.0f;  // pixels to the next pen position
  Vec2 offset;           // pixels
  Vec2 size;             // pixels; zero for blanks
  Vec2 uv0, uv1;         // atlas coordinates at the bitmap's bottom-left and top-right
};

// A font the canvas lays text out with; the platform rasterises it into an atlas.
class UiFont {
 public:
  virtual ~UiFont() = default;
  virtual UiGlyph glyph(char32_t codepoint, float pixelSize) = 0;
  virtual bool hasGlyph(char32_t codepoint) const = 0;
  virtual float kerning(char32_t a, char32_t b, float pixelSize) const { return 0.0f; }
  virtual float ascent(float pixelSize) const = 0;      // pixels above the baseline
  virtual float lineHeight(float pixelSize) const = 0;  // baseline to baseline
  // Called before a frame's text is laid out, and after, to hand the atlas over.
  virtual void beginFrame() {}
  virtual void publishAtlas(UiDrawList& list) const = 0;
};
