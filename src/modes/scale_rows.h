#pragma once
// The texture scaler's inner loops over one row, in a portable form and, where the processor has them,
// in wider vectors. Every form gives the same bytes: IEEE float arithmetic on channels in 0..1 (kept
// 2^24 times larger, which changes no rounding), each multiply and add rounded on its own, and the
// result rounded half away from zero as lround does.
#include <cstdint>

#include "engine/core/math.h"

struct ScaleRows {
  // One source row sampled at the new columns: out[4x .. 4x+3] = pixel floor[x] blended towards its right
  // neighbour by lerp4[4x] (the weight repeated for the four channels), in 2^24-scaled floats. Columns from
  // `paired` on lie on the last source column, which has no right neighbour, and copy it. `ahead` is the
  // source row the next call will read: fetched into the cache meanwhile, as the hardware's own prefetch
  // stays too close behind these loops to hide the memory's delay.
  void (*blendRow)(const engine::Color32* row, const engine::Color32* ahead, const int* floor, const float* lerp4,
                   int paired, int columns, float* out);
  // Two rows from blendRow blended by `lerp` (the weight of `bottom`) and rounded to bytes.
  void (*blendColumns)(const float* top, const float* bottom, float lerp, int columns, engine::Color32* out);
  // A nearest-pixel row: out[x] = source[(int)(rowStart + positions[x])], the sum in float as the sampling
  // grid defines it, the index kept at or below `last`. `ahead` as for blendRow: the next row's start.
  void (*pointRow)(const engine::Color32* source, float rowStart, const engine::Color32* ahead,
                   const float* positions, int columns, int32_t last, engine::Color32* out);

  // out[x] = row[columns[x]]: a nearest-pixel row through a table of source columns, `ahead` as for
  // pointRow. One form only: the loop waits on memory, and a vector gather is no faster here.
  static void PickColumns(const engine::Color32* row, const engine::Color32* ahead, const int32_t* columns,
                          int count, engine::Color32* out);

  // The widest form this processor runs with registers of at most `maxBits` bits: 512 (AVX-512), 256
  // (AVX2 with FMA) or 128, the portable form. Tests run each against the others.
  static ScaleRows For(int maxBits);
  // The portable form of a byte as the scaled float every form starts from; tests check it for all 256.
  static float Scaled(uint8_t channel);
};
