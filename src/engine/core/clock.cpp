#include "engine/core/clock.h"

#include <optional>

#include "engine/core/time.h"
#include "engine/core/time_span.h"

namespace engine {
namespace {
// Main thread only, as the frame time it adds to.
std::optional<DateTime> frame_start;
}  // namespace

DateTime Clock::Now() {
  if (!frame_start) return DateTime::Now();
  return *frame_start + TimeSpan::FromSeconds(Time::unscaledTime());
}

void Clock::UseFrameTime(DateTime start) { frame_start = start; }

void Clock::UseWallClock() { frame_start.reset(); }

}  // namespace engine
