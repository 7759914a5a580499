#include <gtest/gtest.h>

#include "engine/image/material.h"
#include "engine/image/sprite.h"
#include "engine/render/font.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "ui_world.h"

namespace engine::testing {
namespace {

constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

class RenderTest : public UiWorld {};

// Pixels of `frame` inside `area` that are not background.
struct Ink {
  int count = 0;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Ink InkIn(const Frame& frame, Rect area, Color32 background = kBlack) {
  Ink ink;
  for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
    for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x)
      if (!(frame.GetPixel(x, y) == background)) {
        ++ink.count;
        ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
        ink.x1 = std::max(ink.x1, x), ink.y1 = std::max(ink.y1, y);
      }
  return ink;
}

TEST_F(RenderTest, ARedImageInTheMiddleIsRedThereAndNowhereElse) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("Red", canvas, {200, 100}, {}, Color(1, 0, 0, 1));  // 100 x 50 px at the centre
  Frames();
  const Frame& f = UiSystem::frame();
  ASSERT_EQ(f.width(), 540);
  ASSERT_EQ(f.height(), 960);
  EXPECT_EQ(f.GetPixel(270, 480), kRed);
  EXPECT_EQ(f.GetPixel(221, 456), kRed);
  EXPECT_EQ(f.GetPixel(318, 504), kRed);
  EXPECT_EQ(f.GetPixel(219, 480), kBlack);
  EXPECT_EQ(f.GetPixel(270, 453), kBlack);
  EXPECT_EQ(InkIn(f, {0, 0, 540, 960}).count, 100 * 50);
}

TEST_F(RenderTest, SpritesKeepTheirOrientationAndTakeTintAspectAndFill) {
  // Lower row red | green, upper row blue | white (texture rows run bottom first).
  auto texture = std::make_shared<Texture>(2, 2);
  texture->filter = FilterMode::Point;
  texture->SetPixel(0, 0, kRed);
  texture->SetPixel(1, 0, kGreen);
  texture->SetPixel(0, 1, kBlue);
  texture->SetPixel(1, 1, kWhite);
  GameObject* canvas = MakeCanvas("Canvas");
  Image* image = MakeImage("Picture", canvas, {400, 400});  // 200 x 200 px, x 170..370, y 380..580
  image->sprite = Sprite::Create(texture);
  const Frame& plain = Rendered();
  EXPECT_EQ(plain.GetPixel(200, 550), kRed) << "lower left";
  EXPECT_EQ(plain.GetPixel(340, 550), kGreen) << "lower right";
  EXPECT_EQ(plain.GetPixel(200, 400), kBlue) << "upper left";
  EXPECT_EQ(plain.GetPixel(340, 400), kWhite) << "upper right";

  image->color = Color(0.5f, 1, 1, 1);
  EXPECT_TRUE(Near(Rendered().GetPixel(340, 400), {128, 255, 255, 255}, 2)) << "tint multiplies";

  image->color = Color::White();
  image->sprite = Sprite::Create(texture, {0, 0, 2, 1});  // the lower row only: 2:1
  image->preserveAspect = true;
  const Frame& fitted = Rendered();
  EXPECT_EQ(fitted.GetPixel(200, 480), kRed);
  EXPECT_EQ(fitted.GetPixel(270, 420), kBlack) << "aspect kept: a 200 x 100 band in the middle";
  EXPECT_EQ(fitted.GetPixel(270, 540), kBlack);

  image->preserveAspect = false;
  image->type = Image::Type::Filled;
  image->fillAmount = 0.25f;
  const Frame& filled = Rendered();
  EXPECT_EQ(filled.GetPixel(200, 480), kRed);
  EXPECT_EQ(filled.GetPixel(230, 480), kBlack) << "a quarter from the left is shown";
}

TEST_F(RenderTest, CanvasGroupAlphaFadesTheSubtree) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* panel = MakeRect("Panel", canvas, {600, 600});
  MakeImage("White", &panel->gameObject(), {400, 400});
  auto* outer = panel->gameObject().AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  EXPECT_TRUE(Near(Rendered().GetPixel(270, 480), {128, 128, 128, 255}, 2));
  canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
  EXPECT_TRUE(Near(Rendered().GetPixel(270, 480), {64, 64, 64, 255}, 2)) << "groups multiply";
  outer->alpha = 0;
  EXPECT_EQ(Rendered().GetPixel(270, 480), kBlack);
}

