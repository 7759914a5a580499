/*
 * Checks where anchors, pivots and the grid, row and column layout groups put rects, by comparing
 * worked-out numbers with the rects that UI automation reports. Positions are set in canvas units
 * with y up, while screen rects are pixels with y down; on the 540 x 960 screen two units make one
 * pixel. Children of layout groups are read after a frame has run, because the group places them
 * during layout. The table-driven group tests reset the engine for each case, so pointers from one
 * case must not be used in the next.
 */
#include <gtest/gtest.h>

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/horizontal_or_vertical_layout_group.h"
#include "engine/ui/layout_element.h"
#include "ui_world.h"

namespace engine::testing {
namespace {

class LayoutTest : public UiWorld {
 protected:
  // `child`'s rect relative to `parent`'s upper-left corner, in canvas units (x right, y down).
  static Rect InParent(const GameObject& child, const GameObject& parent) {
    Rect c = UiAutomation::ScreenRect(child), p = UiAutomation::ScreenRect(parent);
    // Doubling turns pixels into units, which holds only at 540 x 960. A child at pixel x 20 in a
    // parent at pixel x 10 gives 20 units.
    return {(c.x - p.x) * 2, (c.y - p.y) * 2, c.width * 2, c.height * 2};
  }
};

struct AnchorCase {
  const char* name;
  // Anchors and pivot are fractions from the lower-left corner, so {0, 1} is the upper left. Where
  // the two anchors differ, sizeDelta is added to the span between them instead of being the size
  // itself.
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect screen;  // pixels on the 540 x 960 screen (half the canvas units)
};

TEST_F(LayoutTest, AnchorsAndPivotPlaceTheRect) {
  // The bottom-right case, traced: the pivot {1, 0} sits 10 units in from the right and 10 up, so
  // the right edge is (1080 - 10) / 2 = 535 px and the bottom 960 - 5 = 955 px. A size of 100 x 50
  // px then puts the upper-left corner at 435, 905. In the stretched case -40 takes 20 units, or
  // 10 px, off every side.
  const AnchorCase cases[] = {
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {10, 15, 50, 25}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {10, 10, 520, 940}},
      {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {200, 100}, {435, 905, 100, 50}},
      {"pivot at lower-left, centred anchors", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {270, 430, 50, 50}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -100}, {0, 200}, {0, 50, 540, 100}},
  };
  GameObject* canvas = MakeCanvas("Canvas");
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = MakeRect(c.name, canvas, c.sizeDelta);
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    // No frame runs between setting the fields and reading the rect, so the rect has to follow the
    // fields at once. Rects of earlier cases stay on the canvas, which does no harm because
    // anchors depend on the parent and not on siblings.
    ExpectRect(UiAutomation::ScreenRect(rt->gameObject()), c.screen);
  }
}

TEST_F(LayoutTest, ChildRectFollowsItsParentAndTheScreenSize) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* panel = MakeRect("Panel", canvas, {-80, 400});
  panel->anchorMin = {0, 0.5f};
  panel->anchorMax = {1, 0.5f};
  RectTransform* badge = MakeRect("Badge", &panel->gameObject(), {100, 100});
  badge->anchorMin = badge->anchorMax = badge->pivot = {0.5f, 1};
  Frames();
  // The panel is 1080 - 80 = 1000 units wide and 400 high, so it spans y 380 to 580 px. The badge
  // hangs from the middle of its top edge, 50 px wide, from x 270 - 25 = 245.
  ExpectRect(UiAutomation::ScreenRect(badge->gameObject()), {245, 380, 50, 50});

  // A wider phone: the scaler matches half width, half height, so the canvas is no longer 1080 wide.
  Screen::SetSize(1080, 1920);
  Frames();
  // One unit is now one pixel, so the same badge is 100 px wide and starts at 540 - 50 = 490. The
  // panel's top is 960 - 200 = 760.
  ExpectRect(UiAutomation::ScreenRect(badge->gameObject()), {490, 760, 100, 100});
  ExpectRect(UiAutomation::ScreenRect(panel->gameObject()), {40, 760, 1000, 400});
}

TEST_F(LayoutTest, MovingTheTransformOfAFreshCopyPutsItWhereItWasMoved) {
  // Game code copies a template whose rect sits off centre and then moves the copy by its transform.
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* tile = MakeRect("Tile", canvas, {100, 100}, {300, 200});
  Frames();
  tile->transform().SetPosition({270, 480, 0});  // the screen centre in world pixels
  Frames();
  // The frame has to turn the moved transform back into an anchored position. If layout kept the
  // old {300, 200}, the tile would jump back to where it started.
  EXPECT_EQ(tile->anchoredPosition, Vector2(0, 0));
  ExpectRect(UiAutomation::ScreenRect(tile->gameObject()), {245, 455, 50, 50});
}

