#include "modes/texture_scaler.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/core/log.h"
#include "engine/image/texture.h"

namespace {

// Below this many new pixels per worker, starting and joining a thread costs more than it saves
// (a 128 -> 68 brush took 76 us on one thread and 1.8 ms on fifteen).
constexpr long kPixelsPerWorker = 64 * 1024;

// Created on the first run and kept for the life of the process.
std::mutex& FinishMutex() {
  static std::mutex mutex;
  return mutex;
}

using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using U8x4 = uint8_t __attribute__((vector_size(4)));

constexpr float kScale = 16777216.0f;  // 2^24

// A pixel's channels c as floats equal to 2^24 * (c / 255.0f), bit for bit: c * 65793 is exact and
// c * (2^24 - 1) / 255 + c / 255 = c * 2^24 / 255, the rest being too small to change the rounding.
// Blending at 2^24 times the size rounds exactly as blending the 0..1 values does, and skips a division.
// Neither path below may fuse a multiply with an add: that would round differently.
inline F4 Scaled(engine::Color32 c) {
  const F4 k = {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a)};
  return k * 65793.0f + k * (1.0f / 255.0f);
}

// The portable path, one pixel per vector: a source row converted, then blended at the new columns.
void ConvertRow(const engine::Color32* row, int width, F4* out) {
  for (int x = 0; x < width; ++x) out[x] = Scaled(row[x]);
}

void BlendRow(const F4* row, const int* floor, const int* next, const float* lerp, int columns, F4* out) {
  for (int x = 0; x < columns; ++x) {
    const F4 a = row[floor[x]];
    const F4 b = row[next[x]];
    out[x] = a + (b - a) * lerp[x];
  }
}

// Two blended rows blended vertically, clamped to 0..1 and rounded half away from zero as lround does:
// the whole part plus one where the (exact) fraction is at least a half.
void BlendColumns(const F4* top, const F4* bottom, float lerp, int columns, engine::Color32* out) {
  const F4 zero = {0, 0, 0, 0};
  const F4 one = {kScale, kScale, kScale, kScale};
  for (int x = 0; x < columns; ++x) {
    F4 v = top[x] + (bottom[x] - top[x]) * lerp;
    v = v < zero ? zero : v;
    v = one < v ? one : v;
    v = v * (255.0f / kScale);
    I4 whole = __builtin_convertvector(v, I4);
    const F4 fraction = v - __builtin_convertvector(whole, F4);
    whole -= fraction >= 0.5f;  // a true comparison is -1
    out[x] = {static_cast<uint8_t>(whole[0]), static_cast<uint8_t>(whole[1]), static_cast<uint8_t>(whole[2]),
              static_cast<uint8_t>(whole[3])};
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same steps two pixels per instruction on processors with AVX2 (no FMA is enabled, so nothing fuses).
#define SP_HAVE_AVX2_PATH 1

__attribute__((target("avx2"))) void ConvertRowAvx2(const engine::Color32* row, int width, F4* out) {
  const __m256 whole = _mm256_set1_ps(65793.0f), rest = _mm256_set1_ps(1.0f / 255.0f);
  int x = 0;
  for (; x + 2 <= width; x += 2) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x));
    const __m256 k = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
    _mm256_storeu_ps(reinterpret_cast<float*>(out + x), _mm256_add_ps(_mm256_mul_ps(k, whole), _mm256_mul_ps(k, rest)));
  }
  for (; x < width; ++x) out[x] = Scaled(row[x]);
}

__attribute__((target("avx2"))) void BlendRowAvx2(const F4* row, const int* floor, const int* next,
                                                  const float* lerp, int columns, F4* out) {
  int x = 0;
  for (; x + 2 <= columns; x += 2) {
    const float* base = reinterpret_cast<const float*>(row);
    const __m256 a = _mm256_loadu2_m128(base + 4 * floor[x + 1], base + 4 * floor[x]);
    const __m256 b = _mm256_loadu2_m128(base + 4 * next[x + 1], base + 4 * next[x]);
    const __m256 t = _mm256_set_m128(_mm_set1_ps(lerp[x + 1]), _mm_set1_ps(lerp[x]));
    _mm256_storeu_ps(reinterpret_cast<float*>(out + x), _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), t)));
  }
  if (x < columns) BlendRow(row, floor + x, next + x, lerp + x, columns - x, out + x);
}

