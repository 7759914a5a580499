/*
 * Loads scalable fonts through FreeType and serves glyph bitmaps, metrics and kerning for pixel
 * sizes clamped to 1..1024. One FreeType face has one active size at a time, so the size-dependent
 * methods go through SelectSize before they query it. Glyphs and metrics are cached by size. A
 * layout calls PinGlyphs first and holds the result for as long as it uses references from
 * GetGlyph.
 */
#include "engine/render/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/paths.h"

namespace engine {

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face belongs to the library, so it goes first. The null checks let a half-finished Load
  // clean up through the same path.
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {
int ClampSize(int pixel_size) { return std::clamp(pixel_size, 1, 1024); }
}  // namespace

Font::Font(std::unique_ptr<Face> face, std::string path) : face_(std::move(face)), path_(std::move(path)) {}

// Defined here because unique_ptr needs the complete Face to destroy it, and the header only
// declares that type.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
  auto face = std::make_unique<Face>();
  if (FT_Init_FreeType(&face->library) != 0) {
    Log::Error("Font: FreeType could not start");
    return nullptr;
  }
  if (FT_New_Face(face->library, path.c_str(), 0, &face->face) != 0) {
    Log::Error("Font: cannot read " + path);
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face->face)) {
    Log::Error("Font: not a scalable font: " + path);
    return nullptr;
  }
  FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
  // The constructor is private, which rules out make_shared.
  return std::shared_ptr<Font>(new Font(std::move(face), path));
}

namespace {
// The content folder's own copy first: an installed game has no source tree to fall back on,
// and a game maker may ship other faces under the same names.
std::shared_ptr<Font> LoadDefault(const char* file) {
  std::error_code ec;
  std::string own = Paths::Combine(Paths::Combine(Paths::AssetsPath(), "fonts"), file);
  if (std::filesystem::is_regular_file(own, ec)) return Font::Load(own);
  return Font::Load(std::string(STELLAPIX_SOURCE_DIR) + "/assets/fonts/" + file);
}
}  // namespace

std::shared_ptr<Font> Font::Default(bool bold) {
  if (bold) {
    // Each weight has its own static; a failed load stays null and is not tried again.
    static std::shared_ptr<Font> font = LoadDefault("DejaVuSans-Bold.ttf");
    return font;
  }
  static std::shared_ptr<Font> font = LoadDefault("DejaVuSans.ttf");
  return font;
}

void Font::SelectSize(int pixel_size) {
  // Works only while every size change goes through here; a direct FreeType call would leave
  // current_size_ stale.
  if (pixel_size == current_size_) return;
  FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(pixel_size));
  current_size_ = pixel_size;
}

bool Font::HasGlyph(char32_t code_point) const { return FT_Get_Char_Index(face_->face, code_point) != 0; }

std::shared_ptr<const void> Font::PinGlyphs() {
  // The size is checked only here, so one layout may run past the limit. The old cache lives on
  // while an earlier pin holds it.
  if (glyphs_->bytes > kGlyphCacheBytes) glyphs_ = std::make_shared<GlyphCache>();
  return glyphs_;
}

size_t Font::cachedGlyphBytes() const { return glyphs_->bytes; }

const Glyph& Font::GetGlyph(char32_t code_point, int pixel_size) {
  pixel_size = ClampSize(pixel_size);
  // Size in the upper 32 bits, code point in the lower: 'A' at 16 pixels is 0x1000000041.
  uint64_t key = (static_cast<uint64_t>(pixel_size) << 32) | code_point;
  auto it = glyphs_->glyphs.find(key);
  if (it != glyphs_->glyphs.end()) return it->second;

  Glyph glyph;
  SelectSize(pixel_size);
  FT_UInt index = FT_Get_Char_Index(face_->face, code_point);
  // A glyph that fails to load is cached empty with no advance, so the attempt is not repeated.
  if (FT_Load_Glyph(face_->face, index, FT_LOAD_RENDER) == 0) {
    FT_GlyphSlot slot = face_->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // FreeType counts in 1/64 pixel: 640 means 10 pixels.
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // Glyphs without a picture, such as a space, keep size 0 but still have their advance.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer) {
      glyph.width = static_cast<int>(bitmap.width);
      glyph.height = static_cast<int>(bitmap.rows);
      glyph.alpha.resize(static_cast<size_t>(glyph.width) * glyph.height);
      int pitch = std::abs(bitmap.pitch);
      for (int y = 0; y < glyph.height; ++y) {
        // A negative pitch means rows stored bottom first: at height 10, output row 0 reads source
        // row 9.
        int src_row = bitmap.pitch >= 0 ? y : glyph.height - 1 - y;
        // Copies width bytes, not pitch, which drops the padding between rows.
        std::copy_n(bitmap.buffer + static_cast<size_t>(src_row) * pitch, glyph.width,
                    glyph.alpha.begin() + static_cast<ptrdiff_t>(y) * glyph.width);
      }
    }
  }
  glyphs_->bytes += sizeof(Glyph) + glyph.alpha.size();
  return glyphs_->glyphs.emplace(key, std::move(glyph)).first->second;
}

FontMetrics Font::GetMetrics(int pixel_size) {
  pixel_size = ClampSize(pixel_size);
  auto it = metrics_.find(pixel_size);
  if (it != metrics_.end()) return it->second;
  SelectSize(pixel_size);
  // These values describe the active size, hence SelectSize just before.
  const FT_Size_Metrics& m = face_->face->size->metrics;
  FontMetrics metrics{static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
                      static_cast<float>(m.height) / 64.0f};
  metrics_.emplace(pixel_size, metrics);
  return metrics;
}

float Font::GetKerning(char32_t left, char32_t right, int pixel_size) {
  if (!FT_HAS_KERNING(face_->face)) return 0;
  SelectSize(ClampSize(pixel_size));
  FT_Vector delta{};
  FT_UInt l = FT_Get_Char_Index(face_->face, left), r = FT_Get_Char_Index(face_->face, right);
  // Index 0 is the missing-character box, which has no meaningful pairs.
  if (l == 0 || r == 0 || FT_Get_Kerning(face_->face, l, r, FT_KERNING_DEFAULT, &delta) != 0) return 0;
  return static_cast<float>(delta.x) / 64.0f;
}

}  // namespace engine
