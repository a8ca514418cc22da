/*
 * Decodes UTF-8 into code points, breaks them into lines and places a quad for each glyph that has
 * an area. appendQuads calls update first, which repeats the decoding and breaking only when an
 * input differs from the cached one. Lines are offsets into the decoded text, so both are replaced
 * together. Measuring and drawing add up the same advances and kerning, which keeps centred and
 * right-aligned lines true.
 */
#include "core/ui/UiTextLayout.h"

#include "core/ui/UiFont.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads the length from the lead byte's high bits; 0 marks a byte that cannot start a sequence,
// such as a continuation byte.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Both helpers rely on the enum listing three anchors per row from the top: MiddleRight is 5, so
// column 2 and row 1.
int column(UiTextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int row(UiTextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

}  // namespace

std::u32string UiTextLayout::decodeUtf8(std::string_view text) {
  std::u32string out;
  decodeUtf8(text, out);
  return out;
}

void UiTextLayout::decodeUtf8(std::string_view text, std::u32string& out) {
  out.clear();
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    int n = sequenceLength(lead);
    // A sequence cut off by the end of the text is replaced byte by byte, so nothing is read past
    // the end.
    if (n == 0 || i + n > text.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The shifted mask keeps the lead's payload bits. For E2 82 AC, n is 3 and the mask 0x0F: cp
    // goes from 0x2 to 0x82 to 0x20AC.
    char32_t cp = n == 1 ? lead : (lead & (0x7F >> n));
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    out.push_back(ok ? cp : kReplacement);
    // After a broken sequence only the lead is skipped, so a good character behind it survives: C3
    // followed by 'A' gives U+FFFD and then 'A'.
    i += ok ? n : 1;
  }
}

float UiTextLayout::lineWidth(std::u32string_view line, UiFont& font, float pixelSize) {
  float w = 0.0f;
  for (std::size_t i = 0; i < line.size(); ++i) {
    w += font.glyph(line[i], pixelSize).advance;
    if (i + 1 < line.size()) w += font.kerning(line[i], line[i + 1], pixelSize);
  }
  return w;
}

void UiTextLayout::breakLines(std::u32string_view text, UiFont& font, float pixelSize, float maxWidth, std::vector<Line>& lines) {
  lines.clear();
  std::size_t start = 0;  // of the line being filled
  auto flush = [&](std::size_t end) {
    lines.push_back({start, end - start, lineWidth(text.substr(start, end - start), font, pixelSize)});
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == U'\n') {
      flush(i);
      start = ++i;
      continue;
    }
    // Take the next word with the spaces before it; wrap before it if it overflows, and
    // the new line starts at its first letter.
    std::size_t end = i;
    while (end < text.size() && text[end] == U' ') ++end;
    while (end < text.size() && text[end] != U' ' && text[end] != U'\n') ++end;
    // The whole line is measured with the new word. With advances of 10, no kerning and maxWidth
    // 40, "ab cd" measures 50, so "ab" is flushed and the next line starts at 'c'. A word that
    // begins a line is never split, even if it is too wide; a maxWidth of 0 turns wrapping off.
    if (maxWidth > 0.0f && i > start && lineWidth(text.substr(start, end - start), font, pixelSize) > maxWidth) {
      flush(i);
      start = i;
      while (start < end && text[start] == U' ') ++start;
    }
    i = end;
  }
  // The rest is flushed even when empty, so a text ending in '\n' gets an empty last line.
  flush(text.size());
}

bool UiTextLayout::update(std::string_view text, UiFont& font, float pixelSize, float maxWidth) {
  if (font_ == &font && pixelSize_ == pixelSize && maxWidth_ == maxWidth && text_ == text) return false;
  text_.assign(text);
  font_ = &font;
  pixelSize_ = pixelSize;
  maxWidth_ = maxWidth;
  decodeUtf8(text, codepoints_);
  breakLines(codepoints_, font, pixelSize, maxWidth, lines_);
  return true;
}

int UiTextLayout::appendQuads(std::string_view text, UiFont& font, float pixelSize, const UiBox& box,
                              UiTextAnchor anchor, float lineSpacing, bool wrap, const Rgba& color,
                              std::vector<UiQuad>& out) {
  if (pixelSize <= 0.0f || text.empty()) return 0;
  update(text, font, pixelSize, wrap ? box.width() : 0.0f);
  const std::vector<Line>& lines = lines_;
  float step = font.lineHeight(pixelSize) * lineSpacing;
  float total = step * static_cast<float>(lines.size());
  // y grows upwards, so top is the upper edge of the first line. Three lines with a step of 20
  // total 60: centred on y 100 they start at 130, and resting on a bottom edge of 10 they start at
  // 70.
  float top = row(anchor) == 0 ? box.max.y : row(anchor) == 1 ? box.center().y + total * 0.5f : box.min.y + total;
  float baseline = top - font.ascent(pixelSize);
  int count = 0;
  for (const Line& line : lines) {
    float pen = column(anchor) == 0   ? box.min.x
                : column(anchor) == 1 ? box.center().x - line.width * 0.5f
                                      : box.max.x - line.width;
    std::u32string_view letters = lineText(line);
    for (std::size_t i = 0; i < letters.size(); ++i) {
      UiGlyph g = font.glyph(letters[i], pixelSize);
      // A glyph without area gets no quad but still moves the pen below.
      if (g.size.x > 0.0f && g.size.y > 0.0f) {
        UiQuad q;
        q.sprite = UiSprite::Glyph;
        q.min = {pen + g.offset.x, baseline + g.offset.y};
        q.max = q.min + g.size;
        q.uv0 = g.uv0;
        q.uv1 = g.uv1;
        q.color = color;
        out.push_back(q);
        ++count;
      }
      pen += g.advance;
      if (i + 1 < letters.size()) pen += font.kerning(letters[i], letters[i + 1], pixelSize);
    }
    baseline -= step;
  }
  return count;
}
