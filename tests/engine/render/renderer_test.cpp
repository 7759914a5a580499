#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {
namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

bool Near(Color32 a, Color32 b, int tolerance = 1) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

::testing::AssertionResult PixelNear(const Frame& f, int x, int y, Color32 want, int tolerance = 1) {
  Color32 got = f.GetPixel(x, y);
  if (Near(got, want, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int(got.r) << "," << int(got.g)
                                       << "," << int(got.b) << "," << int(got.a) << " want " << int(want.r) << ","
                                       << int(want.g) << "," << int(want.b) << "," << int(want.a);
}

// 2x2 texture, row 0 (bottom) red|green, row 1 (top) blue|white.
Texture Quadrants(FilterMode filter = FilterMode::Point) {
  Texture t(2, 2);
  t.SetPixel(0, 0, kRed);
  t.SetPixel(1, 0, kGreen);
  t.SetPixel(0, 1, kBlue);
  t.SetPixel(1, 1, kWhite);
  t.filter = filter;
  return t;
}

class RendererTest : public ::testing::Test {
 protected:
  Frame frame{8, 8, kBlack};
  Renderer renderer{frame};
};

TEST_F(RendererTest, BottomTextureRowLandsAtTheBottomOfTheDestination) {
  for (FilterMode filter : {FilterMode::Point, FilterMode::Bilinear}) {
    Texture tex = Quadrants(filter);
    renderer.DrawSprite(tex, {}, {0, 0, 8, 8});
    // Away from the middle, where bilinear mixes neighbours, each quadrant keeps its texel.
    EXPECT_TRUE(PixelNear(frame, 0, 7, kRed));
    EXPECT_TRUE(PixelNear(frame, 7, 7, kGreen));
    EXPECT_TRUE(PixelNear(frame, 0, 0, kBlue));
    EXPECT_TRUE(PixelNear(frame, 7, 0, kWhite));
  }
}

TEST_F(RendererTest, SourceRectangleSelectsTexels) {
  Texture tex = Quadrants();
  renderer.DrawSprite(tex, {1, 0, 1, 1}, {2, 2, 4, 4});  // only the green texel
  EXPECT_TRUE(PixelNear(frame, 2, 2, kGreen, 0));
  EXPECT_TRUE(PixelNear(frame, 5, 5, kGreen, 0));
  EXPECT_TRUE(PixelNear(frame, 1, 2, kBlack, 0));
  EXPECT_TRUE(PixelNear(frame, 6, 5, kBlack, 0));
}

TEST_F(RendererTest, TintAndOpacityMultiply) {
  Texture tex(1, 1, {200, 100, 50, 255});
  renderer.DrawSprite(tex, {}, {0, 0, 4, 4}, Color{0.5f, 1, 0, 1});
  EXPECT_TRUE(PixelNear(frame, 1, 1, {100, 100, 0, 255}));
  renderer.DrawSprite(tex, {}, {4, 4, 4, 4}, Color::White(), 0.5f);  // over black
  EXPECT_TRUE(PixelNear(frame, 5, 5, {100, 50, 25, 255}));
}

TEST_F(RendererTest, HalfRedOverBlue) {
  frame.Clear(kBlue);
  Texture tex(1, 1, {255, 0, 0, 128});
  renderer.DrawSprite(tex, {}, {0, 0, 8, 8});
  EXPECT_TRUE(PixelNear(frame, 3, 3, {128, 0, 127, 255}));
  // The same through the solid-colour and rotated paths.
  frame.Clear(kBlue);
  renderer.FillRect({0, 0, 8, 8}, Color{1, 0, 0, 128 / 255.0f});
  EXPECT_TRUE(PixelNear(frame, 3, 3, {128, 0, 127, 255}));
  frame.Clear(kBlue);
  renderer.DrawQuad(&tex, {}, QuadFromCenter({4, 4}, {6, 6}, 30));
  EXPECT_TRUE(PixelNear(frame, 4, 4, {128, 0, 127, 255}));
}

TEST_F(RendererTest, BlendingWideSpansMatchesSinglePixels) {
  // Wide spans take the vector path, a 1-pixel span the scalar one; both must agree.
  Frame wide(9, 1, {10, 200, 30, 255});
  Frame narrow(1, 1, {10, 200, 30, 255});
  Texture tex(1, 1, {250, 40, 90, 77});
  Renderer(wide).DrawSprite(tex, {}, {0, 0, 9, 1});
  Renderer(narrow).DrawSprite(tex, {}, {0, 0, 1, 1});
  for (int x = 0; x < 9; ++x) EXPECT_EQ(wide.GetPixel(x, 0), narrow.GetPixel(0, 0));
}

TEST_F(RendererTest, ClipStackIntersectsAndRestores) {
  renderer.PushClip({2, 2, 4, 4});
  renderer.PushClip({4, 0, 8, 8});  // intersects to x 4..6, y 2..6
  renderer.FillRect({0, 0, 8, 8}, Color{1, 0, 0, 1});
  EXPECT_TRUE(PixelNear(frame, 4, 2, kRed, 0));
  EXPECT_TRUE(PixelNear(frame, 5, 5, kRed, 0));
  EXPECT_TRUE(PixelNear(frame, 3, 3, kBlack, 0));
  EXPECT_TRUE(PixelNear(frame, 6, 3, kBlack, 0));
  EXPECT_TRUE(PixelNear(frame, 4, 6, kBlack, 0));
  renderer.PopClip();
  renderer.PopClip();
  renderer.PopClip();  // one too many: ignored
  EXPECT_EQ(renderer.ClipDepth(), 0);
  renderer.FillRect({0, 0, 1, 1}, Color{0, 1, 0, 1});
  EXPECT_TRUE(PixelNear(frame, 0, 0, kGreen, 0));
}

TEST_F(RendererTest, QuarterTurnMapsCornersClockwise) {
  Texture tex = Quadrants();
  // Turning clockwise on screen puts the picture's upper-left (blue) at the upper-right.
  renderer.DrawQuad(&tex, {}, QuadFromCenter({4, 4}, {8, 8}, 90));
  EXPECT_TRUE(PixelNear(frame, 7, 0, kBlue, 0));
  EXPECT_TRUE(PixelNear(frame, 7, 7, kWhite, 0));
  EXPECT_TRUE(PixelNear(frame, 0, 7, kGreen, 0));
  EXPECT_TRUE(PixelNear(frame, 0, 0, kRed, 0));
}

TEST_F(RendererTest, RotatedQuadStaysInsideItsShape) {
  Texture white(1, 1, kWhite);
  renderer.DrawQuad(&white, {}, QuadFromCenter({4, 4}, {4, 4}, 45));
  EXPECT_TRUE(PixelNear(frame, 4, 4, kWhite, 0));
  EXPECT_TRUE(PixelNear(frame, 1, 1, kBlack, 0));  // the diamond leaves the corners of its box empty
  EXPECT_TRUE(PixelNear(frame, 6, 6, kBlack, 0));
  EXPECT_TRUE(PixelNear(frame, 4, 2, kWhite, 0));
  EXPECT_TRUE(PixelNear(frame, 4, 1, kBlack, 0));  // just past the top vertex at y = 1.17
}

TEST_F(RendererTest, MirroredQuadFlips) {
  Texture tex = Quadrants();
  renderer.DrawQuad(&tex, {}, Matrix2D{-8, 0, 0, 8, 8, 0});
  EXPECT_TRUE(PixelNear(frame, 0, 0, kWhite, 0));
  EXPECT_TRUE(PixelNear(frame, 7, 7, kRed, 0));
}

TEST(RendererMaterialTest, PixelationGivesFlatCellsFromInsideEachCell) {
  // A 16x8 gradient where every texel differs, shown 32x16 at 4 x 2 cells of 8x8 pixels.
  Texture tex(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      tex.SetPixel(x, y, {static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 32), 7, 255});
  for (FilterMode filter : {FilterMode::Point, FilterMode::Bilinear}) {
    tex.filter = filter;
    Material material("Pixelate");
    material.SetFloat("_PixelCountU", 4);
    material.SetFloat("_PixelCountV", 2);
    Frame frame(32, 16, kBlack);
    Renderer renderer(frame);
    renderer.DrawSprite(tex, {}, {0, 0, 32, 16}, Color::White(), 1, &material);
    for (int cy = 0; cy < 2; ++cy)
      for (int cx = 0; cx < 4; ++cx) {
        Color32 cell = frame.GetPixel(cx * 8, cy * 8);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) ASSERT_EQ(frame.GetPixel(cx * 8 + x, cy * 8 + y), cell) << cx << "," << cy;
        // The colour comes from a texel inside the cell: cell cx covers texel columns 4cx..4cx+3, and
        // screen cell row cy covers texture rows from the top.
        int tx = cell.r / 16, ty = cell.g / 32;
        EXPECT_GE(tx, cx * 4);
        EXPECT_LT(tx, cx * 4 + 4);
        EXPECT_GE(ty, (1 - cy) * 4);
        EXPECT_LT(ty, (1 - cy) * 4 + 4);
      }
  }
}

TEST(RendererMaterialTest, PixelationAlsoWhenRotated) {
  Texture tex(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tex.SetPixel(x, y, {static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 30), 0, 255});
  Material material;
  material.SetFloat("_PixelCountU", 2);
  material.SetFloat("_PixelCountV", 2);
  Frame frame(16, 16, kBlack);
  Renderer(frame).DrawQuad(&tex, {}, QuadFromCenter({8, 8}, {16, 16}, 90), Color::White(), 1, &material);
  // A quarter turn keeps 2x2 cells of 8x8 pixels aligned with the frame.
  for (int cy = 0; cy < 2; ++cy)
    for (int cx = 0; cx < 2; ++cx)
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          ASSERT_EQ(frame.GetPixel(cx * 8 + x, cy * 8 + y), frame.GetPixel(cx * 8, cy * 8));
}

TEST(RendererMaterialTest, AlphaHalvesOpacityAndMaskCutsAHole) {
  Texture tex(4, 4, kRed);
  auto mask = std::make_shared<Texture>(2, 2, Color32{255, 255, 255, 255});
  mask->SetPixel(0, 1, {255, 255, 255, 0});  // upper-left quarter of the picture scratched away
  for (bool rotated : {false, true}) {
    Frame frame(8, 8, kBlue);
    Renderer renderer(frame);
    Material material("AlphaMask");
    material.SetFloat("_Alpha", 0.5f);
    Matrix2D quad = rotated ? QuadFromCenter({4, 4}, {8, 8}, 360) : QuadFromRect({0, 0, 8, 8});
    if (rotated) quad.b = 1e-7f;  // forces the general path with the same coverage
    renderer.DrawQuad(&tex, {}, quad, Color::White(), 1, &material);
    EXPECT_TRUE(PixelNear(frame, 6, 6, {128, 0, 127, 255}, 2)) << rotated;

    frame.Clear(kBlue);
    material.SetFloat("_Alpha", 1);
    material.SetTexture("_MaskTex", mask);
    renderer.DrawQuad(&tex, {}, quad, Color::White(), 1, &material);
    EXPECT_TRUE(PixelNear(frame, 1, 1, kBlue, 0)) << rotated;
    EXPECT_TRUE(PixelNear(frame, 6, 1, kRed, 0)) << rotated;
    EXPECT_TRUE(PixelNear(frame, 1, 6, kRed, 0)) << rotated;
  }
}

TEST(RendererMaterialTest, UnusableParametersAreIgnored) {
  Texture tex(2, 2, kRed);
  Material material;
  material.SetFloat("_PixelCountU", 0);  // no cells: drawn as a plain picture
  material.SetFloat("_PixelCountV", -3);
  material.SetTexture("_MaskTex", nullptr);
  Frame frame(4, 4, kBlack);
  Renderer(frame).DrawSprite(tex, {}, {0, 0, 4, 4}, Color::White(), 1, &material);
  EXPECT_TRUE(PixelNear(frame, 2, 2, kRed, 0));
}

TEST_F(RendererTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
  // 3x3 texture: a distinct corner colour, white elsewhere; borders of one texel.
  Texture tex(3, 3, kWhite);
  tex.SetPixel(0, 2, kRed);    // upper-left
  tex.SetPixel(2, 0, kGreen);  // lower-right
  tex.filter = FilterMode::Point;
  renderer.DrawNineSlice(tex, {}, {1, 1, 1, 1}, {0, 0, 8, 8}, Color::White(), 1, 2);
  EXPECT_TRUE(PixelNear(frame, 0, 0, kRed, 0));
  EXPECT_TRUE(PixelNear(frame, 1, 1, kRed, 0));
  EXPECT_TRUE(PixelNear(frame, 2, 2, kWhite, 0));
  EXPECT_TRUE(PixelNear(frame, 6, 6, kGreen, 0));
  EXPECT_TRUE(PixelNear(frame, 5, 5, kWhite, 0));
}

TEST_F(RendererTest, RoundedRectLeavesCornersOpen) {
  renderer.FillRoundedRect({0, 0, 8, 8}, 4, Color{1, 1, 1, 1});
  EXPECT_TRUE(PixelNear(frame, 0, 0, kBlack, 0));
  EXPECT_TRUE(PixelNear(frame, 4, 4, kWhite, 0));
  EXPECT_TRUE(PixelNear(frame, 4, 0, kWhite, 40));
}

// The soft rounded rectangle behind rounded controls and their shadows, at a few sizes, radii, fades,
// opacities and clips. Every case checks the centre, a corner left open, the fade past the edge and
// that nothing lands outside the clip.
TEST(SoftRoundedRect, CoversTheShapeFadesAtItsEdgeAndKeepsToTheClip) {
  struct Case {
    Rect rect;
    float radius, softness, alpha;
    Rect clip;
  };
  const Case cases[] = {
      {{4, 4, 24, 24}, 6, 1, 1, {0, 0, 32, 32}},    // a small button
      {{2, 6, 28, 12}, 20, 1, 1, {0, 0, 32, 32}},   // a radius past half the height: a pill
      {{8, 8, 16, 16}, 4, 8, 0.5f, {0, 0, 32, 32}},  // a soft, half-transparent shadow
      {{4, 4, 24, 24}, 6, 4, 1, {0, 0, 16, 32}},    // clipped through the middle
      {{-10, -10, 30, 30}, 8, 2, 1, {0, 0, 32, 32}},  // reaching off the frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height
                                      << " r" << c.radius << " soft" << c.softness << " clip w" << c.clip.width);
    Frame frame(32, 32, kBlack);
    Renderer renderer(frame);
    renderer.PushClip(c.clip);
    renderer.FillSoftRoundedRect(c.rect, c.radius, c.softness, Color{1, 1, 1, c.alpha});
    const auto inside_clip = [&](int x, int y) {
      return x >= c.clip.x && x < c.clip.x + c.clip.width && y >= c.clip.y && y < c.clip.y + c.clip.height;
    };
    const int cx = static_cast<int>(c.rect.x + c.rect.width / 2), cy = static_cast<int>(c.rect.y + c.rect.height / 2);
    if (inside_clip(cx, cy)) {
      EXPECT_TRUE(PixelNear(frame, cx, cy, Color32{ToByte(c.alpha), ToByte(c.alpha), ToByte(c.alpha), 255}));
    }
    const int corner_x = static_cast<int>(c.rect.x), corner_y = static_cast<int>(c.rect.y);
    if (c.radius >= 4 && corner_x >= 0 && corner_y >= 0) {
      // Sharp edges leave the corner pixel open; soft ones only dim it well below the middle.
      if (c.softness <= 2) EXPECT_TRUE(PixelNear(frame, corner_x, corner_y, kBlack, 8));
      else EXPECT_LT(frame.GetPixel(corner_x, corner_y).r, ToByte(c.alpha) / 2);
    }
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const Color32 p = frame.GetPixel(x, y);
        if (!inside_clip(x, y)) {
          ASSERT_TRUE(PixelNear(frame, x, y, kBlack, 0));
        }
        // Nothing past the fade's reach, and never brighter than the colour asked for.
        const float reach = std::max(c.softness, 1.0f) / 2 + 0.5f;
        if (x + 0.5f < c.rect.x - reach || x + 0.5f > c.rect.x + c.rect.width + reach || y + 0.5f < c.rect.y - reach ||
            y + 0.5f > c.rect.y + c.rect.height + reach) {
          ASSERT_TRUE(PixelNear(frame, x, y, kBlack, 0));
        }
        ASSERT_LE(p.r, ToByte(c.alpha) + 1);
      }
    if (c.softness > 2) {
      // A soft edge passes through about half coverage on the rect's own edge line.
      const int edge_x = static_cast<int>(c.rect.x + c.rect.width) - 1;
      const int v = frame.GetPixel(edge_x, cy).r, outside = frame.GetPixel(edge_x + 2, cy).r;
      if (inside_clip(edge_x + 2, cy)) {
        EXPECT_GT(v, outside);
        EXPECT_GT(outside, 0);
      }
    }
  }
}

