/*
 * Turns a UTF-8 string into positioned glyph bitmaps in two passes: the decoded text is first
 * broken into lines of measured width, then each line is aligned and its glyphs are placed.
 * Measure stops after the first pass, while Build may repeat it at several sizes to find the best
 * fit. Both pin the font's glyphs before shaping, and a layout keeps that pin because its placed
 * glyphs are bare pointers. The placing loop repeats the line breaker's pen arithmetic, so
 * lead-in, kerning and advance must change in both together.
 */
#include "engine/render/text_layout.h"

#include "engine/text/unicode.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Line {
  size_t begin = 0, end = 0;  // code points [begin, end) drawn on this line
  float width = 0;            // without trailing spaces
};

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Room kept before a line's first glyph when its ink starts left of the pen.
float LeadIn(const Glyph& first) { return first.width > 0 ? static_cast<float>(std::max(0, -first.left)) : 0; }

// Kerning with the previous glyph counts towards this one's advance, except at the start of a
// line, where the pair was split.
float AdvanceOf(Font& font, const std::u32string& text, size_t i, size_t line_begin, int size) {
  float advance = font.GetGlyph(text[i], size).advance;
  if (i > line_begin) advance += font.GetKerning(text[i - 1], text[i], size);
  return advance;
}

// Greedy line breaking: a line ends at '\n', or, when wrapping, before the word that would cross
// max_width (inside a word only when the word alone is wider than a line).
std::vector<Line> BreakLines(Font& font, const std::u32string& text, int size, bool wrap, float max_width) {
  std::vector<Line> lines;
  const size_t n = text.size();
  size_t i = 0;
  while (true) {
    Line line{i, i, 0};
    float pen = 0;
    size_t last_space = std::u32string::npos;
    float width_before_space = 0;
    bool broke = false;
    while (i < n && text[i] != '\n') {
      char32_t c = text[i];
      float advance = AdvanceOf(font, text, i, line.begin, size);
      if (IsSpace(c)) {
        // Spaces move only the pen, so line.width still ends at the last visible glyph, and a run
        // of spaces saves the same width each time.
        width_before_space = line.width;
        last_space = i;
        pen += advance;
        ++i;
        continue;
      }
      const Glyph& glyph = font.GetGlyph(c, size);
      if (i == line.begin) pen = LeadIn(glyph);
      // Alignment and fitting use the ink's right edge, which may pass the advance.
      float kerning = advance - glyph.advance;
      // With pen 10, advance 8, no kerning, left 1 and width 9, the ink ends at 20, past the
      // advance's 18, so 20 counts.
      float right = std::max(pen + advance, glyph.width > 0 ? pen + kerning + static_cast<float>(glyph.left + glyph.width) : 0);
      // The first glyph is accepted however narrow max_width is; otherwise the loop would never
      // move on.
      if (wrap && i > line.begin && right > max_width + 0.01f) {
        if (last_space != std::u32string::npos) {
          // Drops the whole run of spaces and goes back to the word's start: for "ab  cd" the line
          // ends at index 2 and the next begins at 4.
          size_t space_begin = last_space;
          while (space_begin > line.begin && IsSpace(text[space_begin - 1])) --space_begin;
          line.end = space_begin;
          line.width = width_before_space;
          i = last_space + 1;
        } else {
          line.end = i;
        }
        broke = true;
        break;
      }
      pen += advance;
      line.width = right;
      ++i;
      line.end = i;
    }
    if (!broke) line.end = i;
    lines.push_back(line);
    if (broke) {
      while (i < n && IsSpace(text[i])) ++i;
      continue;
    }
    // A final '\n' doesn't stop here, so "a\n" gives two lines, and empty text gives one.
    // ShapeText relies on there being at least one.
    if (i >= n) break;
    ++i;  // the '\n'
  }
  return lines;
}

struct Shape {
  std::vector<Line> lines;
  FontMetrics metrics;
  float line_step = 0;
  float height = 0;
  float width = 0;
};

Shape ShapeText(Font& font, const std::u32string& text, int size, const TextStyle& style, float max_width) {
  Shape shape;
  shape.metrics = font.GetMetrics(size);
  shape.line_step = shape.metrics.line_height * style.line_spacing;
  shape.lines = BreakLines(font, text, size, style.wrap, max_width);
  float glyph_height = shape.metrics.ascender - shape.metrics.descender;
  // Line steps separate the baselines and only one glyph height is added: 3 lines with step 20 and
  // glyph height 18 need 58.
  shape.height = static_cast<float>(shape.lines.size() - 1) * shape.line_step + glyph_height;
  for (const Line& line : shape.lines) shape.width = std::max(shape.width, line.width);
  return shape;
}

