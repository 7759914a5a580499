#pragma once
// The engine's clock: the local date and time for game code that reads the time of day to seed or
// stamp something rather than to measure a wait. In the window it is the wall clock (DateTime::Now, so
// a test's override holds); the headless backend pins it to a fixed start plus the unscaled time of
// the frames run, so a headless run with a seed repeats exactly on every machine and at any load.
#include "engine/core/date_time.h"

namespace engine {

class Clock {
 public:
  static DateTime Now();
  static void UseFrameTime(DateTime start);  // headless: Now() = start + Time::unscaledTime()
  static void UseWallClock();                // the window backend
};

}  // namespace engine