TEST(SoftRoundedRect, ASoftnessOfOneIsTheSmoothRoundedRect) {
  // (Under half a pixel of radius FillRoundedRect turns into the hard-edged FillRect.)
  for (float radius : {3.0f, 7.5f}) {
    Frame smooth(24, 24, kBlack), soft(24, 24, kBlack);
    Renderer(smooth).FillRoundedRect({2, 3, 19, 16}, radius, Color{0.2f, 0.6f, 1, 1});
    Renderer(soft).FillSoftRoundedRect({2, 3, 19, 16}, radius, 1, Color{0.2f, 0.6f, 1, 1});
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) ASSERT_TRUE(PixelNear(soft, x, y, smooth.GetPixel(x, y), 2)) << "radius " << radius;
  }
}

TEST(SoftRoundedRect, DegenerateInputDrawsNothing) {
  Frame frame(8, 8, kBlack);
  Renderer renderer(frame);
  renderer.FillSoftRoundedRect({0, 0, 0, 8}, 2, 1, Color{1, 1, 1, 1});
  renderer.FillSoftRoundedRect({0, 0, 8, 8}, 2, std::nanf(""), Color{1, 1, 1, 1});
  renderer.FillSoftRoundedRect({0, 0, 8, 8}, 2, 4, Color{1, 1, 1, 0});
  renderer.FillSoftRoundedRect({-1e30f, -1e30f, 2e30f, 2e30f}, 1e30f, 1e30f, Color{0, 0, 0, 1});
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_TRUE(PixelNear(frame, x, y, kBlack, 0));
}