TEST_F(RenderTest, CanvasesDrawBySortingOrderAndSiblingsInOrder) {
  GameObject* popup = MakeCanvas("Popup", 5);
  MakeImage("Red", popup, {400, 400}, {}, Color(1, 0, 0, 1));
  GameObject* menu = MakeCanvas("Menu", 0);
  MakeImage("Green", menu, {800, 800}, {}, Color(0, 1, 0, 1));
  MakeImage("Blue", menu, {200, 200}, {300, 0}, Color(0, 0, 1, 1));  // later sibling, over green
  const Frame& f = Rendered();
  EXPECT_EQ(f.GetPixel(270, 480), kRed) << "the higher canvas is on top though created first";
  EXPECT_EQ(f.GetPixel(270 + 150, 480), kBlue);
  EXPECT_EQ(f.GetPixel(270, 480 + 150), kGreen);

  // A nested canvas that overrides sorting draws as its own layer.
  GameObject* badge = &MakeRect("Badge", menu, {100, 100})->gameObject();
  auto* nested = badge->AddComponent<Canvas>();
  nested->overrideSorting = true;
  nested->sortingOrder = 9;
  MakeImage("White", badge, {100, 100});
  EXPECT_EQ(Rendered().GetPixel(270, 480), kWhite);
}

TEST_F(RenderTest, MasksClipTheirChildren) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* view = MakeRect("View", canvas, {400, 400});  // x 170..370, y 380..580
  view->gameObject().AddComponent<RectMask2D>();
  MakeImage("Big", &view->gameObject(), {1000, 1000}, {}, Color(1, 0, 0, 1));
  const Frame& f = Rendered();
  EXPECT_EQ(InkIn(f, {0, 0, 540, 960}).count, 200 * 200);
  EXPECT_EQ(f.GetPixel(171, 381), kRed);
  EXPECT_EQ(f.GetPixel(169, 480), kBlack);

  // A Mask with showMaskGraphic off clips without drawing its own picture.
  view->gameObject().AddComponent<Image>()->color = Color(0, 0, 1, 1);
  auto* mask = view->gameObject().AddComponent<Mask>();
  mask->showMaskGraphic = false;
  view->gameObject().GetComponent<RectMask2D>()->SetEnabled(false);
  EXPECT_EQ(InkIn(Rendered(), {0, 0, 540, 960}).count, 200 * 200);
  mask->showMaskGraphic = true;
  Rendered();
  EXPECT_EQ(UiSystem::frame().GetPixel(271, 481), kRed) << "the child draws over the mask's own picture";
}

class TextRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ASSERT_TRUE(Font::Default()) << "bundled font missing";
    canvas = MakeCanvas("Canvas");
  }
  Text* MakeText(const std::string& words, Vector2 size, TextAnchor alignment) {
    auto* text = MakeRect("Label", canvas, size)->gameObject().AddComponent<Text>();
    text->text = words;
    text->alignment = alignment;
    text->color = Color::White();
    return text;
  }
  GameObject* canvas = nullptr;
};

