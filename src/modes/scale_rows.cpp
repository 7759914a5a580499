#include "modes/scale_rows.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define SP_HAVE_AVX2_ROWS 1
#endif

// This file is built with -ffp-contract=off: a multiply fused with the add after it rounds once instead of
// twice and would change the bytes.

namespace {

using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

constexpr float kScale = 16777216.0f;  // 2^24
constexpr float kWhole = 65793.0f;     // (2^24 - 1) / 255
constexpr float kRest = 1.0f / 255.0f;

// 2^24 * (c / 255.0f), bit for bit: c * 65793 is exact and c * (2^24 - 1) / 255 + c / 255 = c * 2^24 / 255,
// the rest being too small to change the rounding. Blending at 2^24 times the size rounds exactly as
// blending the 0..1 values does, and the conversion needs no division.
inline F4 Scaled4(engine::Color32 c) {
  const F4 k = {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a)};
  return k * kWhole + k * kRest;
}

inline F4 Load4(const float* p) {
  F4 v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

inline void Store4(float* p, F4 v) { __builtin_memcpy(p, &v, sizeof v); }

void BlendRow(const engine::Color32* row, const engine::Color32* ahead, const int* floor, const float* lerp4,
              int paired, int columns, float* out) {
  int x = 0;
  for (; x < paired; ++x) {
    if (x % 4 == 0) __builtin_prefetch(ahead + floor[x]);
    const F4 a = Scaled4(row[floor[x]]);
    const F4 b = Scaled4(row[floor[x] + 1]);
    Store4(out + 4 * x, a + (b - a) * Load4(lerp4 + 4 * x));
  }
  for (; x < columns; ++x) Store4(out + 4 * x, Scaled4(row[floor[x]]));
}

// Rounds half away from zero as lround does: the whole part plus one where the (exact) fraction is at least
// a half. Channels outside 0..255 cannot come out of blends of 0..255, but are clamped as the float scaler
// clamped them.
void BlendColumns(const float* top, const float* bottom, float lerp, int columns, engine::Color32* out) {
  const F4 zero = {0, 0, 0, 0};
  const F4 one = {kScale, kScale, kScale, kScale};
  for (int x = 0; x < columns; ++x) {
    const F4 t = Load4(top + 4 * x);
    F4 v = t + (Load4(bottom + 4 * x) - t) * lerp;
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

void PointRow(const engine::Color32* source, float rowStart, const engine::Color32* ahead, const float* positions,
              int columns, int32_t last, engine::Color32* out) {
  for (int x = 0; x < columns; ++x) {
    if (x % 8 == 0) __builtin_prefetch(ahead + static_cast<int>(positions[x]));
    out[x] = source[std::min(static_cast<int32_t>(rowStart + positions[x]), last)];
  }
}

#ifdef SP_HAVE_AVX2_ROWS
// The same steps two pixels per 256-bit register. FMA is used only where it is exact (the conversion, see
// Scaled4: c * 65793 is exact, so fusing the one add after it rounds once either way).
#define SP_WIDE __attribute__((target("avx2,fma")))

// The leftover columns go to the portable loops, which use the older SSE encoding. GCC does not clear the
// upper register halves before a tail call, and SSE code run with them dirty is several times slower on
// some processors (this one included) for as long as they stay so, in any later code of the process.
SP_WIDE inline void LeaveWideState() { _mm256_zeroupper(); }

SP_WIDE inline __m256 ScaledPair(const engine::Color32* pair) {
  const __m256 k = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair))));
  return _mm256_fmadd_ps(k, _mm256_set1_ps(kRest), _mm256_mul_ps(k, _mm256_set1_ps(kWhole)));
}