TEST_F(RendererTest, ParticlesDrawEachQuad) {
  Particle particles[] = {{{1, 1}, 2, 0, Color{1, 0, 0, 1}}, {{6, 6}, 2, 45, Color{0, 1, 0, 1}}};
  renderer.DrawParticles(particles);
  EXPECT_TRUE(PixelNear(frame, 0, 0, kRed, 0));
  EXPECT_TRUE(PixelNear(frame, 6, 6, kGreen, 0));
  EXPECT_TRUE(PixelNear(frame, 3, 3, kBlack, 0));
}

TEST_F(RendererTest, DegenerateAndHugeQuadsAreSafe) {
  Texture tex(2, 2, kRed);
  renderer.DrawQuad(&tex, {}, Matrix2D{0, 0, 0, 0, 3, 3});  // collapsed: nothing
  renderer.DrawQuad(&tex, {}, Matrix2D{1e30f, 0, 0, 1e30f, -1e29f, -1e29f});
  renderer.DrawQuad(nullptr, {}, QuadFromRect({-100, -100, 101, 101}), Color{0, 1, 0, 1});
  EXPECT_TRUE(PixelNear(frame, 0, 0, kGreen, 0));
  EXPECT_TRUE(PixelNear(frame, 1, 1, kRed, 0));
}

