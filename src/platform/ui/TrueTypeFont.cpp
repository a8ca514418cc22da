/*
 * Rasterises glyphs on demand into a single-channel atlas and caches their metrics and texture
 * coordinates. A frame starts with beginFrame(), which empties the atlas if it overflowed; glyph()
 * then fills it, and publishAtlas() hands the pixels to the draw list. The version number rises
 * with each change to the pixels, so a reader can tell when to upload again.
 */
#include "platform/ui/TrueTypeFont.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "core/ui/UiDrawList.h"

namespace {

// Sizes that round alike share glyphs and metrics: 12.4 gives 12, and 0.2 is raised to 1.
int wholePixels(float pixelSize) { return std::max(1, static_cast<int>(std::lround(pixelSize))); }

}  // namespace

std::unique_ptr<TrueTypeFont> TrueTypeFont::load(const std::string& path, std::string& error, int atlasSize) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the font " + path;
    return nullptr;
  }
  std::unique_ptr<TrueTypeFont> font(new TrueTypeFont());
  // stb_truetype keeps a pointer into these bytes, so data_ must stay unchanged as long as info_
  // is used.
  font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  int offset = font->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->info_, font->data_.data(), offset)) {
    error = path + " is not a TrueType font";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&font->info_, &font->ascent_, &font->descent_, &font->lineGap_);
  font->atlasSize_ = atlasSize;
  font->atlas_.assign(static_cast<std::size_t>(atlasSize) * static_cast<std::size_t>(atlasSize), 0);
  return font;
}

float TrueTypeFont::scaleFor(float pixelSize) const {
  return stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(wholePixels(pixelSize)));
}

bool TrueTypeFont::hasGlyph(char32_t codepoint) const {
  return stbtt_FindGlyphIndex(&info_, static_cast<int>(codepoint)) != 0;
}

float TrueTypeFont::kerning(char32_t a, char32_t b, float pixelSize) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(a), static_cast<int>(b))) *
         scaleFor(pixelSize);
}

float TrueTypeFont::ascent(float pixelSize) const { return static_cast<float>(ascent_) * scaleFor(pixelSize); }

float TrueTypeFont::lineHeight(float pixelSize) const {
  // The descent is normally negative, so subtracting it adds: 1900, -480 and a gap of 0 make 2380
  // font units.
  return static_cast<float>(ascent_ - descent_ + lineGap_) * scaleFor(pixelSize);
}

// Fills rows from left to right, each as tall as its tallest glyph. In a 512 atlas with the pen at
// 500, a 20-wide glyph would end at 521 with its padding, so it starts a new row. The one-texel
// gap keeps linear filtering from picking up neighbours.
bool TrueTypeFont::reserve(int w, int h, int& x, int& y) {
  const int pad = 1;
  if (w + 2 * pad > atlasSize_ || h + 2 * pad > atlasSize_) return false;
  if (penX_ + w + pad > atlasSize_) {
    penX_ = pad;
    penY_ += rowHeight_ + pad;
    rowHeight_ = 0;
  }
  if (penY_ + h + pad > atlasSize_) return false;
  x = penX_;
  y = penY_;
  penX_ += w + pad;
  rowHeight_ = std::max(rowHeight_, h);
  return true;
}

UiGlyph TrueTypeFont::glyph(char32_t codepoint, float pixelSize) {
  int px = wholePixels(pixelSize);
  // Code point above, pixel size in the low 16 bits: 'A' (65) at 12 pixels gives 65 * 65536 + 12 =
  // 4259852.
  std::uint64_t key = (static_cast<std::uint64_t>(codepoint) << 16) | static_cast<std::uint64_t>(px & 0xFFFF);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;

  float scale = scaleFor(pixelSize);
  int index = stbtt_FindGlyphIndex(&info_, static_cast<int>(codepoint));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info_, index, &advance, &bearing);
  UiGlyph g;
  g.advance = static_cast<float>(advance) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info_, index, scale, scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  // Blank glyphs such as the space take no atlas room but are still cached for their advance.
  if (w > 0 && h > 0 && !stbtt_IsGlyphEmpty(&info_, index)) {
    int ax = 0, ay = 0;
    if (!reserve(w, h, ax, ay)) {
      // Returned uncached with only its advance set, so the text keeps its spacing and a later
      // call tries again.
      full_ = true;  // drawn from next frame, when the atlas starts over
      return g;
    }
    stbtt_MakeGlyphBitmap(&info_, atlas_.data() + static_cast<std::size_t>(ay) * atlasSize_ + ax, w, h, atlasSize_,
                          scale, scale, index);
    float s = static_cast<float>(atlasSize_);
    // stb measures y downward from the baseline. A box from -9 to 2 gets offset -2 and height 11,
    // so it hangs 2 pixels below.
    g.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    // Atlas row 0 is the top of each bitmap; v grows downwards through the atlas.
    g.uv0 = {static_cast<float>(ax) / s, static_cast<float>(ay + h) / s};
    g.uv1 = {static_cast<float>(ax + w) / s, static_cast<float>(ay) / s};
    ++version_;
  }
  cache_.emplace(key, g);
  return g;
}

// Texture coordinates handed out earlier stop matching, which is why a full atlas waits for
// beginFrame() instead of clearing in mid-frame.
void TrueTypeFont::clearAtlas() {
  std::fill(atlas_.begin(), atlas_.end(), 0);
  cache_.clear();
  penX_ = penY_ = 1;
  rowHeight_ = 0;
  full_ = false;
  ++version_;
}

void TrueTypeFont::beginFrame() {
  if (full_) clearAtlas();
}

// The list borrows the pixels, so the font must outlive its use of them.
void TrueTypeFont::publishAtlas(UiDrawList& list) const {
  list.atlas = atlas_.data();
  list.atlasWidth = list.atlasHeight = atlasSize_;
  list.atlasVersion = version_;
}