SP_WIDE void BlendRowAvx2(const engine::Color32* row, const engine::Color32* ahead, const int* floor,
                          const float* lerp4, int paired, int columns, float* out) {
  int x = 0;
  for (; x + 2 <= paired; x += 2) {
    if (x % 4 == 0) _mm_prefetch(reinterpret_cast<const char*>(ahead + floor[x]), _MM_HINT_T0);
    const __m256 p0 = ScaledPair(row + floor[x]);      // left and right source pixel of column x
    const __m256 p1 = ScaledPair(row + floor[x + 1]);  // and of column x + 1
    const __m256 a = _mm256_permute2f128_ps(p0, p1, 0x20);
    const __m256 b = _mm256_permute2f128_ps(p0, p1, 0x31);
    const __m256 t = _mm256_loadu_ps(lerp4 + 4 * x);
    _mm256_storeu_ps(out + 4 * x, _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), t)));
  }
  LeaveWideState();
  BlendRow(row, ahead, floor + x, lerp4 + 4 * x, paired - x, columns - x, out + 4 * x);
}

// Eight channels blended and rounded to whole numbers. Packing saturates to 0..255, which is what clamping
// first would give, so no clamp is needed.
SP_WIDE inline __m256i RoundedAvx2(const float* top, const float* bottom, __m256 t) {
  const __m256 a = _mm256_loadu_ps(top);
  __m256 v = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(bottom), a), t));
  v = _mm256_mul_ps(v, _mm256_set1_ps(255.0f / kScale));
  const __m256i whole = _mm256_cvttps_epi32(v);
  const __m256 fraction = _mm256_sub_ps(v, _mm256_cvtepi32_ps(whole));
  return _mm256_sub_epi32(whole, _mm256_castps_si256(_mm256_cmp_ps(fraction, _mm256_set1_ps(0.5f), _CMP_GE_OQ)));
}

SP_WIDE void BlendColumnsAvx2(const float* top, const float* bottom, float lerp, int columns, engine::Color32* out) {
  const __m256 t = _mm256_set1_ps(lerp);
  // Each 128-bit half holds one pixel; packing interleaves the halves, the permute puts them in order.
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  int x = 0;
  for (; x + 8 <= columns; x += 8) {
    const float* a = top + 4 * x;
    const float* b = bottom + 4 * x;
    const __m256i p0 = RoundedAvx2(a, b, t), p1 = RoundedAvx2(a + 8, b + 8, t);
    const __m256i p2 = RoundedAvx2(a + 16, b + 16, t), p3 = RoundedAvx2(a + 24, b + 24, t);
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(p0, p1), _mm256_packs_epi32(p2, p3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permutevar8x32_epi32(bytes, order));
  }
  LeaveWideState();
  BlendColumns(top + 4 * x, bottom + 4 * x, lerp, columns - x, out + x);
}

SP_WIDE void PointRowAvx2(const engine::Color32* source, float rowStart, const engine::Color32* ahead,
                          const float* positions, int columns, int32_t last, engine::Color32* out) {
  const __m256 start = _mm256_set1_ps(rowStart);
  const __m256i limit = _mm256_set1_epi32(last);
  int x = 0;
  for (; x + 8 <= columns; x += 8) {
    _mm_prefetch(reinterpret_cast<const char*>(ahead + static_cast<int>(positions[x])), _MM_HINT_T0);
    const __m256i index =
        _mm256_min_epi32(_mm256_cvttps_epi32(_mm256_add_ps(start, _mm256_loadu_ps(positions + x))), limit);
    const __m256i pixels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(source), index, 4);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), pixels);
  }
  LeaveWideState();
  PointRow(source, rowStart, ahead, positions + x, columns - x, last, out + x);
}

// Four pixels per 512-bit register, for the two blends. GCC 12's own AVX-512 header trips its
// maybe-uninitialized warning (its placeholder for unused lanes); the functions below leave no lane unset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define SP_WIDER __attribute__((target("avx2,fma,avx512f")))

SP_WIDER inline __m512 ScaledPairs(const engine::Color32* first, const engine::Color32* second) {
  const __m128i bytes = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second)));
  const __m512 k = _mm512_cvtepi32_ps(_mm512_cvtepu8_epi32(bytes));
  return _mm512_fmadd_ps(k, _mm512_set1_ps(kRest), _mm512_mul_ps(k, _mm512_set1_ps(kWhole)));
}

