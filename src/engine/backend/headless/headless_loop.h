#pragma once
// The headless backend's frame loop: a fixed time step (1/60 s by default) with no window, so a run is
// the same on every machine. Tests, the automation driver and the play-tester drive the game with it.
// Making one also puts the engine's Clock on frame time, from a fixed start.
namespace engine {

class HeadlessLoop {
 public:
  explicit HeadlessLoop(double step_seconds = 1.0 / 60.0);

  void RunFrames(int frames);            // exactly `frames` frames
  void RunSeconds(double seconds);       // as many frames as cover `seconds` of unscaled time
  int RunUntilQuit(int max_frames);      // until Engine::Quit() or the cap; returns frames run
  double step() const { return step_; }

 private:
  double step_;
};

}  // namespace engine
