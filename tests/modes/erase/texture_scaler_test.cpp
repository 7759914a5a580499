// The texture scaler: how rows are split over cores, that every split gives the same picture as one
// thread, the same bytes as the plain float implementation it replaced, the sample positions of both
// filters, and sizes it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/image/texture.h"
#include "modes/scale_rows.h"
#include "modes/texture_scaler.h"
#include "modes/worker_pool.h"
#include "../../support/reference_texture_scaler.h"

namespace {

struct CoresGuard {
  ~CoresGuard() {
    TextureScaler::processorCountOverride = 0;
    TextureScaler::maxVectorBits = 512;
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

TEST(TextureScalerTest, RowsAreCutIntoChunksCoveringEachRowOnce) {
  struct Case {
    int rows, workers;
    size_t atLeast;  // chunks, so a held-up worker leaves most of its share to the others
  };
  const Case cases[] = {{5, 1, 1}, {1080, 15, 60}, {10, 4, 10}, {3, 3, 3}, {1, 8, 1}};
  for (const Case& c : cases) {
    const auto chunks = TextureScaler::Chunks(c.rows, c.workers);
    int next = 0;
    for (const auto& chunk : chunks) {
      EXPECT_EQ(chunk.start, next) << c.rows << " rows, " << c.workers << " workers";
      EXPECT_GT(chunk.end, chunk.start);
      next = chunk.end;
    }
    EXPECT_EQ(next, c.rows);
    if (c.workers == 1) {
      EXPECT_EQ(chunks.size(), 1u);
    }
    EXPECT_GE(chunks.size(), c.atLeast);
  }
}

TEST(TextureScalerTest, EveryCoreCountGivesTheSingleThreadPicture) {
  CoresGuard guard;
  const engine::Texture source = Noise(37, 23);
  for (bool bilinear : {true, false}) {
    TextureScaler::processorCountOverride = 1;
    engine::Texture alone = source;
    TextureScaler::ThreadedScale(alone, 61, 17, bilinear);
    EXPECT_EQ(TextureScaler::lastHelpers, 0) << "one core: no thread of its own";
    ASSERT_EQ(alone.width(), 61);
    ASSERT_EQ(alone.height(), 17);
    for (int cores : {2, 4, 7, 32}) {
      TextureScaler::processorCountOverride = cores;
      engine::Texture split = source;
      TextureScaler::ThreadedScale(split, 61, 17, bilinear);
      EXPECT_EQ(TextureScaler::lastHelpers, std::min(cores, 17) - 1);
      EXPECT_EQ(split.GetPixels(), alone.GetPixels()) << cores << " cores, bilinear " << bilinear;
    }
  }
}

TEST(TextureScalerTest, RunsFromTwoThreadsTakeTurnsOnThePoolItKeeps) {
  // Two callers scaling back to back, each run starting right after the last one ended (and maybe while
  // a helper of the last one is still on its way back to sleep). Each keeps getting its own picture, and
  // the helpers are the same three threads throughout.
  CoresGuard guard;
  TextureScaler::processorCountOverride = 4;
  struct Job {
    engine::Texture source;
    int toW, toH;
    bool bilinear;
    std::vector<engine::Color32> expected;
  };
  std::vector<Job> jobs;
  for (auto [fromW, fromH, toW, toH, bilinear] :
       {std::tuple{37, 23, 61, 17, true}, std::tuple{50, 41, 20, 33, false}, std::tuple{9, 70, 30, 12, true},
        std::tuple{64, 8, 5, 40, false}}) {
    engine::Texture source = Noise(fromW, fromH);
    std::vector<engine::Color32> expected = reference::Scale(source, toW, toH, bilinear);
    jobs.push_back({std::move(source), toW, toH, bilinear, std::move(expected)});
  }
  const int threadsBefore = WorkerPool::Shared().threads();
  int wrong[2] = {0, 0};
  auto caller = [&](int who) {
    for (int i = 0; i < 60; ++i) {
      const Job& job = jobs[(2 * i + who) % jobs.size()];
      engine::Texture t = job.source;
      TextureScaler::ThreadedScale(t, job.toW, job.toH, job.bilinear);
      if (t.GetPixels() != job.expected) ++wrong[who];
    }
  };
  std::thread other(caller, 1);
  caller(0);
  other.join();
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 0);
  EXPECT_EQ(TextureScaler::lastHelpers, 3);
  EXPECT_EQ(WorkerPool::Shared().threads(), std::max(threadsBefore, 3));
}

TEST(TextureScalerTest, EveryVectorWidthGivesTheBytesOfThePlainFloatScaler) {
  CoresGuard guard;
  struct Case {
    int fromW, fromH, toW, toH;
  };
  // Shrinking and enlarging on each axis, odd sizes, a size kept, sources and targets 1 pixel high or
  // wide, and widths that end in every leftover of the 4- and 8-pixel loops. Noise fills all four
  // channels, alpha included.
  const Case cases[] = {{37, 23, 61, 17}, {64, 64, 9, 9},  {16, 16, 16, 16}, {128, 128, 68, 68}, {5, 3, 40, 90},
                        {300, 7, 11, 200}, {33, 1, 50, 4}, {1, 9, 6, 20},    {255, 256, 1, 1},   {2, 2, 1, 3},
                        {20, 20, 3, 5},   {9, 9, 13, 2},  {40, 3, 7, 1},    {3, 40, 1, 7},      {17, 5, 2, 6}};
  for (auto [cores, bits] : {std::pair{1, 512}, std::pair{3, 512}, std::pair{1, 256}, std::pair{1, 128}}) {
    TextureScaler::processorCountOverride = cores;
    TextureScaler::maxVectorBits = bits;
    for (const Case& c : cases) {
      const engine::Texture source = Noise(c.fromW, c.fromH);
      for (bool bilinear : {true, false}) {
        engine::Texture scaled = source;
        TextureScaler::ThreadedScale(scaled, c.toW, c.toH, bilinear);
        EXPECT_EQ(scaled.GetPixels(), reference::Scale(source, c.toW, c.toH, bilinear))
            << c.fromW << "x" << c.fromH << " -> " << c.toW << "x" << c.toH << ", bilinear " << bilinear << ", "
            << cores << " cores, " << bits << "-bit vectors";
      }
    }
  }
  // Every byte value blended with every other at a weight of exactly a half, where rounding turns.
  engine::Texture pairs(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      pairs.SetPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(255 - x),
                            static_cast<uint8_t>(x ^ y)});
  for (int bits : {512, 256, 128}) {
    TextureScaler::maxVectorBits = bits;
    engine::Texture halves = pairs;
    TextureScaler::Bilinear(halves, 510, 510);  // position x * 255 / 510 = x / 2
    EXPECT_EQ(halves.GetPixels(), reference::Scale(pairs, 510, 510, true)) << bits << "-bit vectors";
  }
}

TEST(TextureScalerTest, NearestRowsOfALargeSourceKeepTheFloatSums) {
  // Rows starting past 2^20 round the sum rowStart + ratioX * x to halves and quarters, so a sample
  // whose offset ends in .8 comes from the next column; rows past 2^23 and rows whose sums cross a power
  // of two (the width is none) are sampled in float. Every one must give the float reference's pixel.
  CoresGuard guard;
  const engine::Texture source = Noise(4099, 2100);
  for (int cores : {1, 4}) {
    TextureScaler::processorCountOverride = cores;
    engine::Texture scaled = source;
    TextureScaler::Point(scaled, 1500, 300);
    EXPECT_EQ(scaled.GetPixels(), reference::Scale(source, 1500, 300, false)) << cores << " cores";
  }
}

TEST(TextureScalerTest, EveryByteStartsAsItsFloatScaledBy2To24) {
  // The blends run on channels 2^24 times larger than c / 255.0f, which is exact only if this holds.
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(ScaleRows::Scaled(static_cast<uint8_t>(c)), static_cast<float>(c) / 255.0f * 16777216.0f) << c;
}

TEST(TextureScalerTest, ASmallTargetStartsNoThread) {
  engine::Texture brush = Noise(128, 128);
  TextureScaler::Bilinear(brush, 68, 68);
  EXPECT_EQ(TextureScaler::lastHelpers, 0);
  engine::Texture picture = Noise(512, 512);
  TextureScaler::Bilinear(picture, 1024, 1024);
  EXPECT_EQ(TextureScaler::lastHelpers, std::min(TextureScaler::processorCount(), 16) - 1);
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
