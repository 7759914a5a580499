// Where a pointer goes on layouts the bundled scenes do not have: a control against the top or bottom
// edge, a screen too small for the asked side, and one too small for any side.
#include <gtest/gtest.h>

#include <cmath>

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
