/*
 * Blends, mixes, fills and tints runs of RGBA8 pixels. Where vector code exists it takes whole
 * groups first, in the two blend spans with AVX2 before SSE2, and a plain loop finishes the rest
 * or does all the work on other processors. The index i carries over from stage to stage, so each
 * pixel is handled once. Channels are widened to 16-bit lanes, and the weights are chosen so that
 * the sums still fit. The callers must supply buffers of at least n entries, as nothing here
 * checks them.
 */
#include "engine/render/pixel_ops.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine::priv {

namespace {

// The weight a is separate from s.a so that coverage can lower it. Alpha blends as if the source
// were 255, which keeps an opaque destination opaque. Red 200 over 100 at a = 128 gives (25600 +
// 12700) / 255, about 150.
inline Color32 BlendOne(Color32 d, Color32 s, uint32_t a) {
  uint32_t ia = 255 - a;
  return {static_cast<uint8_t>(Div255(s.r * a + d.r * ia)), static_cast<uint8_t>(Div255(s.g * a + d.g * ia)),
          static_cast<uint8_t>(Div255(s.b * a + d.b * ia)), static_cast<uint8_t>(Div255(255 * a + d.a * ia))};
}

#if defined(__SSE2__)
// Rounded division by 255 of eight unsigned 16-bit lanes, each at most 65025.
inline __m128i Div255x8(__m128i x) {
  // Adding x / 256 back corrects a shift by 8 into a division by 255: 38300 becomes 38428, plus
  // 150 is 38578, and the shift gives 150. The largest input reaches 65407, so the lane does not
  // overflow.
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Four pixels: (s * a + d * (255 - a)) / 255 with a taken from s's alpha and s's alpha set to 255.
inline __m128i Blend4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha_bits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i k255 = _mm_set1_epi16(255);
  // Copies each pixel's alpha into all four of its channel lanes: 0x80 becomes 0x00800080 here,
  // and the unpacks below double that again.
  __m128i a32 = _mm_srli_epi32(s, 24);
  __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
  __m128i a_lo = _mm_unpacklo_epi32(a16, a16);
  __m128i a_hi = _mm_unpackhi_epi32(a16, a16);
  // With source alpha at 255, the alpha lane can use the same formula as the colours.
  __m128i s_op = _mm_or_si128(s, alpha_bits);
  __m128i s_lo = _mm_unpacklo_epi8(s_op, zero), s_hi = _mm_unpackhi_epi8(s_op, zero);
  __m128i d_lo = _mm_unpacklo_epi8(d, zero), d_hi = _mm_unpackhi_epi8(d, zero);
  // The low 16 bits of the products suffice, because the two weights add up to 255 and the sum is
  // at most 65025.
  __m128i lo = _mm_add_epi16(_mm_mullo_epi16(s_lo, a_lo), _mm_mullo_epi16(d_lo, _mm_sub_epi16(k255, a_lo)));
  __m128i hi = _mm_add_epi16(_mm_mullo_epi16(s_hi, a_hi), _mm_mullo_epi16(d_hi, _mm_sub_epi16(k255, a_hi)));
  return _mm_packus_epi16(Div255x8(lo), Div255x8(hi));
}
#endif

}  // namespace

#if defined(__x86_64__)
// The target attribute allows AVX2 here without enabling it for the whole program, so callers need
// it too. The constant 128 is passed in so the loop can keep it in a register.
static __attribute__((target("avx2"), always_inline)) inline __m256i Div255x16(__m256i x, __m256i k128) {
  x = _mm256_add_epi16(x, k128);
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// The same blend eight pixels at a time, for processors with AVX2 (chosen once at run time).
static __attribute__((target("avx2"))) int BlendSpanAvx2(Color32* dst, const Color32* src, int n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha_bits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i k255 = _mm256_set1_epi16(255);
  const __m256i k128 = _mm256_set1_epi16(128);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i sa = _mm256_and_si256(s, alpha_bits);
    // A mask of -1 means all 32 bytes matched, so eight opaque pixels are copied without reading
    // the destination.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alpha_bits)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
      continue;
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) continue;
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    __m256i a32 = _mm256_srli_epi32(s, 24);
    __m256i a16 = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
    // AVX2 unpacks within each 128-bit half, so the low part holds pixels 0, 1, 4, 5 and the high
    // part 2, 3, 6, 7. The final pack works by halves too and restores the order.
    __m256i a_lo = _mm256_unpacklo_epi32(a16, a16), a_hi = _mm256_unpackhi_epi32(a16, a16);
    __m256i s_op = _mm256_or_si256(s, alpha_bits);
    __m256i s_lo = _mm256_unpacklo_epi8(s_op, zero), s_hi = _mm256_unpackhi_epi8(s_op, zero);
    __m256i d_lo = _mm256_unpacklo_epi8(d, zero), d_hi = _mm256_unpackhi_epi8(d, zero);
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(s_lo, a_lo),
                                  _mm256_mullo_epi16(d_lo, _mm256_sub_epi16(k255, a_lo)));
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(s_hi, a_hi),
                                  _mm256_mullo_epi16(d_hi, _mm256_sub_epi16(k255, a_hi)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(Div255x16(lo, k128), Div255x16(hi, k128)));
  }
  return i;
}

