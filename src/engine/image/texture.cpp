/*
 * Holds a picture as one row-major pixel array, bottom row first, whose length stays width times
 * height. Reinitialize replaces size and content and takes a new version stamp itself. SetPixel
 * and SetPixels leave the version alone, so a batch of edits needs one Apply call at the end
 * before version-keyed caches notice it.
 */
#include "engine/image/texture.h"

#include <algorithm>
#include <atomic>

namespace engine {

// Relaxed order is enough because callers need distinct numbers, not ordering of other memory.
// Counting starts at 1, which leaves 0 free for a material's null texture entry.
uint64_t NextContentStamp() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

Texture::Texture(int width, int height, Color32 fill) : width_(0), height_(0) {
  Reinitialize(width, height, fill);
}

void Texture::Reinitialize(int width, int height, Color32 fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, fill);
  version_ = NextContentStamp();
}

bool Texture::Reinitialize(int width, int height, TexturePixels&& pixels) {
  // The signs are tested first, since a negative size cast to size_t would become huge. On refusal
  // the old content stays.
  if (width < 0 || height < 0 || pixels.size() != static_cast<size_t>(width) * height) return false;
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  version_ = NextContentStamp();
  return true;
}

Color32 Texture::GetPixel(int x, int y) const {
  if (pixels_.empty()) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

bool Texture::SetPixels(const std::vector<Color32>& pixels) {
  if (pixels.size() != pixels_.size()) return false;
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  return true;
}

std::vector<Color32> Texture::GetPixels(int x, int y, int w, int h) const {
  std::vector<Color32> out(static_cast<size_t>(std::max(0, w)) * std::max(0, h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // With x = -1 and w = 3, column 0 of the block stays clear and column 1 gets texture column
      // 0.
      int sx = x + i, sy = y + j;
      if (sx >= 0 && sy >= 0 && sx < width_ && sy < height_)
        out[static_cast<size_t>(j) * w + i] = pixels_[static_cast<size_t>(sy) * width_ + sx];
    }
  return out;
}

void Texture::SetPixels(int x, int y, int w, int h, const std::vector<Color32>& block) {
  // A block that is too short is ignored whole; extra pixels at its end are not read. SetPixel
  // drops the parts that fall outside the picture.
  if (w <= 0 || h <= 0 || block.size() < static_cast<size_t>(w) * h) return;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) SetPixel(x + i, y + j, block[static_cast<size_t>(j) * w + i]);
}

std::shared_ptr<Texture> Texture::White() {
  static std::shared_ptr<Texture> white = std::make_shared<Texture>(4, 4, Color32{255, 255, 255, 255});
  return white;
}

}  // namespace engine
