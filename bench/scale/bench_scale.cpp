// The texture scaler on a picture-sized job (2048x2048 RGBA to 1080x1080) beside OpenCV's cv::resize
// doing the same job, bilinear on one thread and on every core, and nearest on one thread; the erasure
// mode's real job (a 128 brush to 68) and the float scaler it replaced, as the yardstick of "before".
// Each row's peer shares the name up to the last '/'. Every new image is freshly allocated on both
// sides, as the game's in-place resize must, and OpenCV runs both on a freshly copied source (as ours
// must) and on one it keeps in the cache. The main program refuses to run when the scaler's bytes
// differ from the reference's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../tests/support/reference_texture_scaler.h"
#include "engine/image/texture.h"
#include "modes/texture_scaler.h"

#if STELLAPIX_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

engine::Texture Source(int size) {
  engine::Texture t(size, size);
  uint32_t s = 2024;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      s = s * 1664525u + 1013904223u;
      t.SetPixel(x, y,
                 {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(s >> 24), 255});
    }
  return t;
}

const engine::Texture& Picture() {
  static const engine::Texture picture = Source(2048);
  return picture;
}

const engine::Texture& Brush() {
  static const engine::Texture brush = Source(128);
  return brush;
}

// Args: source size, new size, cores (0 = as the game decides), bilinear.
void Stellapix(benchmark::State& state, const std::vector<int64_t>& args) {
  const engine::Texture& source = args[0] == 2048 ? Picture() : Brush();
  const int target = static_cast<int>(args[1]);
  TextureScaler::processorCountOverride = static_cast<int>(args[2]);
  state.counters["threads"] = TextureScaler::WorkersFor(target, target);
  for (auto _ : state) {
    state.PauseTiming();
    engine::Texture t = source;
    state.ResumeTiming();
    TextureScaler::ThreadedScale(t, target, target, args[3] != 0);
    benchmark::DoNotOptimize(t.data());
  }
  TextureScaler::processorCountOverride = 0;
}

void Reference(benchmark::State& state) {
  for (auto _ : state) {
    auto pixels = reference::Scale(Picture(), 1080, 1080, true);
    benchmark::DoNotOptimize(pixels.data());
  }
}

#if STELLAPIX_HAVE_OPENCV
// `threads` 0 = OpenCV's own choice (the cores this process may run on), as a user of it would run it.
// `freshSource`: each run reads a copy of the picture made just before it, as ours does (its in-place
// resize consumes its source), so both start with the same caches; otherwise the one picture, which
// stays in the cache from run to run.
void OpenCv(benchmark::State& state, int threads, int interpolation, bool freshSource) {
  const engine::Texture& source = Picture();
  const cv::Mat picture(source.height(), source.width(), CV_8UC4,
                        const_cast<engine::Color32*>(source.data()));
  cv::setNumThreads(threads == 0 ? -1 : threads);  // a negative count restores OpenCV's default
  state.counters["threads"] = cv::getNumThreads();
  cv::Mat src = picture;
  for (auto _ : state) {
    if (freshSource) {
      state.PauseTiming();
      src = picture.clone();
      state.ResumeTiming();
    }
    cv::Mat dst;
    cv::resize(src, dst, cv::Size(1080, 1080), 0, 0, interpolation);
    benchmark::DoNotOptimize(dst.data);
  }
}
#endif

// Rows are registered by hand so their names carry no argument suffix: bench.sh pairs them by name.
void Register() {
  using benchmark::RegisterBenchmark;
  const auto ours = [](std::vector<int64_t> args) {
    return [args](benchmark::State& state) { Stellapix(state, args); };
  };
  RegisterBenchmark("scale/bilinear 2048->1080, 1 thread/stellapix", ours({2048, 1080, 1, 1}));
  RegisterBenchmark("scale/bilinear 2048->1080, all cores/stellapix", ours({2048, 1080, 0, 1}))
      ->UseRealTime();
  RegisterBenchmark("scale/nearest 2048->1080, 1 thread/stellapix", ours({2048, 1080, 1, 0}));
  RegisterBenchmark("scale/brush 128->68, as the game runs it/stellapix", ours({128, 68, 0, 1}));
  RegisterBenchmark("scale/bilinear 2048->1080, 1 thread/float scaler before", Reference);
#if STELLAPIX_HAVE_OPENCV
  const auto peer = [](int threads, int interpolation, bool freshSource) {
    return [=](benchmark::State& state) { OpenCv(state, threads, interpolation, freshSource); };
  };
  for (bool fresh : {true, false}) {
    const std::string who = fresh ? "opencv" : "opencv, source kept in the cache";
    RegisterBenchmark(("scale/bilinear 2048->1080, 1 thread/" + who).c_str(),
                      peer(1, cv::INTER_LINEAR, fresh));
    RegisterBenchmark(("scale/bilinear 2048->1080, all cores/" + who).c_str(),
                      peer(0, cv::INTER_LINEAR, fresh))
        ->UseRealTime();
    RegisterBenchmark(("scale/nearest 2048->1080, 1 thread/" + who).c_str(),
                      peer(1, cv::INTER_NEAREST, fresh));
  }
#endif
}

bool SameAsReference() {
  for (bool bilinear : {true, false}) {
    engine::Texture t = Picture();
    TextureScaler::ThreadedScale(t, 1080, 1080, bilinear);
    if (t.GetPixels() != reference::Scale(Picture(), 1080, 1080, bilinear)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!SameAsReference()) {
    std::fprintf(stderr, "bench_scale: the scaler's output differs from the float reference\n");
    return 1;
  }
#if !STELLAPIX_HAVE_OPENCV
  std::fprintf(stderr, "bench_scale: built without OpenCV, so the peer rows are missing\n");
#endif
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