SP_WIDER void BlendRowAvx512(const engine::Color32* row, const engine::Color32* ahead, const int* floor,
                             const float* lerp4, int paired, int columns, float* out) {
  // p01 holds the left and right pixel of column x, then of x + 1; p23 those of x + 2 and x + 3.
  const __m512i left = _mm512_setr_epi32(0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27);
  const __m512i right = _mm512_setr_epi32(4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31);
  int x = 0;
  for (; x + 4 <= paired; x += 4) {
    _mm_prefetch(reinterpret_cast<const char*>(ahead + floor[x]), _MM_HINT_T0);
    const __m512 p01 = ScaledPairs(row + floor[x], row + floor[x + 1]);
    const __m512 p23 = ScaledPairs(row + floor[x + 2], row + floor[x + 3]);
    const __m512 a = _mm512_permutex2var_ps(p01, left, p23);
    const __m512 b = _mm512_permutex2var_ps(p01, right, p23);
    const __m512 t = _mm512_loadu_ps(lerp4 + 4 * x);
    _mm512_storeu_ps(out + 4 * x, _mm512_add_ps(a, _mm512_mul_ps(_mm512_sub_ps(b, a), t)));
  }
  LeaveWideState();
  BlendRow(row, ahead, floor + x, lerp4 + 4 * x, paired - x, columns - x, out + 4 * x);
}

// As RoundedAvx2, sixteen channels at a time; the narrowing saturates only above, so negatives are
// raised to zero first.
SP_WIDER void BlendColumnsAvx512(const float* top, const float* bottom, float lerp, int columns,
                                 engine::Color32* out) {
  const __m512 t = _mm512_set1_ps(lerp), to255 = _mm512_set1_ps(255.0f / kScale), half = _mm512_set1_ps(0.5f);
  const __m512i one = _mm512_set1_epi32(1), zero = _mm512_setzero_si512();
  int x = 0;
  for (; x + 4 <= columns; x += 4) {
    const __m512 a = _mm512_loadu_ps(top + 4 * x);
    __m512 v = _mm512_add_ps(a, _mm512_mul_ps(_mm512_sub_ps(_mm512_loadu_ps(bottom + 4 * x), a), t));
    v = _mm512_mul_ps(v, to255);
    __m512i whole = _mm512_cvttps_epi32(v);
    const __mmask16 up = _mm512_cmp_ps_mask(_mm512_sub_ps(v, _mm512_cvtepi32_ps(whole)), half, _CMP_GE_OQ);
    whole = _mm512_max_epi32(_mm512_mask_add_epi32(whole, up, whole, one), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm512_cvtusepi32_epi8(whole));
  }
  LeaveWideState();
  BlendColumns(top + 4 * x, bottom + 4 * x, lerp, columns - x, out + x);
}
#pragma GCC diagnostic pop
#endif

}  // namespace

ScaleRows ScaleRows::For(int maxBits) {
#ifdef SP_HAVE_AVX2_ROWS
  const bool avx2 = maxBits >= 256 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  // The nearest row gains nothing from wider registers: it waits on memory.
  if (avx2 && maxBits >= 512 && __builtin_cpu_supports("avx512f"))
    return {&BlendRowAvx512, &BlendColumnsAvx512, &PointRowAvx2};
  if (avx2) return {&BlendRowAvx2, &BlendColumnsAvx2, &PointRowAvx2};
#endif
  return {&BlendRow, &BlendColumns, &PointRow};
}

void ScaleRows::PickColumns(const engine::Color32* row, const engine::Color32* ahead, const int32_t* columns,
                            int count, engine::Color32* out) {
  for (int x = 0; x < count; ++x) {
    if (x % 8 == 0) __builtin_prefetch(ahead + columns[x]);
    out[x] = row[columns[x]];
  }
}

float ScaleRows::Scaled(uint8_t channel) { return Scaled4({channel, 0, 0, 0})[0]; }