TEST_F(TextRenderTest, AlignmentPutsTheTextInTheNamedCorner) {
  const Rect box{70, 380, 400, 200};  // an 800 x 400 unit label in the middle
  struct Case {
    TextAnchor alignment;
    bool left, top;  // which half of the box the ink's centre lies in
  } cases[] = {{TextAnchor::UpperLeft, true, true}, {TextAnchor::LowerRight, false, false},
               {TextAnchor::MiddleLeft, true, true}, {TextAnchor::UpperRight, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    Engine::Reset();
    canvas = MakeCanvas("Canvas");
    Text* text = MakeText("Ab", {800, 400}, c.alignment);
    text->fontSize = 60;
    Ink ink = InkIn(Rendered(), {0, 0, 540, 960});
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.x0, box.x);
    EXPECT_LE(ink.x1, box.x + box.width);
    EXPECT_GE(ink.y0, box.y);
    EXPECT_LE(ink.y1, box.y + box.height);
    float cx = (ink.x0 + ink.x1) / 2.0f;
    EXPECT_EQ(cx < box.center().x, c.left);
    if (c.alignment != TextAnchor::MiddleLeft) EXPECT_EQ((ink.y0 + ink.y1) / 2.0f < box.center().y, c.top);
    else EXPECT_NEAR((ink.y0 + ink.y1) / 2.0f, box.center().y, 10);
  }
}

TEST_F(TextRenderTest, BestFitGrowsShortTextsAndShrinksLongOnesIntoTheRect) {
  Text* text = MakeText("OK", {600, 200}, TextAnchor::MiddleCenter);  // 300 x 100 px
  text->fontSize = 20;
  int plain = InkIn(Rendered(), {0, 0, 540, 960}).y1 - InkIn(Rendered(), {0, 0, 540, 960}).y0;
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 10;
  text->resizeTextMaxSize = 150;
  Ink grown = InkIn(Rendered(), {0, 0, 540, 960});
  EXPECT_GT(grown.y1 - grown.y0, 3 * plain) << "grows to the largest size that fits";
  EXPECT_GE(grown.y0, 430);
  EXPECT_LE(grown.y1, 530);

  text->text = "A much longer label that has to wrap over several lines to fit at all";
  Ink shrunk = InkIn(Rendered(), {0, 0, 540, 960});
  EXPECT_GT(shrunk.count, 0);
  EXPECT_GE(shrunk.x0, 120);
  EXPECT_LE(shrunk.x1, 420);
  EXPECT_GE(shrunk.y0, 430);
  EXPECT_LE(shrunk.y1, 530);
}