// Two children are enough to tell the arrangements apart: child 0 shows the start corner and the
// alignment, child 4 the step between cells and where the line wraps.
struct GridCase {
  const char* name;
  GridLayoutGroup::Corner corner;
  TextAnchor alignment;
  GridLayoutGroup::Axis axis;
  Vector2 first, last;  // upper-left corners of child 0 and child 4, units from the grid's upper-left
};

TEST_F(LayoutTest, GridPlacesCellsFromTheStartCorner) {
  // Cells are 100 units with gaps of 10, so the step is 110, and five cells fill a 3 x 2 block of
  // 320 x 210. From the upper left, child 4 is in column 1, row 1: 20 + 110 = 130 and 10 + 110 =
  // 120. From the lower right, child 0 takes column 2, row 1: 20 + 220 = 240 and 120. Centring
  // adds half the free space to the padding: 20 + (1000 - 20 - 320) / 2 = 350.
  const GridCase cases[] = {
      {"rows from upper-left", GridLayoutGroup::Corner::UpperLeft, TextAnchor::UpperLeft,
       GridLayoutGroup::Axis::Horizontal, {20, 10}, {130, 120}},
      {"rows from lower-right", GridLayoutGroup::Corner::LowerRight, TextAnchor::UpperLeft,
       GridLayoutGroup::Axis::Horizontal, {240, 120}, {130, 10}},
      {"centred block", GridLayoutGroup::Corner::UpperLeft, TextAnchor::MiddleCenter,
       GridLayoutGroup::Axis::Horizontal, {350, 400}, {460, 510}},
      {"columns first", GridLayoutGroup::Corner::UpperLeft, TextAnchor::UpperLeft,
       GridLayoutGroup::Axis::Vertical, {20, 10}, {240, 10}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform* grid_rt = MakeRect("Grid", canvas, {1000, 1000});
    auto* grid = grid_rt->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 100};
    grid->spacing = {10, 10};
    grid->padding.left = 20;
    grid->padding.top = 10;
    grid->startCorner = c.corner;
    grid->childAlignment = c.alignment;
    grid->startAxis = c.axis;
    grid->constraint = c.axis == GridLayoutGroup::Axis::Horizontal ? GridLayoutGroup::Constraint::FixedColumnCount
                                                                    : GridLayoutGroup::Constraint::FixedRowCount;
    // Three columns or two rows both give a 3 x 2 block for five cells, so the same block size
    // serves both axes.
    grid->constraintCount = c.axis == GridLayoutGroup::Axis::Horizontal ? 3 : 2;
    std::vector<RectTransform*> cells;
    // The odd 7 x 9 size shows that the grid overwrites it with cellSize.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("Cell" + std::to_string(i), &grid_rt->gameObject(), {7, 9}));
    Frames();
    ExpectRect(InParent(cells[0]->gameObject(), grid_rt->gameObject()), {c.first.x, c.first.y, 100, 100});
    ExpectRect(InParent(cells[4]->gameObject(), grid_rt->gameObject()), {c.last.x, c.last.y, 100, 100});
  }
}

TEST_F(LayoutTest, GridSkipsInactiveAndIgnoredChildrenAndFitsItsContent) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* grid_rt = MakeRect("Grid", canvas, {1000, 1000});
  auto* grid = grid_rt->gameObject().AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 100};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  RectTransform* a = MakeRect("a", &grid_rt->gameObject(), {1, 1});
  MakeRect("hidden", &grid_rt->gameObject(), {1, 1})->gameObject().SetActive(false);
  RectTransform* loose = MakeRect("loose", &grid_rt->gameObject(), {30, 30}, {400, 400});
  loose->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;
  RectTransform* b = MakeRect("b", &grid_rt->gameObject(), {1, 1});
  RectTransform* c = MakeRect("c", &grid_rt->gameObject(), {1, 1});
  Frames();
  EXPECT_EQ(InParent(b->gameObject(), grid_rt->gameObject()).x, 100);
  EXPECT_EQ(InParent(c->gameObject(), grid_rt->gameObject()).y, 100);
  EXPECT_EQ(InParent(a->gameObject(), grid_rt->gameObject()).x, 0);
  EXPECT_EQ(loose->anchoredPosition, Vector2(400, 400));
  // Three children count, which makes two rows of two columns. With the hidden and the ignored
  // child counted as well there would be three rows and a height of 300.
  EXPECT_EQ(grid->PreferredSize(), Vector2(200, 200));

  const Rect placed = UiAutomation::ScreenRect(b->gameObject());
  // The grid owns the position of this child, so a move by its transform is undone when the next
  // render lays out. The ignored child below is outside the grid's control and keeps its move.
  b->transform().localPosition = b->transform().localPosition + Vector3(30, 40, 0);
  UiSystem::Render();
  ExpectRect(UiAutomation::ScreenRect(b->gameObject()), placed);
  loose->transform().localPosition = loose->transform().localPosition + Vector3(30, 40, 0);
  Frames();
  EXPECT_EQ(loose->anchoredPosition, Vector2(430, 440)) << "an ignored child keeps the move";
}

