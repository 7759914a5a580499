// Renderer speed: a typical level screen at phone sizes, and raw blending throughput beside pixman doing
// the same compositing, so the ratio can be read from one run.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Frame;
using engine::Rect;
using engine::Renderer;
using engine::Texture;

// A picture with detail in every texel; `alpha` < 0 gives each texel an alpha in 1..254.
std::shared_ptr<Texture> MakePicture(int w, int h, int alpha) {
  // The alpha pattern repeats but stays off both ends: at x = 40, y = 10 it is 1 + 310 % 254 = 57,
  // so a texel is neither fully clear nor fully opaque. The colour bytes wrap at 256, so x = 100
  // gives a red of 300 - 256 = 44.
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto a = static_cast<uint8_t>(alpha < 0 ? 1 + (x * 7 + y * 3) % 254 : alpha);
      t->SetPixel(x, y, {static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y), a});
    }
  return t;
}

// A tile: opaque middle, soft transparent rim (what a rounded button sprite looks like).
std::shared_ptr<Texture> MakeTile(int size) {
  auto t = std::make_shared<Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The distance in texels to the nearest side. It makes the alpha climb 0, 60, 120, 180 over
      // the four outer rings and stay at 255 from the fifth ring inwards.
      int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
      auto a = static_cast<uint8_t>(edge >= 4 ? 255 : edge * 60);
      t->SetPixel(x, y, {240, 200, 90, a});
    }
  return t;
}

struct LevelScreen {
  // The textures are made with the object, outside the timed loop. At full size the background is
  // drawn at twice its own size and the picture texel for pixel; at half size the picture shrinks
  // to half.
  std::shared_ptr<Texture> background = MakePicture(540, 960, 255);
  std::shared_ptr<Texture> picture = MakePicture(960, 960, 255);
  std::shared_ptr<Texture> tile = MakeTile(48);
  std::shared_ptr<Texture> icon = MakePicture(64, 64, -1);

  // Every position and size is given for a 1080x1920 screen and multiplied by s, so both widths
  // draw the same layout. The order is back to front: later calls blend over earlier ones.
  void Draw(Renderer& r, float s) {
    r.DrawSprite(*background, {}, {0, 0, 1080 * s, 1920 * s});
    r.FillRect({0, 0, 1080 * s, 140 * s}, Color{0, 0, 0, 0.35f});
    r.DrawSprite(*icon, {}, {30 * s, 30 * s, 80 * s, 80 * s});
    r.DrawSprite(*icon, {}, {970 * s, 30 * s, 80 * s, 80 * s});
    r.DrawSprite(*picture, {}, {60 * s, 180 * s, 960 * s, 960 * s});
    engine::TextStyle title;
    title.size = 56 * s;
    title.color = Color::White();
    title.alignment = engine::TextAlignment::MiddleCenter;
    r.DrawText("Level 27", {200 * s, 20 * s, 680 * s, 100 * s}, title);
    engine::TextStyle coins = title;
    coins.size = 44 * s;
    coins.alignment = engine::TextAlignment::MiddleRight;
    r.DrawText("1250", {700 * s, 20 * s, 250 * s, 100 * s}, coins);
    // 12 answer fields over two rows.
    engine::Borders borders{12, 12, 12, 12};
    for (int i = 0; i < 12; ++i) {
      // Six fields a row: i = 7 is column 1 of row 1, so at s = 1 it starts at x = 30 + 172 = 202,
      // y = 1180 + 130 = 1310. The last column ends at 1050, inside the screen.
      Rect field{(30 + (i % 6) * 172) * s, (1180 + (i / 6) * 130) * s, 160 * s, 118 * s};
      r.DrawNineSlice(*tile, {}, borders, field, Color{0.3f, 0.3f, 0.5f, 0.8f}, 1, 2 * s);
    }
    // 14 letter tiles with their letters.
    engine::TextStyle letter;
    letter.size = 64 * s;
    letter.color = Color{0.1f, 0.1f, 0.2f, 1};
    letter.alignment = engine::TextAlignment::MiddleCenter;
    letter.bold = true;
    const char* letters[] = {"A", "Ñ", "E", "Ж", "R", "T", "O", "S", "L", "M", "É", "K", "U", "P"};
    for (int i = 0; i < 14; ++i) {
      // Seven cells a row: i = 8 starts at x = 178, y = 1610 when s = 1. The letter is centred in
      // the same rectangle as its tile.
      Rect cell{(30 + (i % 7) * 148) * s, (1460 + (i / 7) * 150) * s, 136 * s, 136 * s};
      r.DrawNineSlice(*tile, {}, borders, cell, Color::White(), 1, 2 * s);
      r.DrawText(letters[i], cell, letter);
    }
    // The rest of the dozen texts: hint buttons and a clue line.
    engine::TextStyle small;
    small.size = 34 * s;
    small.color = Color::White();
    small.alignment = engine::TextAlignment::MiddleCenter;
    small.best_fit = true;
    small.min_size = 14 * s;
    small.max_size = 34 * s;
    const char* labels[] = {"Hint", "Solve", "Remove", "Shop", "Menu", "Share", "Pixel", "Next", "Coins"};
    for (int i = 0; i < 9; ++i) {
      Rect button{(20 + (i % 9) * 118) * s, 1780 * s, 110 * s, 110 * s};
      r.FillRoundedRect(button, 24 * s, Color{0.2f, 0.6f, 0.3f, 1});
      r.DrawText(labels[i], button, small);
    }
    // The clue fills the 40-unit gap between the picture's lower edge (180 + 960 = 1140) and the
    // first row of fields at 1180.
    r.DrawText("Guess what the picture shows", {60 * s, 1140 * s, 960 * s, 40 * s}, small);
  }
};

