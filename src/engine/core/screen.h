#pragma once
// The size of the screen (window or offscreen frame) in pixels. The backend sets it; the canvas scaler
// and the game's layout code read it.
namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static float dpi() { return dpi_; }
  static void SetSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
  }
  static void SetDpi(float dpi) { dpi_ = dpi; }

 private:
  static inline int width_ = 540;
  static inline int height_ = 960;
  static inline float dpi_ = 160;
};

}  // namespace engine
