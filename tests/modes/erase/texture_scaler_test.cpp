// The texture scaler: how rows are split over cores, that every split gives the same picture as one
// thread, the same bytes as the plain float implementation it replaced, the sample positions of both
// filters, and sizes it refuses.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/image/texture.h"
#include "modes/texture_scaler.h"
#include "../../support/reference_texture_scaler.h"

namespace {

struct CoresGuard {
  ~CoresGuard() {
    TextureScaler::processorCountOverride = 0;
    TextureScaler::allowWideVectors = true;
  }
};

engine::Texture Noise(int w, int h) {
  engine::Texture t(w, h);
  uint32_t s = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      t.SetPixel(x, y, {static_cast<uint8_t>(s >> 24), static_cast<uint8_t>(s >> 16), static_cast<uint8_t>(s >> 8),
                        static_cast<uint8_t>(s)});
    }
  return t;
}

TEST(TextureScalerTest, RowsAreSplitOneSlicePerCoreTheLastTakingTheRest) {
  using Slices = std::vector<std::pair<int, int>>;
  struct Case {
    int rows, cores;
    Slices expected;
  };
  const Case cases[] = {
      {10, 4, {{0, 2}, {2, 4}, {4, 6}, {6, 10}}},
      {3, 8, {{0, 1}, {1, 2}, {2, 3}}},  // never more slices than rows
      {5, 1, {{0, 5}}},
  };
  for (const Case& c : cases) {
    Slices got;
    for (const auto& s : TextureScaler::Slices(c.rows, c.cores)) got.emplace_back(s.start, s.end);
    EXPECT_EQ(got, c.expected) << c.rows << " rows on " << c.cores << " cores";
  }
}

TEST(TextureScalerTest, EveryCoreCountGivesTheSingleThreadPicture) {
  CoresGuard guard;
  const engine::Texture source = Noise(37, 23);
  for (bool bilinear : {true, false}) {
    TextureScaler::processorCountOverride = 1;
    engine::Texture alone = source;
    TextureScaler::ThreadedScale(alone, 61, 17, bilinear);
    EXPECT_EQ(TextureScaler::lastThreadsStarted, 0) << "one core: no thread of its own";
    ASSERT_EQ(alone.width(), 61);
    ASSERT_EQ(alone.height(), 17);
    for (int cores : {2, 4, 7, 32}) {
      TextureScaler::processorCountOverride = cores;
      engine::Texture split = source;
      TextureScaler::ThreadedScale(split, 61, 17, bilinear);
      EXPECT_EQ(TextureScaler::lastThreadsStarted, std::min(cores, 17) - 1);
      EXPECT_EQ(split.GetPixels(), alone.GetPixels()) << cores << " cores, bilinear " << bilinear;
    }
  }
}

TEST(TextureScalerTest, GivesTheBytesOfThePlainFloatScaler) {
  CoresGuard guard;
  struct Case {
    int fromW, fromH, toW, toH;
  };
  // Shrinking and enlarging on each axis, odd sizes, a size kept, and sources 1 pixel high or wide.
  const Case cases[] = {{37, 23, 61, 17}, {64, 64, 9, 9}, {16, 16, 16, 16}, {128, 128, 68, 68}, {5, 3, 40, 90},
                        {300, 7, 11, 200}, {33, 1, 50, 4}, {1, 9, 6, 20}, {255, 256, 1, 1}};
  for (auto [cores, wide] : {std::pair{1, true}, std::pair{3, true}, std::pair{1, false}}) {
    TextureScaler::processorCountOverride = cores;
    TextureScaler::allowWideVectors = wide;
    for (const Case& c : cases) {
      const engine::Texture source = Noise(c.fromW, c.fromH);
      for (bool bilinear : {true, false}) {
        if (bilinear && (c.fromW < 2 || c.fromH < 2)) continue;  // today's scaler would read past the image
        engine::Texture scaled = source;
        TextureScaler::ThreadedScale(scaled, c.toW, c.toH, bilinear);
        EXPECT_EQ(scaled.GetPixels(), reference::Scale(source, c.toW, c.toH, bilinear))
            << c.fromW << "x" << c.fromH << " -> " << c.toW << "x" << c.toH << ", bilinear " << bilinear << ", "
            << cores << " cores, wide vectors " << wide;
      }
    }
  }
  // Every byte value blended with every other at a weight of exactly a half, where rounding turns.
  engine::Texture pairs(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      pairs.SetPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(255 - x),
                            static_cast<uint8_t>(x ^ y)});
  for (bool wide : {true, false}) {
    TextureScaler::allowWideVectors = wide;
    engine::Texture halves = pairs;
    TextureScaler::Bilinear(halves, 510, 510);  // position x * 255 / 510 = x / 2
    EXPECT_EQ(halves.GetPixels(), reference::Scale(pairs, 510, 510, true)) << "wide vectors " << wide;
  }
}

TEST(TextureScalerTest, ASmallTargetStartsNoThread) {
  engine::Texture brush = Noise(128, 128);
  TextureScaler::Bilinear(brush, 68, 68);
  EXPECT_EQ(TextureScaler::lastThreadsStarted, 0);
  engine::Texture picture = Noise(512, 512);
  TextureScaler::Bilinear(picture, 1024, 1024);
  EXPECT_EQ(TextureScaler::lastThreadsStarted, std::min(TextureScaler::processorCount(), 16) - 1);
}

TEST(TextureScalerTest, SamplePositionsOfBothFilters) {
  // Bilinear at the same size samples column x at x * (W - 1) / W: column 0 exact, the others blends.
  engine::Texture ramp(5, 2);
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 2; ++y) ramp.SetPixel(x, y, {static_cast<uint8_t>(x * 50), 0, 0, 255});
  TextureScaler::Bilinear(ramp, 5, 2);
  for (int x = 0; x < 5; ++x)
    EXPECT_EQ(ramp.GetPixel(x, 0).r, static_cast<int>(std::lround(x * 4.0 / 5.0 * 50))) << "column " << x;

  // Nearest to half the size takes every second pixel of every second row.
  const engine::Texture source = Noise(8, 6);
  engine::Texture half = source;
  TextureScaler::Point(half, 4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(half.GetPixel(x, y), source.GetPixel(2 * x, 2 * y)) << x << "," << y;
}

TEST(TextureScalerTest, UnusableSizesLeaveTheTextureAsItWas) {
  engine::LogCapture log;
  const engine::Texture source = Noise(4, 4);
  for (auto [w, h] : {std::pair{0, 4}, std::pair{4, -1}}) {
    engine::Texture t = source;
    TextureScaler::Bilinear(t, w, h);
    EXPECT_EQ(t.GetPixels(), source.GetPixels());
  }
  EXPECT_TRUE(log.Contains("TextureScaler: cannot scale"));
  // A source one pixel wide repeats its column instead of reading past it.
  engine::Texture line(1, 3, {10, 20, 30, 255});
  TextureScaler::Bilinear(line, 3, 3);
  EXPECT_EQ(line.GetPixel(2, 1), (engine::Color32{10, 20, 30, 255}));
}

}  // namespace
