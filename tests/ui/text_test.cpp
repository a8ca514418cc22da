/*
 * Checks text from UTF-8 bytes to glyph quads: decoding, line layout, alignment, wrapping and the
 * reuse of a finished layout. Most tests put a label on the fixture's canvas, paint it through the
 * canvas service and judge the positions and atlas coordinates of the quads, so they need the
 * service's font. The layout cache is also driven directly, where update reports whether it did
 * the work again.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "core/ui/UiDrawList.h"
#include "core/ui/UiText.h"
#include "core/ui/UiTextLayout.h"
#include "platform/ui/CanvasService.h"

namespace {

struct TextTest : UiFixture {
  CanvasService canvasService;
  UiDrawList list;

  // At the fixture's scale of 1, min and size are plain screen pixels. Each call adds another
  // object named Label, and earlier ones keep being drawn.
  UiText& labelIn(Vec2 min, Vec2 size, const std::string& text, UiTextAnchor align) {
    SceneObject& o = scene->create("Label", canvas);
    o.add<UiRect>().place({0, 0}, min, size, {0, 0});
    auto& t = o.add<UiText>();
    t.text = text;
    t.fontSize = 40;
    t.alignment = align;
    return t;
  }
  // Paints the whole scene and returns copies, so one result can still be compared after a later
  // paint has refilled the list.
  std::vector<UiQuad> glyphs() {
    canvasService.paint(*scene, list);
    std::vector<UiQuad> out;
    for (auto& q : list.quads)
      if (q.sprite == UiSprite::Glyph) out.push_back(q);
    return out;
  }
};

TEST_F(TextTest, RussianLabelLaysOutEveryGlyphLeftToRightInsideItsBox) {
  ASSERT_NE(canvasService.font(), nullptr) << "DejaVuSans.ttf missing (fonts-dejavu-core)";
  const std::string text = "Привет, мир";
  for (char32_t c : UiTextLayout::decodeUtf8(text)) EXPECT_TRUE(canvasService.font()->hasGlyph(c)) << int(c);
  labelIn({100, 500}, {800, 100}, text, UiTextAnchor::MiddleCenter);

  std::vector<UiQuad> q = glyphs();
  ASSERT_EQ(q.size(), 10u);  // eleven characters, one of them a space
  ASSERT_NE(list.atlas, nullptr);
  for (std::size_t i = 0; i < q.size(); ++i) {
    EXPECT_GT(q[i].max.x - q[i].min.x, 0.0f);
    EXPECT_GE(q[i].min.x, 100.0f);
    EXPECT_LE(q[i].max.x, 900.0f);
    EXPECT_GT(q[i].min.y, 500.0f);
    EXPECT_LT(q[i].max.y, 600.0f);
    // Left edges that rise strictly show that the glyphs come in reading order and none sit on top
    // of each other.
    if (i > 0) {
      EXPECT_GT(q[i].min.x, q[i - 1].min.x);
    }
    // Each glyph points at its own inked patch of the atlas.
    int x = static_cast<int>((q[i].uv0.x + q[i].uv1.x) * 0.5f * list.atlasWidth);
    // The atlas counts rows from the top while the screen's y grows upwards, so a quad's upper
    // edge, uv1.y, is the smaller row. Swapping the two would leave the loop below empty and the
    // ink at 0. The sum runs down the column in the middle of the glyph.
    int y0 = static_cast<int>(q[i].uv1.y * list.atlasHeight), y1 = static_cast<int>(q[i].uv0.y * list.atlasHeight);
    int ink = 0;
    for (int y = y0; y < y1; ++y) ink += list.atlas[y * list.atlasWidth + x];
    EXPECT_GT(ink, 0) << "glyph " << i;
  }
  float left = q.front().min.x - 100.0f, right = 900.0f - q.back().max.x;
  EXPECT_NEAR(left, right, 8.0f);  // centred
}

TEST_F(TextTest, AlignmentLineBreaksAndWrapPlaceTheLines) {
  labelIn({0, 0}, {1000, 400}, "AB", UiTextAnchor::LowerRight);
  std::vector<UiQuad> q = glyphs();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_NEAR(q[1].max.x, 1000.0f, 4.0f);
  EXPECT_LT(q[0].min.y, 40.0f);

  // The old label has to be gone before the next paint, or its glyphs would mix with the new
  // label's rows.
  scene->destroy(*scene->findByName("Label"));
  scene->flushDestroyed();
  UiText& t = labelIn({0, 0}, {300, 400}, "one two three four\nfive", UiTextAnchor::UpperLeft);
  q = glyphs();
  std::vector<float> rows;
  // A new row starts when a glyph's top lies more than 30 pixels from the top of the row's first
  // glyph; smaller differences are just tall and short letters on one line.
  for (auto& g : q)
    if (rows.empty() || std::abs(rows.back() - g.max.y) > 30.0f) rows.push_back(g.max.y);
  EXPECT_GE(rows.size(), 3u);  // wrapped at 300 px, plus the explicit break
  // Y grows upwards, so later lines have smaller values.
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i], rows[i - 1]);
  for (auto& g : q) EXPECT_LE(g.max.x, 300.0f);
  t.wrap = false;
  q = glyphs();
  int overflow = 0;
  for (auto& g : q) overflow += g.max.x > 300.0f;
  EXPECT_GT(overflow, 0);
}

TEST_F(TextTest, ALabelIsLaidOutAgainWhenItsTextSizeOrWidthChangesAndOnlyThen) {
  ASSERT_NE(canvasService.font(), nullptr);
  UiFont& font = *canvasService.font();
  UiTextLayout layout;
  struct Step {
    const char* text;
    float pixelSize, maxWidth;
    bool laidOut;
  };
  // All steps share one layout and each is compared with the step before, so their order matters:
  // a row expects false only where it repeats the previous text, size and width.
  const Step steps[] = {
      {"one two", 40, 0, true},   {"one two", 40, 0, false},   {"one twa", 40, 0, true},  // same length, other letter
      {"one twa", 41, 0, true},   {"one twa", 41, 120, true},  {"one twa", 41, 120, false},
      {"one twa ", 41, 120, true},  // a string that only grows
  };
  for (const Step& s : steps) EXPECT_EQ(layout.update(s.text, font, s.pixelSize, s.maxWidth), s.laidOut) << s.text << " " << s.pixelSize;
  ASSERT_EQ(layout.lines().size(), 2u);  // wrapped at 120 px
  // The space at the wrap belongs to neither line, while the one ending the text stays on the
  // last.
  EXPECT_EQ(layout.lineText(layout.lines()[0]), U"one");
  EXPECT_EQ(layout.lineText(layout.lines()[1]), U"twa ");

  // Through the label: a changed text, then a wider box, show at once.
  UiText& t = labelIn({0, 0}, {300, 400}, "aaaa", UiTextAnchor::UpperLeft);
  std::vector<UiQuad> before = glyphs();
  ASSERT_EQ(before.size(), 4u);
  t.text = "aaab";
  std::vector<UiQuad> after = glyphs();
  ASSERT_EQ(after.size(), 4u);
  // The first letter is still an a and keeps its atlas patch; only the fourth, now a b, points
  // elsewhere.
  EXPECT_EQ(after[0].uv0.x, before[0].uv0.x);
  EXPECT_NE(after[3].uv0.x, before[3].uv0.x);
  t.text = "one two three four";
  auto rowsOf = [](const std::vector<UiQuad>& q) {
    std::vector<float> rows;
    for (auto& g : q)
      if (rows.empty() || std::abs(rows.back() - g.max.y) > 30.0f) rows.push_back(g.max.y);
    return rows.size();
  };
  EXPECT_GE(rowsOf(glyphs()), 2u);
  // Only the box changes here, from 300 to 1500 wide, and the text that needed at least two rows
  // fits on one.
  t.object().get<UiRect>()->place({0, 0}, {0, 0}, {1500, 400}, {0, 0});
  EXPECT_EQ(rowsOf(glyphs()), 1u);
}

TEST(Utf8Test, DecodesAndMarksBrokenBytes) {
  EXPECT_EQ(UiTextLayout::decodeUtf8("aé Ж€😀"), std::u32string(U"aé Ж€😀"));
  // C3 opens a two-byte character that never ends, so it yields one replacement mark.
  EXPECT_EQ(UiTextLayout::decodeUtf8("a\xC3"), std::u32string(U"a\uFFFD"));
  // FF cannot occur in UTF-8; it is marked and decoding goes on with the next byte. The literal is
  // split because b is a hex digit and would otherwise join the escape.
  EXPECT_EQ(UiTextLayout::decodeUtf8("\xFF" "b"), std::u32string(U"\uFFFDb"));
}

}  // namespace
