#pragma once
// An RGBA8 picture in memory. Row 0 is the BOTTOM row (pixel (0,0) is the lower-left corner), the order
// the game's pixel arithmetic expects; codecs and the renderer flip at their edge.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/image/texture_pixels.h"

namespace engine {

enum class FilterMode { Point, Bilinear };

// A number never handed out before (thread-safe). Textures and materials take a fresh one on every
// change, so (object, version) names one look even when memory is reused for a new object.
uint64_t NextContentStamp();

class Texture {
 public:
  Texture(int width, int height, Color32 fill = {0, 0, 0, 0});

  int width() const { return width_; }
  int height() const { return height_; }

  Color32 GetPixel(int x, int y) const;      // clamped to the edges
  void SetPixel(int x, int y, Color32 c);    // ignored outside the picture
  const TexturePixels& GetPixels() const { return pixels_; }
  // Replaces all pixels; the size must match width*height (otherwise ignored and false).
  bool SetPixels(const std::vector<Color32>& pixels);
  // A block of w*h pixels starting at (x, y), rows bottom first. Outside parts read as clear.
  std::vector<Color32> GetPixels(int x, int y, int w, int h) const;
  void SetPixels(int x, int y, int w, int h, const std::vector<Color32>& block);
  // Reallocates to a new size; the content is cleared (as a fresh texture).
  void Reinitialize(int width, int height, Color32 fill = {0, 0, 0, 0});
  // Takes `pixels` (width*height of them, else ignored and false) as the new content without a copy.
  bool Reinitialize(int width, int height, TexturePixels&& pixels);
  // Marks pixel edits as final; renderers key their caches on version().
  void Apply() { version_ = NextContentStamp(); }
  uint64_t version() const { return version_; }

  Color32* data() { return pixels_.data(); }
  const Color32* data() const { return pixels_.data(); }

  FilterMode filter = FilterMode::Bilinear;

  // One shared 4x4 opaque white texture, what an image without a sprite draws with.
  static std::shared_ptr<Texture> White();

 private:
  int width_;
  int height_;
  TexturePixels pixels_;
  uint64_t version_ = NextContentStamp();
};

}  // namespace engine
