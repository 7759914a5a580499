/*
 * Advances the engine in fixed time steps, by frame count, by seconds or until it asks to quit.
 */
#include "engine/backend/headless/headless_loop.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/engine.h"

namespace engine {

HeadlessLoop::HeadlessLoop(double step_seconds) : step_(step_seconds) {
  Clock::UseFrameTime(DateTime(2000, 1, 1));
}

void HeadlessLoop::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Engine::Tick(step_);
}

void HeadlessLoop::RunSeconds(double seconds) {
  // Rounds up to whole frames; the small subtraction keeps a quotient that rounding error leaves
  // just above 6 from costing a seventh frame.
  RunFrames(static_cast<int>(std::ceil(seconds / step_ - 1e-9)));
}

int HeadlessLoop::RunUntilQuit(int max_frames) {
  int frames = 0;
  while (frames < max_frames && !Engine::quitRequested()) {
    Engine::Tick(step_);
    ++frames;
  }
  return frames;
}

}  // namespace engine