bool Fits(const Shape& shape, const Rect& rect) {
  return shape.height <= rect.height + 0.5f && shape.width <= rect.width + 0.5f;
}

int RoundSize(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

}  // namespace


Vector2 TextLayout::Measure(std::string_view utf8, const TextStyle& style, float max_width) {
  std::shared_ptr<Font> font = style.font ? style.font : Font::Default(style.bold);
  if (!font) return {};
  const auto pin = font->PinGlyphs();
  std::u32string text = DecodeUtf8(utf8);
  Shape shape = ShapeText(*font, text, RoundSize(style.size), style, max_width);
  return {shape.width, shape.height};
}

TextLayout TextLayout::Build(std::string_view utf8, const Rect& rect, const TextStyle& style) {
  TextLayout layout;
  layout.font_ = style.font ? style.font : Font::Default(style.bold);
  if (!layout.font_) return layout;
  Font& font = *layout.font_;
  layout.glyphs_pin_ = font.PinGlyphs();
  std::u32string text = DecodeUtf8(utf8);

  int size = RoundSize(style.size);
  Shape shape;
  if (style.best_fit) {
    int lo = RoundSize(std::min(style.min_size, style.max_size));
    int hi = RoundSize(std::max(style.min_size, style.max_size));
    size = lo;
    shape = ShapeText(font, text, lo, style, rect.width);
    // Larger sizes need more room, so the largest fitting size is found by bisection.
    if (Fits(shape, rect)) {
      while (lo < hi) {
        // Rounds up so that lo = mid makes progress: for 10 and 11, mid is 11, whereas rounding
        // down would try 10 forever.
        int mid = lo + (hi - lo + 1) / 2;
        Shape trial = ShapeText(font, text, mid, style, rect.width);
        if (Fits(trial, rect)) {
          lo = mid;
          size = mid;
          shape = std::move(trial);
        } else {
          hi = mid - 1;
        }
      }
    }
  } else {
    shape = ShapeText(font, text, size, style, rect.width);
  }
  layout.size_ = size;
  // Judged before truncation, so a text that loses lines below still reports that it did not fit.
  layout.fits_ = Fits(shape, rect);

  size_t line_count = shape.lines.size();
  float height = shape.height;
  if (style.truncate && height > rect.height) {
    float glyph_height = shape.metrics.ascender - shape.metrics.descender;
    // With step 20, glyph height 18 and a rectangle 40 high, two lines (38) stay and the third
    // (58) goes. When not even one fits, nothing is drawn.
    size_t keep = 0;
    while (keep < line_count && static_cast<float>(keep) * shape.line_step + glyph_height <= rect.height + 0.5f) ++keep;
    line_count = keep;
    height = line_count ? static_cast<float>(line_count - 1) * shape.line_step + glyph_height : 0;
  }

  int column = static_cast<int>(style.alignment) % 3;
  int row = static_cast<int>(style.alignment) / 3;
  float top = rect.y;
  if (row == 1) top = rect.y + (rect.height - height) / 2;
  if (row == 2) top = rect.y + rect.height - height;

  layout.line_count_ = static_cast<int>(line_count);
  // The width still covers dropped lines; the height counts only the kept ones.
  layout.extent_ = {shape.width, height};
  for (size_t l = 0; l < line_count; ++l) {
    const Line& line = shape.lines[l];
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.width - line.width) / 2;
    if (column == 2) x = rect.x + rect.width - line.width;
    // Lines start on a whole pixel; the small bias lets 99.995 become 100 instead of 99.
    x = std::floor(x + 0.01f);
    // Each baseline is rounded from the exact position, so errors don't add up: a step of 20.4
    // gives offsets 0, 20, 41, 61 from a whole first baseline.
    int baseline = static_cast<int>(std::lround(top + shape.metrics.ascender + static_cast<float>(l) * shape.line_step));
    float pen = line.begin < line.end ? LeadIn(font.GetGlyph(text[line.begin], size)) : 0;
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph& glyph = font.GetGlyph(text[i], size);
      if (i > line.begin) pen += font.GetKerning(text[i - 1], text[i], size);
      if (glyph.width > 0 && glyph.height > 0)
        layout.glyphs_.push_back({&glyph, static_cast<int>(std::lround(x + pen)) + glyph.left, baseline - glyph.top});
      pen += glyph.advance;
    }
  }
  return layout;
}

}  // namespace engine
