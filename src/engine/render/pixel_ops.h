#pragma once
// Span kernels shared by the renderer's drawing calls. Pixels are straight-alpha RGBA8; blending is
// "source over" with the frame's alpha pushed towards opaque: out = (s * a + d * (255 - a)) / 255 on
// every channel, where the source's own alpha channel counts as 255. The SSE2 and scalar forms give
// identical results.
#include <cstdint>
#include <cstring>

#include "engine/core/math.h"

namespace engine::priv {

// Exact round(x / 255) for 0 <= x <= 65025.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Bilinear helpers, weights 0..256 for the second input: (a * (256 - w) + b * w + 128) / 256 per channel.
inline uint32_t LerpPacked(uint32_t a, uint32_t b, uint32_t w) {
  // Two channels per 32-bit word; each 16-bit slot holds at most 255 * 256 + 128, so nothing carries over.
  const uint32_t m = 0x00FF00FF;
  const uint32_t iw = 256 - w;
  uint32_t rb = (((a & m) * iw + (b & m) * w + 0x00800080u) >> 8) & m;
  uint32_t ag = (((a >> 8) & m) * iw + ((b >> 8) & m) * w + 0x00800080u) & ~m;
  return rb | ag;
}

inline uint32_t ToWord(Color32 c) {
  uint32_t v;
  std::memcpy(&v, &c, 4);
  return v;
}

inline Color32 FromWord(uint32_t v) {
  Color32 c;
  std::memcpy(static_cast<void*>(&c), &v, 4);
  return c;
}
void LerpRows(Color32* out, const Color32* a, const Color32* b, uint32_t w, int n);  // one weight per span
// out[i] = row[x0[i]] lerped towards row[x1[i]] by w[i]; `lanes` holds, per i, four copies of 256 - w[i]
// followed by four copies of w[i] (see FillWeightLanes).
void LerpColumns(Color32* out, const Color32* row, const int* x0, const int* x1, const uint16_t* lanes, int n);
void FillWeightLanes(uint16_t* lanes, const int* w, int n);

void BlendSpan(Color32* dst, const Color32* src, int n);                     // per-pixel source alpha
void FillSpan(Color32* dst, Color32 color, int n);                           // plain copy of one colour
void BlendColorSpan(Color32* dst, Color32 color, int n);                     // one colour, its alpha
void BlendCoverageSpan(Color32* dst, Color32 color, const uint8_t* coverage, int n);  // alpha * coverage
void ModulateSpan(Color32* px, Color32 tint, int n);                         // px = px * tint / 255
void ScaleAlphaSpan(Color32* px, const uint8_t* factor, int n);              // px.a = px.a * factor / 255

}  // namespace engine::priv