void BM_LevelFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const float scale = static_cast<float>(width) / 1080.0f;
  // Multiplying before dividing keeps the height exact in integers: 540 gives 960 and 1080 gives
  // 1920, with scales of 0.5 and 1.
  Frame frame(width, width * 16 / 9);
  Renderer renderer(frame);
  LevelScreen screen;
  screen.Draw(renderer, scale);  // warms the glyph cache
  for (auto _ : state) {
    // No clearing is needed between frames, because the opaque background covers the whole frame
    // and wipes out the last drawing.
    screen.Draw(renderer, scale);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(width) + "x" + std::to_string(frame.height()));
}
BENCHMARK(BM_LevelFrame)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

constexpr int kSprite = 1024;

// Straight-alpha texture -> premultiplied BGRA words, the form pixman composites.
std::vector<uint32_t> ToPixman(const Texture& t) {
  std::vector<uint32_t> out(static_cast<size_t>(t.width()) * t.height());
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      // The rows are taken in reverse: output row 0 comes from texture row height - 1.
      Color32 c = t.GetPixel(x, t.height() - 1 - y);
      // Adding 127 before the division rounds to the nearest value: 200 at alpha 128 becomes 25727
      // / 255 = 100. A colour can't exceed its alpha, as premultiplied pixels require, and at
      // alpha 255 it stays unchanged.
      auto pm = [&](uint8_t v) { return static_cast<uint32_t>((v * c.a + 127) / 255); };
      out[static_cast<size_t>(y) * t.width() + x] = (uint32_t{c.a} << 24) | (pm(c.r) << 16) | (pm(c.g) << 8) | pm(c.b);
    }
  return out;
}

