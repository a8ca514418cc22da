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
// wrap at the box's width, alignment on both axes. A layout object keeps the decoded
// text and its lines, and lays them out again only when the text, the pixel size, the
// wrap width or the font changes, so an unchanged label costs its quads only.
class UiTextLayout {
 public:
  struct Line {
    std::size_t first = 0, length = 0;  // code points of the decoded text
    float width = 0.0f;                 // pixels
  };

  // Malformed bytes become U+FFFD, so a bad string still shows where it went wrong.
  static std::u32string decodeUtf8(std::string_view text);
  static void decodeUtf8(std::string_view text, std::u32string& out);
  static float lineWidth(std::u32string_view line, UiFont& font, float pixelSize);
  static void breakLines(std::u32string_view text, UiFont& font, float pixelSize, float maxWidth, std::vector<Line>& lines);

  // Brings the lines up to date; true when they had to be laid out again.
  bool update(std::string_view text, UiFont& font, float pixelSize, float maxWidth);
  const std::vector<Line>& lines() const { return lines_; }
  std::u32string_view lineText(const Line& line) const { return std::u32string_view(codepoints_).substr(line.first, line.length); }

  // Appends one quad per visible glyph; returns how many.
  int appendQuads(std::string_view text, UiFont& font, float pixelSize, const UiBox& box, UiTextAnchor anchor, float lineSpacing,
                  bool wrap, const Rgba& color, std::vector<UiQuad>& out);

 private:
  std::string text_;
  const UiFont* font_ = nullptr;
  float pixelSize_ = -1.0f, maxWidth_ = -1.0f;
  std::u32string codepoints_;
  std::vector<Line> lines_;
};