// Set during static initialisation; a blend that runs before that sees false and takes the SSE2
// path.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

// Draws src over dst by each source pixel's own alpha. With AVX2, 15 pixels split into 8, then 4
// by SSE2, then 3 in the plain loop.
void BlendSpan(Color32* dst, const Color32* src, int n) {
  int i = 0;
#if defined(__x86_64__)
  if (kHasAvx2) i = BlendSpanAvx2(dst, src, n);
#endif
#if defined(__SSE2__)
  const __m128i alpha_bits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i sa = _mm_and_si128(s, alpha_bits);
    // Pictures are mostly fully opaque or fully clear; both skip the arithmetic.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alpha_bits)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Blend4(s, d));
  }
#endif
  for (; i < n; ++i) {
    Color32 s = src[i];
    if (s.a == 255) dst[i] = s;
    else if (s.a != 0) dst[i] = BlendOne(dst[i], s, s.a);
  }
}

// Mixes two rows, with w as the share of b out of 256; w must lie in 0..256. A w of 0 gives a and
// 256 gives b.
void LerpRows(Color32* out, const Color32* a, const Color32* b, uint32_t w, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
  const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w));
  const __m128i half = _mm_set1_epi16(128);
  for (; i + 4 <= n; i += 4) {
    __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // The weights add up to 256, so a sum is at most 65280 and still fits after adding 128 for
    // rounding. Values 100 and 200 at w = 64 give 32000, then 32128 >> 8 = 125.
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb));
    lo = _mm_srli_epi16(_mm_add_epi16(lo, half), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, half), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) out[i] = FromWord(LerpPacked(ToWord(a[i]), ToWord(b[i]), w));
}

// Prepares the weights for LerpColumns: eight lanes per pixel, four for the left source pixel and
// four for the right. A w of 64 is stored as 192 four times, then 64 four times. The lanes array
// needs room for 8 * n values.
void FillWeightLanes(uint16_t* lanes, const int* w, int n) {
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 4; ++k) lanes[i * 8 + k] = static_cast<uint16_t>(256 - w[i]);
    for (int k = 4; k < 8; ++k) lanes[i * 8 + k] = static_cast<uint16_t>(w[i]);
  }
}

// Mixes pixels x0[i] and x1[i] of one row into out[i]. The indices are not checked against the
// row's length, and out should not overlap row, since later steps would read pixels already
// overwritten.
void LerpColumns(Color32* out, const Color32* row, const int* x0, const int* x1, const uint16_t* lanes, int n) {
  int i = 0;
#if defined(__SSE2__)
  // Two pixels per step: each 16-bit lane holds one channel; a and b share one register so a single
  // multiply weighs both, and the halves are summed afterwards.
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  for (; i + 2 <= n; i += 2) {
    // The x0 pixel fills the low four lanes and the x1 pixel the high four, matching the layout of
    // FillWeightLanes.
    __m128i p0 = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(ToWord(row[x0[i]]))),
                                                      _mm_cvtsi32_si128(static_cast<int>(ToWord(row[x1[i]])))),
                                   zero);
    __m128i p1 = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(ToWord(row[x0[i + 1]]))),
                           _mm_cvtsi32_si128(static_cast<int>(ToWord(row[x1[i + 1]])))),
        zero);
    __m128i m0 = _mm_mullo_epi16(p0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + i * 8)));
    __m128i m1 = _mm_mullo_epi16(p1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + i * 8 + 8)));
    // m = [a*(256-w) | b*w]; add the high half onto the low half.
    __m128i s0 = _mm_add_epi16(m0, _mm_srli_si128(m0, 8));
    __m128i s1 = _mm_add_epi16(m1, _mm_srli_si128(m1, 8));
    __m128i both = _mm_unpacklo_epi64(s0, s1);
    both = _mm_srli_epi16(_mm_add_epi16(both, half), 8);
    // Stores only the low eight bytes, exactly two pixels, so nothing past the pair is touched.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(both, zero));
  }
#endif
  // Lane 4 of a pixel is its right-hand weight w, so a leftover pixel needs no separate weight
  // array.
  for (; i < n; ++i)
    out[i] = FromWord(LerpPacked(ToWord(row[x0[i]]), ToWord(row[x1[i]]), lanes[i * 8 + 4]));
}

