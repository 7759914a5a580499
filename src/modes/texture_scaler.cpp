#include "modes/texture_scaler.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "engine/core/log.h"
#include "engine/image/texture.h"
#include "modes/scale_rows.h"
#include "modes/worker_pool.h"

namespace {

// Below this many new pixels per worker, starting and joining a thread costs more than it saves
// (a 128 -> 68 brush took 76 us on one thread and 1.8 ms on fifteen).
constexpr long kPixelsPerWorker = 64 * 1024;

// Chunks per worker: enough that a worker the system holds up leaves its share to the others, few enough
// that each chunk's two extra source rows (a chunk starts with no rows blended) stay a small cost.
constexpr int kChunksPerWorker = 4;

// Created on the first run and kept for the life of the process.
std::mutex& FinishMutex() {
  static std::mutex mutex;
  return mutex;
}

std::condition_variable& AllFinished() {
  static std::condition_variable finished;
  return finished;
}

// Held for a whole run: the run's state is class-wide, so callers on other threads take turns.
std::mutex& RunMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

// One run's chunks and the counter that hands them out.
struct TextureScaler::Run {
  std::vector<ThreadData> chunks;
  void (*worker)(void*) = nullptr;
  std::atomic<size_t> next{0};
};

void TextureScaler::TakeChunks(const std::shared_ptr<Run>& run) {
  for (size_t i = run->next.fetch_add(1); i < run->chunks.size(); i = run->next.fetch_add(1)) {
    ThreadData chunk = run->chunks[i];
    run->worker(&chunk);
  }
}

void TextureScaler::ChunkFinished() {
  std::lock_guard<std::mutex> lock(FinishMutex());
  finishCount.fetch_add(1);
  AllFinished().notify_one();
}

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
#ifdef __linux__
  // The cores this process may run on (taskset, a container's share), not all the machine has: a worker
  // more than those only waits for a core and holds up the run.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int TextureScaler::WorkersFor(int newWidth, int newHeight) {
  const long pixels = static_cast<long>(newWidth) * newHeight;
  const long busy = processorCountOverride > 0 ? processorCountOverride : pixels / kPixelsPerWorker;
  return static_cast<int>(std::clamp(busy, 1L, std::min<long>(processorCount(), std::max(newHeight, 1))));
}

std::vector<TextureScaler::ThreadData> TextureScaler::Chunks(int newHeight, int workers) {
  std::vector<ThreadData> chunks;
  if (newHeight < 1) return chunks;
  const int rows = workers <= 1 ? newHeight : std::max(1, newHeight / (std::max(workers, 1) * kChunksPerWorker));
  for (int start = 0; start < newHeight; start += rows) chunks.push_back({start, std::min(start + rows, newHeight)});
  return chunks;
}

void TextureScaler::ThreadedScale(engine::Texture& tex, int newWidth, int newHeight, bool useBilinear) {
  // Nearest sampling indexes the source with 32-bit integers; no texture the game can hold comes near that.
  const long long sourcePixels = static_cast<long long>(tex.width()) * tex.height();
  if (newWidth < 1 || newHeight < 1 || tex.width() < 1 || tex.height() < 1 || sourcePixels > INT32_MAX) {
    engine::Log::Warning("TextureScaler: cannot scale a " + std::to_string(tex.width()) + "x" +
                         std::to_string(tex.height()) + " texture to " + std::to_string(newWidth) + "x" +
                         std::to_string(newHeight) + "; left as it was");
    return;
  }
  std::lock_guard<std::mutex> running(RunMutex());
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
  if (useBilinear) {
    columnFloor.resize(static_cast<size_t>(w2));
    columnLerp.resize(4 * static_cast<size_t>(w2));
    pairedColumns = w2;
    for (int x = 0; x < w2; ++x) {
      const float position = static_cast<float>(x) * ratioX;
      const int xFloor = static_cast<int>(std::floor(position));
      columnFloor[x] = xFloor;
      // Positions only grow with x, so the columns on the last source column are the trailing ones.
      if (xFloor + 1 >= w) pairedColumns = std::min(pairedColumns, x);
      std::fill_n(columnLerp.begin() + 4 * x, 4, position - static_cast<float>(xFloor));
    }
  } else {
    columnLerp.resize(static_cast<size_t>(w2));
    for (int x = 0; x < w2; ++x) columnLerp[x] = ratioX * static_cast<float>(x);
    PrepareColumnIndex(newHeight);
  }

  const int workers = WorkersFor(newWidth, newHeight);
  auto run = std::make_shared<Run>();
  run->chunks = Chunks(newHeight, workers);
  run->worker = useBilinear ? &TextureScaler::BilinearScale : &TextureScaler::PointScale;
  finishCount = 0;
  FinishMutex();

  // The run ends when every chunk is done, not when every helper has had its turn: on a busy machine a
  // helper may wake only after the others have done all the work, and waiting for it would cost more
  // than the scaling. Such a helper finds no chunk left; it shares only `run`, which it keeps alive.
  lastHelpers = WorkerPool::Shared().Post(
      workers - 1, std::make_shared<const std::function<void()>>([run] { TakeChunks(run); }));
  TakeChunks(run);
  {
    std::unique_lock<std::mutex> lock(FinishMutex());
    AllFinished().wait(lock, [&] { return finishCount.load() == static_cast<int>(run->chunks.size()); });
  }

  tex.Reinitialize(newWidth, newHeight, std::move(newColors));
  tex.Apply();

  texColors = nullptr;
  newColors = {};
}