__attribute__((target("avx2"))) inline __m256i RoundedAvx2(const F4* top, const F4* bottom, __m256 t) {
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(kScale), to255 = _mm256_set1_ps(255.0f / kScale);
  const __m256 a = _mm256_loadu_ps(reinterpret_cast<const float*>(top));
  const __m256 b = _mm256_loadu_ps(reinterpret_cast<const float*>(bottom));
  __m256 v = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), t));
  v = _mm256_blendv_ps(v, zero, _mm256_cmp_ps(v, zero, _CMP_LT_OQ));
  v = _mm256_blendv_ps(v, one, _mm256_cmp_ps(one, v, _CMP_LT_OQ));
  v = _mm256_mul_ps(v, to255);
  const __m256i whole = _mm256_cvttps_epi32(v);
  const __m256 fraction = _mm256_sub_ps(v, _mm256_cvtepi32_ps(whole));
  return _mm256_sub_epi32(whole, _mm256_castps_si256(_mm256_cmp_ps(fraction, _mm256_set1_ps(0.5f), _CMP_GE_OQ)));
}

__attribute__((target("avx2"))) void BlendColumnsAvx2(const F4* top, const F4* bottom, float lerp, int columns,
                                                      engine::Color32* out) {
  const __m256 t = _mm256_set1_ps(lerp);
  // Each 128-bit half holds one pixel; packing interleaves the halves, the permute puts them in order.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  int x = 0;
  for (; x + 8 <= columns; x += 8) {
    const __m256i p0 = RoundedAvx2(top + x, bottom + x, t), p1 = RoundedAvx2(top + x + 2, bottom + x + 2, t);
    const __m256i p2 = RoundedAvx2(top + x + 4, bottom + x + 4, t), p3 = RoundedAvx2(top + x + 6, bottom + x + 6, t);
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(p0, p1), _mm256_packs_epi32(p2, p3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permutevar8x32_epi32(bytes, order));
  }
  if (x < columns) BlendColumns(top + x, bottom + x, lerp, columns - x, out + x);
}
#endif

struct RowKernels {
  void (*convert)(const engine::Color32*, int, F4*);
  void (*blendRow)(const F4*, const int*, const int*, const float*, int, F4*);
  void (*blendColumns)(const F4*, const F4*, float, int, engine::Color32*);
};

RowKernels Kernels() {
#ifdef SP_HAVE_AVX2_PATH
  if (TextureScaler::allowWideVectors && __builtin_cpu_supports("avx2"))
    return {&ConvertRowAvx2, &BlendRowAvx2, &BlendColumnsAvx2};
#endif
  return {&ConvertRow, &BlendRow, &BlendColumns};
}

}  // namespace

void TextureScaler::Bilinear(engine::Texture& tex, int newWidth, int newHeight) {
  ThreadedScale(tex, newWidth, newHeight, true);
}

void TextureScaler::Point(engine::Texture& tex, int newWidth, int newHeight) {
  ThreadedScale(tex, newWidth, newHeight, false);
}

engine::Color TextureScaler::ColorLerpUnclamped(engine::Color c1, engine::Color c2, float value) {
  return {c1.r + (c2.r - c1.r) * value, c1.g + (c2.g - c1.g) * value, c1.b + (c2.b - c1.b) * value,
          c1.a + (c2.a - c1.a) * value};
}

