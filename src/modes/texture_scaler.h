#pragma once
// Resizes a texture in place, bilinear or nearest-pixel, splitting the new image's rows over one
// thread per processor core; the calling thread computes the last slice itself and then waits for
// the others. The state is class-wide and only one run may be in progress at a time; every caller is
// on the main thread and a run returns only when it has finished.
#include <atomic>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Texture;
}

class TextureScaler {
 public:
  struct ThreadData {
    int start = 0;  // first row of the slice
    int end = 0;    // one past its last row
  };

  static void Bilinear(engine::Texture& tex, int newWidth, int newHeight);
  static void Point(engine::Texture& tex, int newWidth, int newHeight);
  // Returns when `tex` holds the scaled image and has been applied. Sizes below 1 leave it unchanged.
  static void ThreadedScale(engine::Texture& tex, int newWidth, int newHeight, bool useBilinear);

  // Per-slice workers; `obj` is a ThreadData, the form a thread's start routine takes.
  static void BilinearScale(void* obj);
  static void PointScale(void* obj);

  static engine::Color ColorLerpUnclamped(engine::Color c1, engine::Color c2, float value);

  // The row slices a run of `newHeight` rows uses on `processors` cores (the last one takes the rest).
  static std::vector<ThreadData> Slices(int newHeight, int processors);
  // Cores to use; 0 asks the machine. Tests pin it to check the single-core and many-core paths.
  static inline int processorCountOverride = 0;
  static int processorCount();
  static inline int lastThreadsStarted = 0;  // worker threads the last run started (the caller excluded)

 private:
  static inline std::vector<engine::Color> texColors;
  static inline std::vector<engine::Color> newColors;
  static inline int w = 0;
  static inline int h = 0;  // source height, so a 1-pixel-high source never reads past its last row
  static inline float ratioX = 0;
  static inline float ratioY = 0;
  static inline int w2 = 0;
  // Incremented under the mutex as the design asks; atomic so the caller's unlocked poll is not a race.
  static inline std::atomic<int> finishCount{0};
};
