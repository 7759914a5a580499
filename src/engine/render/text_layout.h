#pragma once
// Places the glyphs of a UTF-8 string inside a rectangle: alignment to one of nine anchors, word wrap,
// explicit line breaks, line spacing and best fit (the largest whole pixel size between min and max at
// which the text fits the rectangle). Right-to-left text is drawn in the order given.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"

namespace engine {

// Upper/middle/lower rows times left/center/right columns, in that order (index = row * 3 + column).
enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
  float size = 32;                       // pixel size of the em (rounded to whole pixels)
  Color color = Color::Black();
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool wrap = true;                      // break lines at spaces (or inside words too long for a line)
  bool best_fit = false;                 // pick the largest size in [min_size, max_size] that fits
  float min_size = 10;
  float max_size = 40;
  float line_spacing = 1;                // multiplies the font's line height
  bool bold = false;                     // the bundled bold face (when `font` is not set)
  bool truncate = false;                 // drop lines that would end below the rectangle
  std::shared_ptr<Font> font;            // nullptr = the bundled font
};

struct PlacedGlyph {
  const Glyph* glyph;
  int x, y;  // frame position of the bitmap's upper-left pixel
};

class TextLayout {
 public:
  // Lays out `utf8` in `rect` (frame pixels, y down). Invalid UTF-8 bytes show as U+FFFD.
  static TextLayout Build(std::string_view utf8, const Rect& rect, const TextStyle& style);
  // Width and height the text needs at style.size, wrapping at max_width when style.wrap is set.
  static Vector2 Measure(std::string_view utf8, const TextStyle& style,
                         float max_width = std::numeric_limits<float>::infinity());

  const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
  int size() const { return size_; }            // the pixel size used
  int line_count() const { return line_count_; }
  Vector2 extent() const { return extent_; }    // widest line and total height
  bool fits() const { return fits_; }           // false when the text is larger than the rectangle

 private:
  std::shared_ptr<Font> font_;
  std::shared_ptr<const void> glyphs_pin_;  // keeps the glyph bitmaps alive
  std::vector<PlacedGlyph> glyphs_;
  int size_ = 0;
  int line_count_ = 0;
  Vector2 extent_;
  bool fits_ = true;
};

}  // namespace engine