int TextureScaler::processorCount() {
  if (processorCountOverride > 0) return processorCountOverride;
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int TextureScaler::WorkersFor(int newWidth, int newHeight) {
  if (processorCountOverride > 0) return processorCountOverride;
  const long pixels = static_cast<long>(newWidth) * newHeight;
  return static_cast<int>(std::clamp(pixels / kPixelsPerWorker, 1L, static_cast<long>(processorCount())));
}

std::vector<TextureScaler::ThreadData> TextureScaler::Slices(int newHeight, int processors) {
  std::vector<ThreadData> slices;
  const int cores = std::min(std::max(processors, 1), newHeight);
  if (cores < 1) return slices;
  const int slice = newHeight / cores;
  for (int i = 0; i < cores - 1; ++i) slices.push_back({i * slice, (i + 1) * slice});
  slices.push_back({(cores - 1) * slice, newHeight});
  return slices;
}

void TextureScaler::ThreadedScale(engine::Texture& tex, int newWidth, int newHeight, bool useBilinear) {
  if (newWidth < 1 || newHeight < 1 || tex.width() < 1 || tex.height() < 1) {
    engine::Log::Warning("TextureScaler: cannot scale a " + std::to_string(tex.width()) + "x" +
                         std::to_string(tex.height()) + " texture to " + std::to_string(newWidth) + "x" +
                         std::to_string(newHeight) + "; left as it was");
    return;
  }
  texColors = tex.GetPixels().data();
  newColors.resize(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));

  if (useBilinear) {
    ratioX = 1.0f / (static_cast<float>(newWidth) / static_cast<float>(tex.width() - 1));
    ratioY = 1.0f / (static_cast<float>(newHeight) / static_cast<float>(tex.height() - 1));
  } else {
    ratioX = static_cast<float>(tex.width()) / static_cast<float>(newWidth);
    ratioY = static_cast<float>(tex.height()) / static_cast<float>(newHeight);
  }
  w = tex.width();
  h = tex.height();
  w2 = newWidth;

  // Every row samples the same columns, so their positions are worked out once for all workers. The
  // nearest filter keeps only the offsets ratioX * x, added to each row's start in float as before.
  columnFloor.resize(static_cast<size_t>(w2));
  columnNext.resize(static_cast<size_t>(w2));
  columnLerp.resize(static_cast<size_t>(w2));
  for (int x = 0; x < w2; ++x) {
    const float position = static_cast<float>(x) * ratioX;
    const int xFloor = static_cast<int>(std::floor(position));
    columnFloor[x] = xFloor;
    columnNext[x] = std::min(xFloor + 1, w - 1);
    columnLerp[x] = useBilinear ? position - static_cast<float>(xFloor) : position;
  }

  const std::vector<ThreadData> slices = Slices(newHeight, WorkersFor(newWidth, newHeight));
  finishCount = 0;
  FinishMutex();
  void (*worker)(void*) = useBilinear ? &TextureScaler::BilinearScale : &TextureScaler::PointScale;

  std::vector<std::thread> threads;
  std::vector<ThreadData> slice_data = slices;  // the workers read theirs until they end
  for (size_t i = 0; i + 1 < slice_data.size(); ++i) {
    try {
      threads.emplace_back(worker, &slice_data[i]);
    } catch (const std::system_error&) {
      worker(&slice_data[i]);  // no thread to be had: this slice is done here instead
    }
  }
  lastThreadsStarted = static_cast<int>(threads.size());
  worker(&slice_data.back());
  for (std::thread& t : threads) t.join();

  tex.Reinitialize(newWidth, newHeight, std::move(newColors));
  tex.Apply();

  texColors = nullptr;
  newColors = {};
}

void TextureScaler::BilinearScale(void* obj) {
  const ThreadData& data = *static_cast<const ThreadData*>(obj);
  const RowKernels kernels = Kernels();
  std::vector<F4> converted(static_cast<size_t>(w));
  // Two blended source rows, kept while the next new row still needs them (always when enlarging).
  std::vector<F4> rows[2] = {std::vector<F4>(static_cast<size_t>(w2)), std::vector<F4>(static_cast<size_t>(w2))};
  int rowIndex[2] = {-1, -1};
  auto blended = [&](int source, int keep) -> const F4* {
    for (int s = 0; s < 2; ++s)
      if (rowIndex[s] == source) return rows[s].data();
    const int s = rowIndex[0] == keep ? 1 : 0;
    kernels.convert(texColors + static_cast<size_t>(source) * static_cast<size_t>(w), w, converted.data());
    kernels.blendRow(converted.data(), columnFloor.data(), columnNext.data(), columnLerp.data(), w2, rows[s].data());
    rowIndex[s] = source;
    return rows[s].data();
  };
  for (int y = data.start; y < data.end; ++y) {
    const int yFloor = static_cast<int>(std::floor(static_cast<float>(y) * ratioY));
    const int yNext = std::min(yFloor + 1, h - 1);
    const float yLerp = static_cast<float>(y) * ratioY - static_cast<float>(yFloor);
    const F4* top = blended(yFloor, yNext);
    const F4* bottom = blended(yNext, yFloor);
    kernels.blendColumns(top, bottom, yLerp, w2, newColors.data() + static_cast<size_t>(y) * static_cast<size_t>(w2));
  }
  std::lock_guard<std::mutex> lock(FinishMutex());
  finishCount.fetch_add(1);
}

void TextureScaler::PointScale(void* obj) {
  const ThreadData& data = *static_cast<const ThreadData*>(obj);
  const int64_t last = static_cast<int64_t>(w) * h - 1;
  for (int y = data.start; y < data.end; ++y) {
    const float thisY = static_cast<float>(static_cast<int>(ratioY * static_cast<float>(y)) * w);
    engine::Color32* out = newColors.data() + static_cast<size_t>(y) * static_cast<size_t>(w2);
    for (int x = 0; x < w2; ++x) {
      const int64_t index = static_cast<int64_t>(thisY + columnLerp[x]);
      out[x] = texColors[std::min(index, last)];
    }
  }
  std::lock_guard<std::mutex> lock(FinishMutex());
  finishCount.fetch_add(1);
}
