#pragma once
// The game's one shared random generator (xoshiro128**). The same seed gives the same sequence on every
// platform and compiler, because nothing here goes through the standard library's distributions.
// Until InitState is called the generator is seeded from the system's entropy source.
#include <cstdint>

namespace engine {

class Random {
 public:
  static int Range(int minInclusive, int maxExclusive);  // min..max-1; min itself when max <= min
  static float Range(float min, float max);              // min..max, both ends included
  static float Value();                                  // 0..1, both ends included
  static void InitState(uint32_t seed);                  // reseed: the sequence restarts for that seed
  static uint32_t NextUInt();                            // the raw 32-bit output
  static void Reset();                                   // back to unseeded (tests)

 private:
  static void EnsureSeeded();
};

}  // namespace engine