// A full-screen opaque background stands in for the clear; anything less must still be cleared, or
// an older frame's pixels would show through: a gap at an edge, a translucent or a clipped background.
TEST_F(RenderTest, OnlyAnOpaqueFullScreenBackgroundReplacesTheClear) {
  UiSystem::backgroundColor = Color{1, 0, 0, 1};
  GameObject* canvas = MakeCanvas("Canvas");
  Image* background = MakeImage("Background", canvas, {1080, 1920}, {}, Color{0, 0, 1, 1});
  auto* rt = background->gameObject().GetComponent<RectTransform>();
  EXPECT_EQ(Rendered().GetPixel(0, 0), (Color32{0, 0, 255, 255}));
  background->color = Color{0, 1, 0, 1};
  EXPECT_EQ(Rendered().GetPixel(0, 0), (Color32{0, 255, 0, 255}));

  rt->anchoredPosition = {4, 0};  // two pixels uncovered on the left
  EXPECT_EQ(Rendered().GetPixel(0, 0), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(Rendered().GetPixel(539, 500), (Color32{0, 255, 0, 255}));

  rt->anchoredPosition = {};
  background->color = Color{0, 0, 1, 0.5f};
  EXPECT_EQ(Rendered().GetPixel(0, 0), (Color32{127, 0, 128, 255}));  // half blue over the red clear
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

constexpr Color32 kGrey{128, 128, 128, 255};

// A control drawn with rounded corners and a hard shadow below, at a few sizes (one canvas unit is
// half a pixel here): its corners show what lies under it, its middle its colour, and the strip just
// under it the shadow.
TEST_F(RenderTest, RoundedControlsLeaveTheirCornersOpenAndCastTheirShadowBelow) {
  for (Vector2 size : {Vector2{120, 80}, Vector2{400, 160}, Vector2{700, 700}}) {
    SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
    GameObject* canvas = MakeCanvas("Canvas");
    Image* image = MakeImage("Box", canvas, size, {}, Color(1, 0, 0, 1));
    image->cornerRadius = 24;
    image->shadowColor = Color(0.5f, 0.5f, 0.5f, 1);
    image->shadowOffset = {0, -16};  // 8 px down
    const Frame& f = Rendered();
    const int left = 270 - static_cast<int>(size.x / 4), top = 480 - static_cast<int>(size.y / 4);
    const int bottom = 480 + static_cast<int>(size.y / 4);
    EXPECT_EQ(f.GetPixel(270, 480), kRed);
    EXPECT_EQ(f.GetPixel(left, top), kBlack);           // the face's corner, and no shadow above it
    EXPECT_EQ(f.GetPixel(left + 12, top), kRed);        // past the curve
    EXPECT_EQ(f.GetPixel(270, bottom + 4), kGrey);      // under the face
    EXPECT_EQ(f.GetPixel(270, bottom + 9), kBlack);     // and no further
    GameObject::Destroy(canvas);
    Frames();
  }
}

// A picture with see-through parts gets its backing colour behind them, through the picture's own
// mask: where the mask hides the picture, the backing is hidden too.
TEST_F(RenderTest, ABackingFillsTheTransparentPartsOfAPictureThroughItsMask) {
  auto texture = std::make_shared<Texture>(2, 1);
  texture->filter = FilterMode::Point;
  texture->SetPixel(0, 0, kRed);
  texture->SetPixel(1, 0, {0, 0, 0, 0});
  auto mask = std::make_shared<Texture>(1, 2);  // lower half shown, upper half hidden
  mask->SetPixel(0, 0, {255, 255, 255, 255});
  mask->SetPixel(0, 1, {255, 255, 255, 0});
  GameObject* canvas = MakeCanvas("Canvas");
  Image* picture = MakeImage("Picture", canvas, {400, 400});
  picture->sprite = Sprite::Create(texture);
  picture->material = Material::Create("AlphaMask");
  picture->material->SetTexture("_MaskTex", mask);
  picture->backingColor = Color(0, 0, 1, 1);
  const Frame& f = Rendered();
  EXPECT_EQ(f.GetPixel(220, 530), kRed);    // lower left: the picture
  EXPECT_EQ(f.GetPixel(320, 530), kBlue);   // lower right: transparent, the backing shows
  EXPECT_EQ(f.GetPixel(220, 430), kBlack);  // upper half: masked, neither
  EXPECT_EQ(f.GetPixel(320, 430), kBlack);
}

// While held, a button with a press scale draws smaller together with its children; the tap area
// stays whole, so a finger released near the edge still clicks.
TEST_F(RenderTest, AHeldButtonDrawsSmallerAndStillClicksAtItsEdge) {
  GameObject* canvas = MakeCanvas("Canvas");
  Button* button = MakeButton("Play", canvas, {400, 200});  // 200 x 100 px at the centre
  button->pressedScale = 0.9f;
  button->colors.pressedColor = Color::White();
  MakeImage("Label", &button->gameObject(), {200, 100}, {}, Color(0, 0, 1, 1));
  Frames();
  EXPECT_EQ(InkIn(Rendered(), {0, 0, 540, 960}).count, 200 * 100);

  const Vector2 edge{172, 480};  // 2 px inside the left edge
  Input::PushPointerDown(0, edge.x, edge.y);
  Frames();
  const Ink held = InkIn(Rendered(), {0, 0, 540, 960});
  EXPECT_EQ(held.x1 - held.x0 + 1, 180);
  EXPECT_EQ(held.y1 - held.y0 + 1, 90);
  EXPECT_EQ(InkIn(Rendered(), {225, 455, 90, 50}, kWhite).count, 90 * 45);  // the label shrank with it
  EXPECT_EQ(Rendered().GetPixel(static_cast<int>(edge.x), 480), kBlack);
  Input::PushPointerUp(0, edge.x, edge.y);
  Frames();
  EXPECT_EQ(clicks["Play"], 1);
  EXPECT_EQ(InkIn(Rendered(), {0, 0, 540, 960}).count, 200 * 100);
}

}  // namespace
}  // namespace engine::testing
