/*
 * Holds the renderer's picture as one packed array of rows, with checked access to single pixels
 * and export to a texture or PNG. SavePng goes through ToTexture, which turns the rows over.
 */
#include "engine/render/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/image/image_codec.h"

namespace engine {

namespace {
// Clamped before rounding so the byte cannot wrap; 0.5 becomes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Frame::Frame(int width, int height, Color32 fill) { Resize(width, height, fill); }

void Frame::Resize(int width, int height, Color32 fill) {
  // Negative sizes become 0, leaving an empty frame whose pixel reads return the default colour.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, fill);
}

void Frame::Clear(Color32 color) { std::fill(pixels_.begin(), pixels_.end(), color); }

void Frame::Clear(Color color) { Clear(Color32{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)}); }

Color32 Frame::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Frame::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

Texture Frame::ToTexture() const {
  Texture texture(width_, height_);
  // At height 100, screen row 0 lands in texture row 99.
  for (int y = 0; y < height_; ++y)
    std::memcpy(texture.data() + static_cast<size_t>(height_ - 1 - y) * width_, Row(y),
                sizeof(Color32) * static_cast<size_t>(width_));
  texture.Apply();
  return texture;
}

bool Frame::SavePng(const std::string& path) const { return engine::SavePng(ToTexture(), path); }

}  // namespace engine
