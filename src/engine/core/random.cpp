#include "engine/core/random.h"

#include <random>

namespace engine {
namespace {
uint32_t state[4];
bool seeded = false;

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// splitmix32 spreads a small seed over the whole state; xoshiro must never start from all zeros.
uint32_t SplitMix(uint32_t& x) {
  uint32_t z = (x += 0x9E3779B9u);
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}
}  // namespace

void Random::InitState(uint32_t seed) {
  uint32_t x = seed;
  for (auto& s : state) s = SplitMix(x);
  seeded = true;
}

void Random::EnsureSeeded() {
  if (seeded) return;
  std::random_device device;
  InitState(device());
}

void Random::Reset() { seeded = false; }

uint32_t Random::NextUInt() {
  EnsureSeeded();
  const uint32_t result = Rotl(state[1] * 5, 7) * 9;
  const uint32_t t = state[1] << 9;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = Rotl(state[3], 11);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift maps the 32-bit output onto the span without a modulo's bias towards small values.
  const uint64_t offset = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float Random::Value() {
  // 24 bits fill a float mantissa exactly, so every step is representable and 1.0 is reachable.
  return static_cast<float>(NextUInt() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::Range(float min, float max) {
  float v = min + (max - min) * Value();
  // Rounding may step just past an end; keep the inclusive contract.
  if (min <= max) return v < min ? min : (v > max ? max : v);
  return v < max ? max : (v > min ? min : v);
}

}  // namespace engine
