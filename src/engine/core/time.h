#pragma once
// Frame time. Scaled time drives gameplay waits; unscaled and real time ignore the scale. The backend
// advances the clock once per frame (the headless backend with its fixed step, so tests are exact).
namespace engine {

class Time {
 public:
  static float deltaTime() { return static_cast<float>(delta_ * scale_); }  // scaled seconds of this frame
  static float unscaledDeltaTime() { return static_cast<float>(delta_); }
  static double time() { return time_; }                         // scaled seconds since start
  static double unscaledTime() { return unscaled_; }             // unscaled seconds since start
  static double realtimeSinceStartup() { return unscaled_; }     // real seconds since start
  static int frameCount() { return frame_; }                     // frames begun so far
  static float timeScale() { return static_cast<float>(scale_); }
  static void SetTimeScale(float scale) { scale_ = scale < 0 ? 0 : scale; }

  // Backend: begins a new frame that lasted `real_delta` seconds.
  static void BeginFrame(double real_delta) {
    delta_ = real_delta;
    unscaled_ += real_delta;
    time_ += real_delta * scale_;
    ++frame_;
  }
  static void Reset() { delta_ = 0; time_ = 0; unscaled_ = 0; scale_ = 1; frame_ = 0; }

 private:
  static inline double delta_ = 0;
  static inline double time_ = 0;
  static inline double unscaled_ = 0;
  static inline double scale_ = 1;
  static inline int frame_ = 0;
};

}  // namespace engine
