#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/Rgba.h"
#include "core/ui/UiBox.h"
#include "core/ui/UiDrawList.h"

class UiFont;

enum class UiTextAnchor : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Turns UTF-8 text into glyph quads inside a box: line breaks at '\n', optional word
// wrap at the box's width, alignment on both axes.
class UiTextLayout {
 public:
  struct Line {
    std::u32string text;
    float width = 0.0f;  // pixels
  };

  // Malformed bytes become U+FFFD, so a bad string still shows where it went wrong.
  static std::u32string decodeUtf8(std::string_view text);
  static float lineWidth(const std::u32string& line, UiFont& font, float pixelSize);
  static std::vector<Line> breakLines(const std::u32string& text, UiFont& font, float pixelSize, float maxWidth);
  // Appends one quad per visible glyph; returns how many.
  static int appendQuads(std::string_view text, UiFont& font, float pixelSize, const UiBox& box, UiTextAnchor anchor,
                         float lineSpacing, bool wrap, const Rgba& color, std::vector<UiQuad>& out);
};
