#pragma once
#include <stb_truetype.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ui/UiFont.h"

// A TrueType font rasterised on demand into one coverage atlas. Glyphs are baked per
// whole pixel size and kept; a full atlas starts over at the next frame.
class TrueTypeFont : public UiFont {
 public:
  static constexpr const char* defaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // Null with a message in error when the file cannot be read or is not a font.
  static std::unique_ptr<TrueTypeFont> load(const std::string& path, std::string& error, int atlasSize = 1024);

  UiGlyph glyph(char32_t codepoint, float pixelSize) override;
  bool hasGlyph(char32_t codepoint) const override;
  float kerning(char32_t a, char32_t b, float pixelSize) const override;
  float ascent(float pixelSize) const override;
  float lineHeight(float pixelSize) const override;
  void beginFrame() override;
  void publishAtlas(UiDrawList& list) const override;

  std::size_t cachedGlyphs() const { return cache_.size(); }

 private:
  TrueTypeFont() = default;
  float scaleFor(float pixelSize) const;
  bool reserve(int w, int h, int& x, int& y);
  void clearAtlas();

  std::vector<unsigned char> data_;
  stbtt_fontinfo info_{};
  int ascent_ = 0, descent_ = 0, lineGap_ = 0;  // font units
  int atlasSize_ = 1024;
  std::vector<std::uint8_t> atlas_;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  bool full_ = false;
  std::uint32_t version_ = 1;
  std::unordered_map<std::uint64_t, UiGlyph> cache_;
};