// The sprite is drawn unscaled at whole-pixel coordinates with point filtering, so each pixel
// needs one texel and the work matches the pixman run. The offsets 28 and 448 centre 1024 in 1080
// and 1920.
void RendererBlend(benchmark::State& state, int alpha) {
  auto sprite = MakePicture(kSprite, kSprite, alpha);
  sprite->filter = engine::FilterMode::Point;
  Frame frame(1080, 1920, {20, 40, 60, 255});
  Renderer renderer(frame);
  for (auto _ : state) {
    renderer.DrawSprite(*sprite, {}, {28, 448, kSprite, kSprite});
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

// The conversion to premultiplied words happens before the timed loop, so pixman is measured on
// compositing alone.
void PixmanBlend(benchmark::State& state, int alpha) {
  auto sprite = MakePicture(kSprite, kSprite, alpha);
  std::vector<uint32_t> src = ToPixman(*sprite);
  std::vector<uint32_t> dst(1080 * 1920, 0xFF3C2814u);
  // The last argument is the row stride in bytes, 1024 * 4 = 4096. Pixman works directly in the
  // vectors' memory, so src and dst must outlive the images and keep their size; the unref calls
  // below don't free that memory.
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite, src.data(), kSprite * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1080, 1920, dst.data(), 1080 * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 28, 448, kSprite, kSprite);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
  state.SetItemsProcessed(state.iterations() * kSprite * kSprite);
}

// Alpha -1 asks for partly transparent texels, each of which needs a real blend. Alpha 255 makes
// the sprite opaque, so that blending it amounts to a copy.
void BM_BlendAlpha_Renderer(benchmark::State& state) { RendererBlend(state, -1); }
void BM_BlendAlpha_Pixman(benchmark::State& state) { PixmanBlend(state, -1); }
void BM_Copy_Renderer(benchmark::State& state) { RendererBlend(state, 255); }
void BM_Copy_Pixman(benchmark::State& state) { PixmanBlend(state, 255); }
BENCHMARK(BM_BlendAlpha_Renderer);
BENCHMARK(BM_BlendAlpha_Pixman);
BENCHMARK(BM_Copy_Renderer);
BENCHMARK(BM_Copy_Pixman);

// Paths without a pixman twin here: scaled bilinear, rotation, text.
void BM_ScaledBilinear(benchmark::State& state) {
  auto sprite = MakePicture(512, 512, 255);
  Frame frame(1080, 1920);
  Renderer renderer(frame);
  for (auto _ : state) {
    renderer.DrawSprite(*sprite, {}, {60, 180, 960, 960});
    benchmark::ClobberMemory();
  }
  // Counts the pixels written, 960 * 960, not the 512 * 512 texels read, so the rate can be set
  // beside the unscaled rows.
  state.SetItemsProcessed(state.iterations() * 960 * 960);
}
BENCHMARK(BM_ScaledBilinear);

void BM_Rotated(benchmark::State& state) {
  auto sprite = MakePicture(512, 512, -1);
  Frame frame(1080, 1920);
  Renderer renderer(frame);
  for (auto _ : state) {
    // Half the square's diagonal is about 495, less than the 540 from the centre to the nearest
    // frame edge. The square is therefore not clipped at any angle, and 700 * 700 remains a fair
    // count of the pixels drawn.
    renderer.DrawQuad(sprite.get(), {}, engine::QuadFromCenter({540, 960}, {700, 700}, 30));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 700 * 700);
}
BENCHMARK(BM_Rotated);

void BM_Text(benchmark::State& state) {
  Frame frame(1080, 1920);
  Renderer renderer(frame);
  engine::TextStyle style;
  style.size = 40;
  style.best_fit = true;
  style.min_size = 12;
  style.max_size = 48;
  const char* text = "Señor Жёлтый, a paragraph long enough to wrap over a few lines of the panel";
  // The returned value is kept alive so that the call can't be dropped. The string mixes accented
  // Latin with Cyrillic and is laid out in a box 1000 wide.
  for (auto _ : state) benchmark::DoNotOptimize(renderer.DrawText(text, {40, 40, 1000, 300}, style));
}
BENCHMARK(BM_Text);

}  // namespace

BENCHMARK_MAIN();
