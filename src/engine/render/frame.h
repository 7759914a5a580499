#pragma once
// The picture the renderer draws into: RGBA8, straight alpha, TOP row first (screen order), so a window
// can present it as it is. Pixel (0, 0) is the upper-left corner; y grows downward.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/image/texture.h"

namespace engine {

class Frame {
 public:
  Frame(int width, int height, Color32 fill = {0, 0, 0, 255});

  int width() const { return width_; }
  int height() const { return height_; }

  void Resize(int width, int height, Color32 fill = {0, 0, 0, 255});  // content is cleared
  void Clear(Color32 color);                                          // every pixel set to color
  void Clear(Color color);

  Color32 GetPixel(int x, int y) const;            // (0, 0) = upper-left; clear outside the frame
  void SetPixel(int x, int y, Color32 c);          // ignored outside the frame
  Color32* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }  // y = 0 is the top row
  const Color32* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  Color32* data() { return pixels_.data(); }
  const Color32* data() const { return pixels_.data(); }

  Texture ToTexture() const;                       // a copy flipped to texture order (row 0 = bottom)
  bool SavePng(const std::string& path) const;     // screenshot; atomic replace, false (logged) on failure

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color32> pixels_;
};

}  // namespace engine
