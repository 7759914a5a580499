// Where a pointer goes on layouts the bundled scenes do not have: a control against the top or bottom
// edge, a screen too small for the asked side, one too small for any side, and rows of tiles and
// fields that leave the explanation no room next to the arrow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tutorial/education_parameters.h"

namespace {

constexpr float kUnit = 192;                   // a tenth of a 1920-pixel screen
const engine::Vector2 kScreen{1080, 1920};
const engine::Vector2 kArrowHalf{48, 60};
const engine::Vector2 kTextHalf{340, 88};

WorldBox Box(float cx, float cy, float hw, float hh) { return {cx - hw, cy - hh, cx + hw, cy + hh}; }

bool Inside(engine::Vector2 c, engine::Vector2 half, engine::Vector2 screen) {
  return c.x - half.x >= 0 && c.x + half.x <= screen.x && c.y - half.y >= 0 && c.y + half.y <= screen.y;
}

TEST(PointerPlacement, TheAskedSideIsKeptWhenItFitsAndLeftWhenItDoesNot) {
  struct Case {
    const char* what;
    Direction asked;
    float targetY;
    bool arrowAbove;
  };
  const Case cases[] = {
      {"room above, pointing down", Direction::down, 900, true},
      {"room below, pointing up", Direction::up, 900, false},
      {"against the top, asked down", Direction::down, 1860, false},
      {"against the bottom, asked up", Direction::up, 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EducationParameters params(0.7f, 1.0f, c.asked, TextShift::center);
    const WorldBox target = Box(540, c.targetY, 80, 50);
    const PointerPlacement p = PlacePointer(params, {540, c.targetY}, target, kArrowHalf, kTextHalf, kScreen, kUnit);
    EXPECT_EQ(p.arrow.y > c.targetY, c.arrowAbove);
    EXPECT_EQ(p.arrowRotation, c.arrowAbove ? 180.0f : 0.0f);  // above it points down
    EXPECT_EQ(p.text.y > p.arrow.y, c.arrowAbove);             // the explanation beyond the arrow
    EXPECT_TRUE(Inside(p.text, kTextHalf, kScreen));
    EXPECT_GE(std::abs(p.arrow.y - c.targetY), 50 + kArrowHalf.y);  // clear of the target
  }
}

TEST(PointerPlacement, ASideShiftedExplanationStaysOnTheScreen) {
  const EducationParameters params(0.7f, 1.0f, Direction::down, TextShift::right);
  const PointerPlacement p = PlacePointer(params, {1000, 600}, Box(1000, 600, 60, 60), kArrowHalf, kTextHalf,
                                          kScreen, kUnit);
  EXPECT_TRUE(Inside(p.text, kTextHalf, kScreen)) << p.text.x;
  EXPECT_EQ(p.arrow.x, 1000);
}

float Overlap(const WorldBox& a, const WorldBox& b) {
  const float w = std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX);
  const float h = std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY);
  return w > 0 && h > 0 ? w * h : 0;
}

// A picture with a short answer row under it and a tray of tiles under that (y up): the gaps between
// them are lower than the explanation, so it goes past the tray, beside the short row, or, where a
// button sits past the tray, beside the row rather than on the button.
TEST(PointerPlacement, TheExplanationNeverLiesOnTheTilesOrTheAnswerRow) {
  const WorldBox picture = Box(540, 1350, 380, 380);
  const WorldBox answerRow = Box(540, 870, 130, 55);
  struct Case {
    const char* what;
    float trayTop;           // the tray runs down from here, 310 high
    bool buttonUnderTray;    // a wide button from the bottom edge up to just under the tray
    bool beside;             // only beside the answer row is free
  };
  for (const Case& c : {Case{"room past the tray", 780, false, false}, Case{"a button past the tray", 700, true, true},
                        Case{"the tray close under the row", 800, false, false}}) {
    SCOPED_TRACE(c.what);
    std::vector<WorldBox> keepClear = {answerRow};
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < 7; ++i)
        keepClear.push_back({200.0f + i * 100, c.trayTop - 155 * (row + 1), 292.0f + i * 100, c.trayTop - 155 * row - 5});
    std::vector<WorldBox> obstacles;
    if (c.buttonUnderTray) obstacles.push_back({20, 0, 1060, c.trayTop - 320});
    SCOPED_TRACE(c.beside ? "beside the row" : "anywhere");
    const EducationParameters params(0.7f, 1.0f, Direction::up, TextShift::center);
    const PointerPlacement p =
        PlacePointer(params, {540, 1350}, picture, kArrowHalf, kTextHalf, kScreen, kUnit, obstacles, keepClear);
    const WorldBox text = Box(p.text.x, p.text.y, p.textWidth / 2, kTextHalf.y);
    const WorldBox arrow = Box(p.arrow.x, p.arrow.y, kArrowHalf.x, kArrowHalf.y);
    for (const WorldBox& k : keepClear) {
      EXPECT_EQ(Overlap(text, k), 0) << p.text.x << "," << p.text.y << " width " << p.textWidth;
      EXPECT_EQ(Overlap(arrow, k), 0) << p.arrow.x << "," << p.arrow.y;
    }
    EXPECT_EQ(Overlap(text, picture), 0);
    EXPECT_EQ(Overlap(arrow, picture), 0);
    for (const WorldBox& o : obstacles) EXPECT_EQ(Overlap(text, o), 0) << p.text.x << "," << p.text.y;
    EXPECT_TRUE(Inside(p.text, {p.textWidth / 2, kTextHalf.y}, kScreen));
    if (c.beside) {
      EXPECT_LT(p.textWidth, 2 * kTextHalf.x);
    }
  }
}

TEST(PointerPlacement, WhereNothingFitsThePairIsStillPulledOntoTheScreen) {
  const engine::Vector2 small{700, 400};
  const EducationParameters params(0.7f, 1.0f, Direction::down, TextShift::center);
  const PointerPlacement p =
      PlacePointer(params, {350, 200}, Box(350, 200, 300, 150), kArrowHalf, kTextHalf, small, 40);
  EXPECT_GE(p.text.y - kTextHalf.y, 0);
  EXPECT_LE(p.text.y + kTextHalf.y, small.y);
  EXPECT_GE(p.arrow.y - kArrowHalf.y, 0);
  EXPECT_LE(p.arrow.y + kArrowHalf.y, small.y);
}

}  // namespace