void FillSpan(Color32* dst, Color32 color, int n) {
  int i = 0;
#if defined(__SSE2__)
  // A plain loop over the four-byte struct compiles to four byte stores per pixel; a full-screen
  // background is two million pixels.
  uint32_t word;
  // Copying the bytes avoids reading the struct through another pointer type and keeps the
  // channels in memory order.
  std::memcpy(&word, &color, sizeof word);
  const __m128i four = _mm_set1_epi32(static_cast<int>(word));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), four);
#endif
  for (; i < n; ++i) dst[i] = color;
}

#if defined(__x86_64__)
// The colour blend eight pixels at a time: the same integer arithmetic as the SSE2 loop below.
static __attribute__((target("avx2"))) int BlendColorSpanAvx2(Color32* dst, Color32 color, int n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i k128 = _mm256_set1_epi16(128);
  const auto a = static_cast<short>(color.a);
  // The source share is the same for every pixel, so it is multiplied once. Products above 32767
  // turn negative as short, but the bits are those of the unsigned value: 51000 is stored as
  // -14536 and adds up correctly.
  const auto r = static_cast<short>(color.r * a), g = static_cast<short>(color.g * a),
             b = static_cast<short>(color.b * a), full = static_cast<short>(255 * a);
  const __m256i sa = _mm256_setr_epi16(r, g, b, full, r, g, b, full, r, g, b, full, r, g, b, full);
  const __m256i ia = _mm256_set1_epi16(static_cast<short>(255 - a));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    __m256i lo = _mm256_add_epi16(sa, _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), ia));
    __m256i hi = _mm256_add_epi16(sa, _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), ia));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        _mm256_packus_epi16(Div255x16(lo, k128), Div255x16(hi, k128)));
  }
  return i;
}
#endif

void BlendColorSpan(Color32* dst, Color32 color, int n) {
  // Clear and opaque colours leave here, so the blending below sees alpha 1 to 254 only.
  if (color.a == 0 || n <= 0) return;
  if (color.a == 255) return FillSpan(dst, color, n);
  int i = 0;
#if defined(__x86_64__)
  if (kHasAvx2) i = BlendColorSpanAvx2(dst, color, n);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  uint32_t a = color.a;
  // This intrinsic takes the highest lane first, so the arguments run backwards; in memory order
  // the lanes are red, green, blue, alpha.
  __m128i sa = _mm_set_epi16(static_cast<short>(255 * a), static_cast<short>(color.b * a),
                             static_cast<short>(color.g * a), static_cast<short>(color.r * a),
                             static_cast<short>(255 * a), static_cast<short>(color.b * a),
                             static_cast<short>(color.g * a), static_cast<short>(color.r * a));
  __m128i ia = _mm_set1_epi16(static_cast<short>(255 - a));
  for (; i + 4 <= n; i += 4) {
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i lo = _mm_add_epi16(sa, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia));
    __m128i hi = _mm_add_epi16(sa, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(Div255x8(lo), Div255x8(hi)));
  }
#endif
  for (; i < n; ++i) dst[i] = BlendOne(dst[i], color, color.a);
}

// Draws one colour through a mask of 0..255 per pixel, such as a glyph's coverage bytes.
void BlendCoverageSpan(Color32* dst, Color32 color, const uint8_t* coverage, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t c = coverage[i];
    if (c == 0) continue;
    // Coverage scales the colour's alpha: 128 with alpha 128 gives 16384 / 255, about 64. Full
    // coverage needs no division.
    uint32_t a = c == 255 ? color.a : Div255(c * color.a);
    // Only an opaque colour under full coverage reaches 255, so storing it whole also sets the
    // right alpha.
    if (a == 255) dst[i] = color;
    else if (a != 0) dst[i] = BlendOne(dst[i], color, a);
  }
}

void ModulateSpan(Color32* px, Color32 tint, int n) {
  // White at full alpha would change nothing, so the whole span is skipped.
  if (tint == Color32{255, 255, 255, 255}) return;
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i t = _mm_set_epi16(tint.a, tint.b, tint.g, tint.r, tint.a, tint.b, tint.g, tint.r);
  for (; i + 4 <= n; i += 4) {
    __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
    // Each product is at most 255 * 255 = 65025, the limit of Div255x8. A channel of 200 under a
    // tint of 128 becomes 100.
    __m128i lo = Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), t));
    __m128i hi = Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), t));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    Color32& p = px[i];
    p = {static_cast<uint8_t>(Div255(p.r * tint.r)), static_cast<uint8_t>(Div255(p.g * tint.g)),
         static_cast<uint8_t>(Div255(p.b * tint.b)), static_cast<uint8_t>(Div255(p.a * tint.a))};
  }
}

// Only alpha changes: with straight alpha the colours need no scaling. A factor of 255 keeps a
// pixel as it is and 0 makes it clear.
void ScaleAlphaSpan(Color32* px, const uint8_t* factor, int n) {
  for (int i = 0; i < n; ++i) px[i].a = static_cast<uint8_t>(Div255(px[i].a * factor[i]));
}

}  // namespace engine::priv
