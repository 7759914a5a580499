#include <gtest/gtest.h>

#include <vector>

#include "engine/render/pixel_ops.h"

namespace engine {
namespace {

uint8_t Ref255(uint32_t x) { return static_cast<uint8_t>((x + 127) / 255); }

// The wide (AVX2 / SSE2) loops and the scalar tail must agree with the plain formula for every alpha,
// at every position of a span whose length is not a multiple of the vector width.
TEST(PixelOpsTest, BlendSpanMatchesTheFormulaAtEveryPosition) {
  constexpr int n = 8 * 33 + 5;
  std::vector<Color32> dst(n), src(n), expected(n);
  for (int i = 0; i < n; ++i) {
    dst[i] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3), 200};
    // Runs of opaque and clear texels exercise the shortcuts; the rest sweeps every alpha.
    uint8_t a = (i / 8) % 5 == 0 ? 255 : (i / 8) % 5 == 1 ? 0 : static_cast<uint8_t>(i % 256);
    src[i] = {static_cast<uint8_t>(i * 11), static_cast<uint8_t>(i * 5), static_cast<uint8_t>(255 - i * 2), a};
    const uint32_t ia = 255 - a;
    expected[i] = a == 255 ? src[i]
                  : a == 0 ? dst[i]
                           : Color32{Ref255(src[i].r * a + dst[i].r * ia), Ref255(src[i].g * a + dst[i].g * ia),
                                     Ref255(src[i].b * a + dst[i].b * ia), Ref255(255 * a + dst[i].a * ia)};
  }
  priv::BlendSpan(dst.data(), src.data(), n);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(dst[i].r, expected[i].r, 1);
    EXPECT_NEAR(dst[i].g, expected[i].g, 1);
    EXPECT_NEAR(dst[i].b, expected[i].b, 1);
    EXPECT_NEAR(dst[i].a, expected[i].a, 1);
  }
}

// A colour fill blends exactly as one pixel at a time does, at every position of the vector loops and tail.
TEST(PixelOpsTest, BlendColorSpanMatchesTheOnePixelBlendAtEveryPosition) {
  constexpr int n = 8 * 5 + 7;
  for (uint32_t a = 1; a < 255; a += 7) {
    const Color32 color{200, 17, 99, static_cast<uint8_t>(a)};
    std::vector<Color32> dst(n), expected(n);
    for (int i = 0; i < n; ++i) {
      dst[i] = {static_cast<uint8_t>(i * 13), static_cast<uint8_t>(255 - i * 3), static_cast<uint8_t>(i * i),
                static_cast<uint8_t>(i * 29)};
      const uint32_t ia = 255 - a;
      expected[i] = {static_cast<uint8_t>(priv::Div255(color.r * a + dst[i].r * ia)),
                     static_cast<uint8_t>(priv::Div255(color.g * a + dst[i].g * ia)),
                     static_cast<uint8_t>(priv::Div255(color.b * a + dst[i].b * ia)),
                     static_cast<uint8_t>(priv::Div255(255 * a + dst[i].a * ia))};
    }
    priv::BlendColorSpan(dst.data(), color, n);
    EXPECT_EQ(dst, expected) << "alpha " << a;
  }
}

TEST(PixelOpsTest, RowAndColumnLerpsAgreeWithTheScalarForm) {
  constexpr int n = 23;
  std::vector<Color32> a(n), b(n), rows(n), cols(n);
  std::vector<int> x0(n), x1(n), w(n);
  for (int i = 0; i < n; ++i) {
    a[i] = {static_cast<uint8_t>(i * 10), 255, 0, static_cast<uint8_t>(i * 9)};
    b[i] = {0, static_cast<uint8_t>(i * 4), 255, 255};
    x0[i] = (i * 5) % n;
    x1[i] = (i * 5 + 1) % n;
    w[i] = (i * 37) % 257;
  }
  priv::LerpRows(rows.data(), a.data(), b.data(), 96, n);
  std::vector<uint16_t> lanes(n * 8);
  priv::FillWeightLanes(lanes.data(), w.data(), n);
  priv::LerpColumns(cols.data(), a.data(), x0.data(), x1.data(), lanes.data(), n);
  auto lerp = [](uint8_t p, uint8_t q, int weight) { return static_cast<uint8_t>((p * (256 - weight) + q * weight + 128) >> 8); };
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].r, lerp(a[i].r, b[i].r, 96));
    EXPECT_EQ(rows[i].a, lerp(a[i].a, b[i].a, 96));
    EXPECT_EQ(cols[i].r, lerp(a[x0[i]].r, a[x1[i]].r, w[i]));
    EXPECT_EQ(cols[i].a, lerp(a[x0[i]].a, a[x1[i]].a, w[i]));
  }
}

}  // namespace
}  // namespace engine
