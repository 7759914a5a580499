#pragma once
// A TrueType font read with FreeType. Glyph bitmaps are rendered once per (code point, pixel size) and
// kept, so laying out the same texts every frame costs no rasterising. Texts that grow and shrink, or fit
// themselves to their box, ask for ever new sizes, so the kept bitmaps are bounded: once they pass
// kGlyphCacheBytes the next layout starts a fresh cache, and layouts made earlier keep the old one alive
// through PinGlyphs() until they are gone.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct Glyph {
  int width = 0, height = 0;   // bitmap size in pixels
  int left = 0, top = 0;       // bitmap's upper-left corner relative to the pen on the baseline (top is up)
  float advance = 0;           // pen movement in pixels
  std::vector<uint8_t> alpha;  // coverage, rows from the top, width bytes each
};

struct FontMetrics {
  float ascender = 0;    // baseline to the top of the tallest glyphs (positive)
  float descender = 0;   // baseline to the lowest glyph bottoms (negative)
  float line_height = 0; // baseline to baseline
};

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static std::shared_ptr<Font> Load(const std::string& path);  // nullptr (error logged) when unreadable
  static std::shared_ptr<Font> Default(bool bold = false);     // the bundled font; loaded once

  static constexpr size_t kGlyphCacheBytes = 4u << 20;

  // Called once before a layout asks for glyphs; the result keeps the glyphs it returns valid (GetGlyph
  // never drops any, only a later PinGlyphs may start a fresh cache).
  std::shared_ptr<const void> PinGlyphs();
  const Glyph& GetGlyph(char32_t code_point, int pixel_size);  // missing characters give the font's box
  size_t cachedGlyphBytes() const;
  FontMetrics GetMetrics(int pixel_size);
  float GetKerning(char32_t left, char32_t right, int pixel_size);  // 0 for fonts without kerning
  bool HasGlyph(char32_t code_point) const;
  const std::string& path() const { return path_; }

 private:
  struct Face;
  Font(std::unique_ptr<Face> face, std::string path);
  void SelectSize(int pixel_size);

  std::unique_ptr<Face> face_;
  std::string path_;
  int current_size_ = 0;
  struct GlyphCache {
    std::unordered_map<uint64_t, Glyph> glyphs;  // element references stay valid while it grows
    size_t bytes = 0;
  };
  std::shared_ptr<GlyphCache> glyphs_ = std::make_shared<GlyphCache>();
  std::unordered_map<int, FontMetrics> metrics_;
};

}  // namespace engine
