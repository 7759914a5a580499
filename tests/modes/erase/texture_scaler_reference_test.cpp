// Pins the texture scaler's output byte for byte against a plain single-threaded reference of its
// formula, both filters, growing and shrinking along both axes, so a faster scaler has to give the
// very same pictures. Hand-worked values show the vertical blend on its own.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/image/texture.h"
#include "modes/texture_scaler.h"
#include "../../support/reference_texture_scaler.h"

namespace {

engine::Texture Noise(int w, int h, uint32_t seed) {
  engine::Texture t(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      t.SetPixel(x, y, {static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 16),
                        static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed)});
    }
  return t;
}

struct CoresGuard {
  ~CoresGuard() { TextureScaler::processorCountOverride = 0; }
};

TEST(TextureScalerReference, BothFiltersMatchTheReferenceByteForByte) {
  struct Case {
    int w, h, nw, nh;
  };
  const Case cases[] = {
      {128, 128, 53, 53},   // the brush shrunk for a small picture
      {128, 128, 171, 171}, // and grown for a large one
      {7, 5, 7, 5},         // same size: every sample but the first is a blend
      {9, 4, 4, 13},        // narrower and taller at once
      {5, 11, 17, 3},       // wider and flatter at once
      {3, 2, 31, 29},       // few source rows spread over many
      {6, 1, 12, 4},        // one source row: the row above is the row itself
  };
  CoresGuard guard;
  uint32_t seed = 7;
  for (const Case& c : cases) {
    const engine::Texture source = Noise(c.w, c.h, seed++);
    for (int cores : {1, 3}) {
      TextureScaler::processorCountOverride = cores;
      engine::Texture bilinear = source;
      TextureScaler::Bilinear(bilinear, c.nw, c.nh);
      ASSERT_EQ(bilinear.width(), c.nw);
      ASSERT_EQ(bilinear.height(), c.nh);
      EXPECT_EQ(bilinear.GetPixels(), reference::Scale(source, c.nw, c.nh, true))
          << "bilinear " << c.w << "x" << c.h << " -> " << c.nw << "x" << c.nh << " on " << cores << " cores";
      engine::Texture point = source;
      TextureScaler::Point(point, c.nw, c.nh);
      EXPECT_EQ(point.GetPixels(), reference::Scale(source, c.nw, c.nh, false))
          << "nearest " << c.w << "x" << c.h << " -> " << c.nw << "x" << c.nh << " on " << cores << " cores";
    }
  }
}

TEST(TextureScalerReference, BilinearBlendsRowsByTheirDistance) {
  // Three rows of 0, 100 and 200 grown to five: samples at rows 0, 0.4, 0.8, 1.2 and 1.6.
  engine::Texture rows(2, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) rows.SetPixel(x, y, {static_cast<uint8_t>(100 * y), 0, 0, 255});
  TextureScaler::Bilinear(rows, 2, 5);
  const int expected[] = {0, 40, 80, 120, 160};
  for (int y = 0; y < 5; ++y) EXPECT_EQ(rows.GetPixel(0, y).r, expected[y]) << "row " << y;

  // Columns and rows at once: a corner of 255 spreads into the cell by both distances.
  engine::Texture corner(2, 2, {0, 0, 0, 255});
  corner.SetPixel(1, 1, {255, 255, 255, 255});
  TextureScaler::Bilinear(corner, 4, 4);  // samples at 0, 0.25, 0.5, 0.75 on both axes
  EXPECT_EQ(corner.GetPixel(0, 3).r, 0);
  EXPECT_EQ(corner.GetPixel(3, 0).r, 0);
  EXPECT_EQ(corner.GetPixel(2, 2).r, 64);   // 0.5 * 0.5 * 255 = 63.75
  EXPECT_EQ(corner.GetPixel(3, 3).r, 143);  // 0.75 * 0.75 * 255 = 143.4
  EXPECT_EQ(corner.GetPixel(3, 1).r, 48);   // 0.75 * 0.25 * 255 = 47.8
}

}  // namespace