struct RowCase {
  const char* name;
  bool expand, control, reverse;
  TextAnchor alignment;
  float x[3];  // left edges of the three children, units from the row's left
  float width; // width of every child
  float y;     // top edge of every child
};

TEST_F(LayoutTest, HorizontalLayoutSpacesAndSizesTheRow) {
  // Packed, the row needs 3 * 100 + 2 * 10 = 320 of 600 units, so centring starts at 140 and steps
  // by 110. Expanded, each cell is (600 - 20) / 3 = 193.3 wide and the step is 203.3, written here
  // as 600 / 3 + 10 / 3. Reversed and packed to the right, the block covers 280 to 600 and child 0
  // takes its last place, at 500.
  const RowCase cases[] = {
      {"packed and centred", false, false, false, TextAnchor::MiddleCenter, {140, 250, 360}, 100, 75},
      {"cells expanded, children keep their width", true, false, false, TextAnchor::UpperLeft,
       {0, 600 / 3.0f + 10 / 3.0f, 2 * (600 / 3.0f + 10 / 3.0f)}, 100, 0},
      {"children stretched", true, true, false, TextAnchor::UpperLeft,
       {0, 600 / 3.0f + 10 / 3.0f, 2 * (600 / 3.0f + 10 / 3.0f)}, 580 / 3.0f, 0},
      {"reversed, packed to the right", false, false, true, TextAnchor::LowerRight, {500, 390, 280}, 100, 150},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    GameObject* canvas = MakeCanvas("Canvas");
    RectTransform* row_rt = MakeRect("Row", canvas, {600, 200});
    auto* row = row_rt->gameObject().AddComponent<HorizontalLayoutGroup>();
    row->spacing = 10;
    row->childForceExpandWidth = row->childForceExpandHeight = c.expand;
    row->childControlWidth = c.control;
    row->reverseArrangement = c.reverse;
    row->childAlignment = c.alignment;
    RectTransform* kids[3];
    for (int i = 0; i < 3; ++i) kids[i] = MakeRect("k" + std::to_string(i), &row_rt->gameObject(), {100, 50});
    Frames();
    for (int i = 0; i < 3; ++i) {
      Rect r = InParent(kids[i]->gameObject(), row_rt->gameObject());
      // A tolerance is needed because the expanded cells are thirds of a unit wide.
      EXPECT_NEAR(r.x, c.x[i], 0.05f) << "child " << i;
      EXPECT_NEAR(r.width, c.width, 0.05f) << "child " << i;
      EXPECT_NEAR(r.y, c.y, 0.05f) << "child " << i;
    }
  }
}

TEST_F(LayoutTest, VerticalLayoutUsesLayoutElementSizesAndPadding) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* column_rt = MakeRect("Column", canvas, {400, 1000});
  auto* column = column_rt->gameObject().AddComponent<VerticalLayoutGroup>();
  column->spacing = 20;
  // The order is left, right, top, bottom: children start at x 10, y 30 and are 400 - 10 - 10 =
  // 380 wide.
  column->padding = {10, 10, 30, 0};
  column->childControlHeight = true;
  column->childControlWidth = true;
  // With expansion on, the 750 units the children do not need would be shared out, and the
  // preferred heights would no longer show.
  column->childForceExpandHeight = false;
  RectTransform* a = MakeRect("a", &column_rt->gameObject(), {5, 5});
  a->gameObject().AddComponent<LayoutElement>()->preferredHeight = 120;
  RectTransform* b = MakeRect("b", &column_rt->gameObject(), {5, 5});
  b->gameObject().AddComponent<LayoutElement>()->preferredHeight = 80;
  Frames();
  ExpectRect(InParent(a->gameObject(), column_rt->gameObject()), {10, 30, 380, 120});
  // The second child starts after the top padding, the first child and the gap: 30 + 120 + 20 =
  // 170.
  ExpectRect(InParent(b->gameObject(), column_rt->gameObject()), {10, 170, 380, 80});
  EXPECT_EQ(column->PreferredSize().y, 30 + 120 + 20 + 80);
}

}  // namespace
}  // namespace engine::testing
