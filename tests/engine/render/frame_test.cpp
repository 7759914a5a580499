/*
 * Tests a pixel buffer whose row 0 is the top of the screen, while a texture's row 0 is its
 * bottom. The tests cover the flip between the two, access outside the buffer, and saving to PNG
 * and loading back.
 */
#include "engine/render/frame.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/image/image_codec.h"

namespace engine {
namespace {

TEST(FrameTest, ToTextureFlipsTopRowToTheTop) {
  Frame frame(3, 2, {0, 0, 0, 255});
  frame.SetPixel(0, 0, {255, 0, 0, 255});  // upper-left on screen
  frame.SetPixel(2, 1, {0, 255, 0, 255});  // lower-right on screen
  Texture texture = frame.ToTexture();
  ASSERT_EQ(texture.width(), 3);
  ASSERT_EQ(texture.height(), 2);
  // Row y becomes height - 1 - y: with two rows, 0 turns into 1 and 1 into 0, while x stays.
  EXPECT_EQ(texture.GetPixel(0, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(texture.GetPixel(2, 0), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(texture.GetPixel(0, 0), (Color32{0, 0, 0, 255}));
}

TEST(FrameTest, ClearAndOutsideReads) {
  Frame frame(2, 2);
  frame.Clear(Color{0, 0, 1, 1});
  EXPECT_EQ(frame.GetPixel(1, 1), (Color32{0, 0, 255, 255}));
  // x = 2 is one past the last column; such a read gives a default Color32.
  EXPECT_EQ(frame.GetPixel(2, 0), (Color32{}));
  frame.SetPixel(-1, 0, {1, 2, 3, 4});  // ignored, must not write out of bounds
  frame.Resize(4, 1, {9, 9, 9, 255});
  EXPECT_EQ(frame.width(), 4);
  EXPECT_EQ(frame.GetPixel(3, 0), (Color32{9, 9, 9, 255}));
}

TEST(FrameTest, SavePngRoundTripsInTextureOrder) {
  Frame frame(4, 3, {10, 20, 30, 255});
  frame.SetPixel(0, 0, {200, 100, 50, 255});
  auto path = std::filesystem::temp_directory_path() / "stellapix_frame_test.png";
  ASSERT_TRUE(frame.SavePng(path.string()));
  std::shared_ptr<Texture> loaded = LoadTexture(path.string());
  // Removed before the check, so a failed load leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetPixels(), frame.ToTexture().GetPixels());
}

}  // namespace
}  // namespace engine