// Plain-colour images are drawn as fills; that must not change a pixel against the tinted white
// texture they were drawn with: at fractional edges, turned, mirrored, and at every kind of alpha.
TEST(Renderer, AFillGivesThePixelsOfTheTintedWhiteTexture) {
  Frame background(97, 83);
  for (int y = 0; y < background.height(); ++y)
    for (int x = 0; x < background.width(); ++x)
      background.SetPixel(x, y, {static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 3),
                                 static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(128 + x)});
  const Matrix2D transforms[] = {
      {40.3f, 0, 0, 30.6f, 10.25f, 7.7f},                              // axis-aligned, fractional edges
      {50, 0, 0, -33.5f, 20.5f, 70.2f},                                // mirrored as the UI's y-up rects are
      Matrix2D::TRS({48, 40}, 30, {45, 25}) * Matrix2D{1, 0, 0, 1, -0.5f, -0.5f},  // turned
      {200, 0, 0, 200, -50, -60},                                      // past every edge of the frame
  };
  const Color colors[] = {{0.9f, 0.2f, 0.4f, 1}, {0.1f, 0.7f, 0.3f, 0.5f}, {1, 1, 1, 0.03f}, {0.2f, 0.3f, 0.8f, 0.998f}};
  for (const Matrix2D& m : transforms)
    for (const Color& c : colors) {
      Frame textured = background, filled = background;
      Renderer(textured).DrawQuad(Texture::White().get(), {0, 0, 4, 4}, m, c, 1, nullptr);
      Renderer(filled).FillQuad(m, c);
      EXPECT_EQ(std::memcmp(textured.data(), filled.data(), sizeof(Color32) * 97 * 83), 0)
          << "transform " << &m - transforms << ", colour " << &c - colors;
    }
}

}  // namespace
}  // namespace engine
