// The erasure mode's one-time brush resize and a picture-sized scale, on one core and on all of them.
#include <benchmark/benchmark.h>

#include "engine/image/texture.h"
#include "modes/texture_scaler.h"

namespace {

engine::Texture Source(int size) {
  engine::Texture t(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      t.SetPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 255});
  return t;
}

// Args: source size, new size, cores (0 = the machine's).
void BM_Bilinear(benchmark::State& state) {
  const engine::Texture source = Source(static_cast<int>(state.range(0)));
  const int target = static_cast<int>(state.range(1));
  TextureScaler::processorCountOverride = static_cast<int>(state.range(2));
  for (auto _ : state) {
    engine::Texture t = source;
    TextureScaler::Bilinear(t, target, target);
    benchmark::DoNotOptimize(t.data());
  }
  TextureScaler::processorCountOverride = 0;
}
BENCHMARK(BM_Bilinear)->Args({128, 68, 1})->Args({128, 68, 0})->Args({512, 960, 1})->Args({512, 960, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