// A nearest pixel is source[(int)(rowStart + ratioX * x)], the sum rounded to float. Rounding adds to
// the offset a part that depends on the row start only through the binade [2^e, 2^(e+1)) the sums fall
// in: below 2^23 a row start is a whole number and an even multiple of the binade's spacing, so
// (int)(rowStart + offset) = rowStart + (int)(2^e + offset) - 2^e, ties included. One table of source
// columns per binade thus serves every row whose sums stay within it, and the row copies through it.
// A row whose sums cross a power of two, reach 2^23 or pass the last pixel keeps the float form.
void TextureScaler::PrepareColumnIndex(int newHeight) {
  constexpr int kExactBelow = 23;  // row starts of 2^23 and more are odd multiples of the spacing
  const int32_t last = w * h - 1;
  const size_t columns = static_cast<size_t>(w2);
  std::vector<int> tableOf(kExactBelow + 1, -1);  // table 0: start 0 (exact); table e + 1: binade e
  columnIndex.clear();
  rowTable.assign(static_cast<size_t>(newHeight), -1);
  for (int y = 0; y < newHeight; ++y) {
    const int64_t start = static_cast<int64_t>(static_cast<int>(ratioY * static_cast<float>(y))) * w;
    if (start >= (int64_t{1} << kExactBelow)) continue;
    const int binade = start == 0 ? 0 : std::bit_width(static_cast<uint64_t>(start));  // e + 1
    const float base = start == 0 ? 0.0f : static_cast<float>(int64_t{1} << (binade - 1));
    if (start > 0 && static_cast<float>(start) + columnLerp[columns - 1] >= 2 * base) continue;
    int& table = tableOf[binade];
    if (table < 0) {
      table = static_cast<int>(columnIndex.size() / columns);
      for (size_t x = 0; x < columns; ++x)
        columnIndex.push_back(static_cast<int32_t>(base + columnLerp[x]) - static_cast<int32_t>(base));
    }
    if (start + columnIndex[(table + 1) * columns - 1] <= last) rowTable[y] = table;
  }
}

void TextureScaler::BilinearScale(void* obj) {
  const ThreadData& data = *static_cast<const ThreadData*>(obj);
  const ScaleRows kernels = ScaleRows::For(maxVectorBits);
  // Two source rows blended at the new columns, kept while the next new row still needs them (always
  // when enlarging).
  std::vector<float> rows[2] = {std::vector<float>(4 * static_cast<size_t>(w2)),
                                std::vector<float>(4 * static_cast<size_t>(w2))};
  int rowIndex[2] = {-1, -1};
  auto blended = [&](int source, int keep) -> const float* {
    for (int s = 0; s < 2; ++s)
      if (rowIndex[s] == source) return rows[s].data();
    const int s = rowIndex[0] == keep ? 1 : 0;
    const engine::Color32* row = texColors + static_cast<size_t>(source) * static_cast<size_t>(w);
    kernels.blendRow(row, source + 1 < h ? row + w : row, columnFloor.data(), columnLerp.data(), pairedColumns, w2,
                     rows[s].data());
    rowIndex[s] = source;
    return rows[s].data();
  };
  for (int y = data.start; y < data.end; ++y) {
    const int yFloor = static_cast<int>(std::floor(static_cast<float>(y) * ratioY));
    const int yNext = std::min(yFloor + 1, h - 1);
    const float yLerp = static_cast<float>(y) * ratioY - static_cast<float>(yFloor);
    const float* top = blended(yFloor, yNext);
    const float* bottom = blended(yNext, yFloor);
    kernels.blendColumns(top, bottom, yLerp, w2, newColors.data() + static_cast<size_t>(y) * static_cast<size_t>(w2));
  }
  ChunkFinished();
}

void TextureScaler::PointScale(void* obj) {
  const ThreadData& data = *static_cast<const ThreadData*>(obj);
  const ScaleRows kernels = ScaleRows::For(maxVectorBits);
  const int32_t last = w * h - 1;
  float previousStart = -1;
  for (int y = data.start; y < data.end; ++y) {
    const int sourceRow = static_cast<int>(ratioY * static_cast<float>(y));
    const float thisY = static_cast<float>(sourceRow * w);
    engine::Color32* out = newColors.data() + static_cast<size_t>(y) * static_cast<size_t>(w2);
    // A row that starts where the one below did samples the same pixels (enlarging repeats rows).
    if (thisY == previousStart) {
      std::copy_n(out - w2, w2, out);
    } else {
      const int aheadRow = std::min(static_cast<int>(ratioY * static_cast<float>(y + 1)), h - 1);
      const engine::Color32* ahead = texColors + static_cast<size_t>(aheadRow) * static_cast<size_t>(w);
      if (const int table = rowTable[y]; table >= 0) {
        ScaleRows::PickColumns(texColors + static_cast<size_t>(sourceRow) * static_cast<size_t>(w), ahead,
                               columnIndex.data() + static_cast<size_t>(table) * static_cast<size_t>(w2), w2,
                               out);
      } else {
        kernels.pointRow(texColors, thisY, ahead, columnLerp.data(), w2, last, out);
      }
    }
    previousStart = thisY;
  }
  ChunkFinished();
}
