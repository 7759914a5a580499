#pragma once
// Span kernels shared by the renderer's drawing calls. Pixels are straight-alpha RGBA8; blending is
// "source over" with the frame's alpha pushed towards opaque: out = (s * a + d * (255 - a)) / 255 on
// every channel, where the source's own alpha channel counts as 255. The SSE2 and scalar forms give
// identical results.
#include <cstdint>

#include "engine/core/math.h"

namespace engine::priv {

// Exact round(x / 255) for 0 <= x <= 65025.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

void BlendSpan(Color32* dst, const Color32* src, int n);                     // per-pixel source alpha
void FillSpan(Color32* dst, Color32 color, int n);                           // plain copy of one colour
void BlendColorSpan(Color32* dst, Color32 color, int n);                     // one colour, its alpha
void BlendCoverageSpan(Color32* dst, Color32 color, const uint8_t* coverage, int n);  // alpha * coverage
void ModulateSpan(Color32* px, Color32 tint, int n);                         // px = px * tint / 255
void ScaleAlphaSpan(Color32* px, const uint8_t* factor, int n);              // px.a = px.a * factor / 255

}  // namespace engine::priv
