/*
 * Tests text drawing, layout and glyph caching by their visible results, plus UTF-8 decoding and
 * the report for a font that cannot be loaded. The drawing tests share a white 200x100 frame: text
 * goes through the renderer into it, and FindInk reduces the changed pixels to a count and a
 * bounding box that can be compared with the rectangle asked for. Tests that need sizes or line
 * counts build a TextLayout directly and never touch the frame. Most checks are bounds rather than
 * exact pixels, so they do not depend on the precise shape of the glyphs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"
#include "engine/text/unicode.h"
#include "support/expected_errors.h"

namespace engine {
namespace {

// Bounds are inclusive: x1 and y1 are the last inked column and row. The box starts inverted, so
// the first pixel found sets all four edges through min and max. With no ink it stays inverted and
// passes any "starts after" or "ends before" check, which is why a count is needed to show that
// something was drawn.
struct InkBox {
  int count = 0;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

// Pixels that differ from the background.
InkBox FindInk(const Frame& frame, Color32 background) {
  InkBox box;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x)
      if (!(frame.GetPixel(x, y) == background)) {
        ++box.count;
        box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
      }
  return box;
}

class TextTest : public ::testing::Test {
 protected:
  // A fatal failure here makes the framework skip the test body, so the tests can use the default
  // font without checking it again.
  void SetUp() override { ASSERT_TRUE(Font::Default()) << "bundled font missing"; }
  Frame frame{200, 100, {255, 255, 255, 255}};
  // Must stay below frame: members are initialised in declaration order, and this one is
  // constructed from it.
  Renderer renderer{frame};
};

TEST_F(TextTest, DrawsInsideTheRectangleOnly) {
  Rect rect{40, 20, 120, 60};
  TextStyle style;
  style.size = 20;
  // The counter is cast straight to the enum, so the number printed on a failure is the
  // alignment's value.
  for (int a = 0; a < 9; ++a) {
    frame.Clear(Color32{255, 255, 255, 255});
    style.alignment = static_cast<TextAlignment>(a);
    renderer.DrawText("Hola señor", rect, style);
    InkBox ink = FindInk(frame, {255, 255, 255, 255});
    // Checked first and fatally, because an empty box would pass the four edge checks below.
    ASSERT_GT(ink.count, 50) << a;
    EXPECT_GE(ink.x0, 40) << a;
    EXPECT_GE(ink.y0, 20) << a;
    // The right edge is exclusive: 40 + 120 = 160, so column 159 is the last one allowed. Likewise
    // row 79 is the last, from 20 + 60.
    EXPECT_LT(ink.x1, 160) << a;
    EXPECT_LT(ink.y1, 80) << a;
  }
}

TEST_F(TextTest, AlignmentMovesTheText) {
  Rect rect{0, 0, 200, 100};
  TextStyle style;
  style.size = 16;
  // Clears before each draw, otherwise the box would also cover the ink of the previous alignment.
  auto ink_for = [&](TextAlignment alignment) {
    frame.Clear(Color32{255, 255, 255, 255});
    style.alignment = alignment;
    renderer.DrawText("Ab", rect, style);
    return FindInk(frame, {255, 255, 255, 255});
  };
  InkBox upper_left = ink_for(TextAlignment::UpperLeft);
  InkBox middle_center = ink_for(TextAlignment::MiddleCenter);
  InkBox lower_right = ink_for(TextAlignment::LowerRight);
  // Strict comparisons on both axes: the three boxes must not share a column or a row. Rows count
  // downwards, so upper text has the smaller y.
  EXPECT_LT(upper_left.x1, middle_center.x0);
  EXPECT_LT(middle_center.x1, lower_right.x0);
  EXPECT_LT(upper_left.y1, middle_center.y0);
  EXPECT_LT(middle_center.y1, lower_right.y0);
  // The rectangle is 200 wide, so its middle is 100. The tolerance allows for ink that does not
  // fill a glyph's advance evenly.
  EXPECT_NEAR((middle_center.x0 + middle_center.x1) / 2.0, 100, 3);
  EXPECT_GE(lower_right.x1, 195);
}

TEST_F(TextTest, AccentsEnyeAndCyrillicHaveGlyphs) {
  std::shared_ptr<Font> font = Font::Default();
  for (char32_t c : {U'é', U'ñ', U'Ж', U'я', U'ü'}) {
    EXPECT_TRUE(font->HasGlyph(c)) << static_cast<uint32_t>(c);
    EXPECT_GT(font->GetGlyph(c, 24).width, 0);
  }
  TextStyle style;
  style.size = 24;
  renderer.DrawText("Жёлтый", {0, 0, 200, 100}, style);
  EXPECT_GT(FindInk(frame, {255, 255, 255, 255}).count, 100);
}

TEST_F(TextTest, BestFitShrinksLongTextAndKeepsShortTextLarge) {
  TextStyle style;
  style.best_fit = true;
  style.min_size = 8;
  style.max_size = 40;
  Rect rect{0, 0, 160, 50};
  TextLayout short_text = TextLayout::Build("OK", rect, style);
  TextLayout long_text = TextLayout::Build("A much longer sentence that needs several lines here", rect, style);
  EXPECT_EQ(short_text.size(), 40);
  EXPECT_LT(long_text.size(), 20);
  EXPECT_GE(long_text.size(), 8);
  EXPECT_TRUE(long_text.fits());
  EXPECT_LE(long_text.extent().y, rect.height + 0.5f);
  // One size larger no longer fits: best fit took the largest that does.
  TextStyle larger = style;
  larger.best_fit = false;
  larger.size = static_cast<float>(long_text.size() + 1);
  EXPECT_FALSE(TextLayout::Build("A much longer sentence that needs several lines here", rect, larger).fits());
}

TEST_F(TextTest, WrapBreaksAtSpacesAndNewlines) {
  TextStyle style;
  style.size = 20;
  Vector2 one_line = TextLayout::Measure("word word", style);
  // Five pixels short of the full line, so both words cannot share it but one still fits.
  Vector2 wrapped = TextLayout::Measure("word word", style, one_line.x - 5);
  // The space at the break adds nothing to the width: the result is as wide as a single word.
  EXPECT_NEAR(wrapped.x, TextLayout::Measure("word", style).x, 0.5f);
  EXPECT_GT(wrapped.y, one_line.y * 1.5f);
  // The empty line between the two newlines counts: a, b, nothing, c.
  EXPECT_EQ(TextLayout::Build("a\nb\n\nc", {0, 0, 200, 200}, style).line_count(), 4);
  style.wrap = false;
  EXPECT_EQ(TextLayout::Build("word word word", {0, 0, 10, 200}, style).line_count(), 1);
  // A word longer than the line is split rather than overflowing.
  style.wrap = true;
  EXPECT_GT(TextLayout::Build("Supercalifragilistic", {0, 0, 40, 400}, style).line_count(), 1);
}

TEST_F(TextTest, TruncateDropsLinesBelowTheRectangle) {
  TextStyle style;
  style.size = 20;
  style.truncate = true;
  // Five lines at size 20 need far more than 50 pixels, and the frame is 100 high, so lines that
  // were not dropped would leave ink below row 49.
  renderer.DrawText("one\ntwo\nthree\nfour\nfive", {0, 0, 200, 50}, style);
  EXPECT_LT(FindInk(frame, {255, 255, 255, 255}).y1, 50);
}

TEST(Utf8Test, DecodesAndReplacesInvalidBytes) {
  EXPECT_EQ(DecodeUtf8("añЖ€😀"), (std::u32string{U'a', U'ñ', U'Ж', U'€', U'😀'}));
  // The literal is split because a hex escape takes every hex digit that follows, and b is one.
  EXPECT_EQ(DecodeUtf8("a\xff" "b"), (std::u32string{U'a', 0xFFFD, U'b'}));
  EXPECT_EQ(DecodeUtf8("\xc3"), (std::u32string{0xFFFD}));          // cut short
  EXPECT_EQ(DecodeUtf8("\xc0\xaf"), (std::u32string{0xFFFD, 0xFFFD}));  // C0 never starts a sequence
  EXPECT_EQ(DecodeUtf8("\xed\xa0\x80"), (std::u32string{0xFFFD}));  // surrogate
}

// A text that is scaled or fitted to its box asks for ever new pixel sizes: the kept bitmaps stay within
// their budget, and a layout made before the cache was renewed still draws the same pixels.
TEST_F(TextTest, GlyphBitmapsStayWithinTheirBudgetAndEarlierLayoutsStayDrawable) {
  auto font = Font::Load(Font::Default()->path());
  ASSERT_TRUE(font);
  TextStyle style;
  // The layouts must use the same font object whose cache is measured below.
  style.font = font;
  style.size = 20;
  const Rect rect{0, 0, 200, 100};
  const TextLayout kept = TextLayout::Build("Hola señor", rect, style);
  renderer.DrawLayout(kept, Color::Black());
  const std::vector<Color32> before(frame.data(), frame.data() + frame.width() * frame.height());

  size_t most = 0;
  // 233 sizes of 26 letters ask for 6058 different letter bitmaps. The rectangle is wide enough to
  // keep wrapping out of the picture.
  for (int size = 8; size <= 240; ++size) {
    style.size = static_cast<float>(size);
    TextLayout::Build("ABCDEFGHIJKLM nopqrstuvwxyz", {0, 0, 8000, 1000}, style);
    // The peak is tracked after each build, since the cache can shrink when it is renewed and the
    // final figure would hide that.
    most = std::max(most, font->cachedGlyphBytes());
  }
  EXPECT_LE(most, 2 * Font::kGlyphCacheBytes) << "renewed once over budget, not grown without end";

  frame.Clear(Color32{255, 255, 255, 255});
  renderer.DrawLayout(kept, Color::Black());
  EXPECT_TRUE(std::vector<Color32>(frame.data(), frame.data() + frame.width() * frame.height()) == before);
}

TEST(FontTest, MissingFileIsLoggedNotFatal) {
  test_support::ExpectedErrors expected{"Font: cannot read"};
  LogCapture capture;
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
  EXPECT_TRUE(capture.Contains("/nonexistent/font.ttf", LogLevel::Error));
}

}  // namespace
}  // namespace engine
