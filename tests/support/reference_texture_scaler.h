#pragma once
// The texture scaler as it was before it was vectorised: every pixel converted to four floats, the
// lerps done in float, and each channel rounded back with lround. Tests and the scaler benchmark
// compare the fast scaler with it pixel for pixel; nothing in the game uses it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/image/texture.h"

namespace reference {

inline engine::Color ToColor(engine::Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

inline engine::Color Lerp(engine::Color c1, engine::Color c2, float value) {
  return {c1.r + (c2.r - c1.r) * value, c1.g + (c2.g - c1.g) * value, c1.b + (c2.b - c1.b) * value,
          c1.a + (c2.a - c1.a) * value};
}

// The scaled pixels of `tex` (newWidth x newHeight, rows bottom first), on the calling thread.
inline std::vector<engine::Color32> Scale(const engine::Texture& tex, int newWidth, int newHeight, bool bilinear) {
  std::vector<engine::Color> src;
  src.reserve(tex.GetPixels().size());
  for (engine::Color32 c : tex.GetPixels()) src.push_back(ToColor(c));
  const int w = tex.width(), h = tex.height(), w2 = newWidth;
  float ratioX, ratioY;
  if (bilinear) {
    ratioX = 1.0f / (static_cast<float>(newWidth) / static_cast<float>(w - 1));
    ratioY = 1.0f / (static_cast<float>(newHeight) / static_cast<float>(h - 1));
  } else {
    ratioX = static_cast<float>(w) / static_cast<float>(newWidth);
    ratioY = static_cast<float>(h) / static_cast<float>(newHeight);
  }
  std::vector<engine::Color> dst(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
  for (int y = 0; y < newHeight; ++y) {
    if (bilinear) {
      const int yFloor = static_cast<int>(std::floor(static_cast<float>(y) * ratioY));
      const int yNext = std::min(yFloor + 1, h - 1);
      const size_t row1 = static_cast<size_t>(yFloor) * static_cast<size_t>(w);
      const size_t row2 = static_cast<size_t>(yNext) * static_cast<size_t>(w);
      const float yLerp = static_cast<float>(y) * ratioY - static_cast<float>(yFloor);
      for (int x = 0; x < w2; ++x) {
        const int xFloor = static_cast<int>(std::floor(static_cast<float>(x) * ratioX));
        const int xNext = std::min(xFloor + 1, w - 1);
        const float xLerp = static_cast<float>(x) * ratioX - static_cast<float>(xFloor);
        const engine::Color top = Lerp(src[row1 + xFloor], src[row1 + xNext], xLerp);
        const engine::Color bottom = Lerp(src[row2 + xFloor], src[row2 + xNext], xLerp);
        dst[static_cast<size_t>(y) * w2 + x] = Lerp(top, bottom, yLerp);
      }
    } else {
      const float thisY = static_cast<float>(static_cast<int>(ratioY * static_cast<float>(y)) * w);
      for (int x = 0; x < w2; ++x) {
        size_t index = static_cast<size_t>(thisY + ratioX * static_cast<float>(x));
        dst[static_cast<size_t>(y) * w2 + x] = src[std::min(index, src.size() - 1)];
      }
    }
  }
  std::vector<engine::Color32> out;
  out.reserve(dst.size());
  for (const engine::Color& c : dst) out.push_back({ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
  return out;
}

}  // namespace reference
