#pragma once
// Resizes a texture in place, bilinear or nearest-pixel. The new image's rows are cut into chunks that
// the calling thread and threads of a pool kept for the process take from a shared counter until none
// is left, so a core that is busy elsewhere holds up only its current chunk; the run returns when every
// chunk is done. A target too small to gain from threads is scaled on the calling thread alone. The
// state is class-wide, so runs take turns: a call from another thread waits for the one in progress.
// The output is that of float arithmetic on channels in 0..1, rounded to the nearest byte, whatever the
// vector width the machine runs it with (see scale_rows.h).
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/image/texture_pixels.h"

namespace engine {
class Texture;
}

class TextureScaler {
 public:
  struct ThreadData {
    int start = 0;  // first row of the chunk
    int end = 0;    // one past its last row
  };

  static void Bilinear(engine::Texture& tex, int newWidth, int newHeight);
  static void Point(engine::Texture& tex, int newWidth, int newHeight);
  // Returns when `tex` holds the scaled image and has been applied. Sizes below 1 leave it unchanged.
  static void ThreadedScale(engine::Texture& tex, int newWidth, int newHeight, bool useBilinear);

  // Per-chunk workers; `obj` is a ThreadData, the form a thread's start routine takes.
  static void BilinearScale(void* obj);
  static void PointScale(void* obj);

  static engine::Color ColorLerpUnclamped(engine::Color c1, engine::Color c2, float value);

  // The chunks, in the order they are handed out, of a run of `newHeight` rows over `workers` threads
  // (the caller included): one chunk for a single worker, else several per worker.
  static std::vector<ThreadData> Chunks(int newHeight, int workers);
  // Cores to use; 0 asks the system for those this process may run on. Tests pin it to check the single-core
  // and many-core paths.
  static inline int processorCountOverride = 0;
  static int processorCount();
  // Threads (the caller included) for a target of this size: the pinned count, else the cores a target
  // this large keeps busy; never more than its rows.
  static int WorkersFor(int newWidth, int newHeight);
  // The widest vector registers, in bits, the scaler may use (512, 256 or 128 for the portable form);
  // tests run every form the machine has.
  static inline int maxVectorBits = 512;
  static inline int lastHelpers = 0;  // pool threads the last run woke (the caller excluded)

 private:
  struct Run;
  static void TakeChunks(const std::shared_ptr<Run>& run);  // until the run's counter passes its last chunk
  static void ChunkFinished();                               // counts a chunk and wakes the waiting caller
  static inline const engine::Color32* texColors = nullptr;  // the source's pixels, read only in a run
  static inline engine::TexturePixels newColors;             // every pixel written by a chunk, so grown unset
  // Per column of the new image, worked out once per run: bilinear, the left source column and the weight
  // of its right neighbour, four times over (one per channel); nearest, the offset ratioX * x.
  static inline std::vector<int> columnFloor;
  static inline std::vector<float> columnLerp;
  // Nearest: per new row, the table in columnIndex (w2 source columns) its pixels come from, or -1 for a
  // row sampled pixel by pixel in float (see PrepareColumnIndex).
  static inline std::vector<int32_t> columnIndex;
  static inline std::vector<int> rowTable;
  static void PrepareColumnIndex(int newHeight);
  static inline int pairedColumns = 0;  // the leading columns whose right neighbour exists
  static inline int w = 0;
  static inline int h = 0;  // source height, so a 1-pixel-high source never reads past its last row
  static inline float ratioX = 0;
  static inline float ratioY = 0;
  static inline int w2 = 0;
  static inline std::atomic<int> finishCount{0};
};
