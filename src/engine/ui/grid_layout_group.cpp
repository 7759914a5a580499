/*
 * Places children in equal cells and computes the size such a grid needs. SetLayout and
 * PreferredSize both get column and row counts from GridSize, which reads the current rect when
 * the constraint is Flexible. SetLayout then turns each child's index into a cell counted from the
 * top left and passes position and size to the base class.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas_drawable.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void GridLayoutGroup::AppendLayoutKey(std::string& key) const {
  LayoutGroup::AppendLayoutKey(key);
  AppendKeyBytes(key, cellSize);
  AppendKeyBytes(key, spacing);
  AppendKeyBytes(key, startCorner);
  AppendKeyBytes(key, startAxis);
  AppendKeyBytes(key, constraint);
  AppendKeyBytes(key, constraintCount);
}

void GridLayoutGroup::GridSize(int children, int* columns, int* rows) const {
  int count = std::max(1, constraintCount);
  Rect r = LocalRectOf(gameObject());
  // Subtracting 0.001 stops float error from rounding an exact quotient up: 6 children in 3
  // columns give ceil(1.999) = 2 rows, 7 give 3.
  if (constraint == Constraint::FixedColumnCount) {
    *columns = count;
    *rows = static_cast<int>(std::ceil(children / static_cast<float>(count) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    *rows = count;
    *columns = static_cast<int>(std::ceil(children / static_cast<float>(count) - 0.001f));
  } else {
    // The last cell needs no gap after it, so one spacing is added to the room: width 320, cell
    // 100, spacing 10 and no padding give 330 / 110 = 3 columns.
    float step_x = cellSize.x + spacing.x, step_y = cellSize.y + spacing.y;
    *columns = step_x <= 0 ? children
                           : std::max(1, static_cast<int>(std::floor(
                                             (r.width - padding.left - padding.right + spacing.x + 0.001f) / step_x)));
    *rows = step_y <= 0 ? children
                        : std::max(1, static_cast<int>(std::floor(
                                          (r.height - padding.top - padding.bottom + spacing.y + 0.001f) / step_y)));
  }
  *columns = std::max(1, *columns);
  *rows = std::max(1, *rows);
}

Vector2 GridLayoutGroup::PreferredSize() const {
  int n = static_cast<int>(LayoutChildren().size());
  int columns = 1, rows = 1;
  GridSize(n, &columns, &rows);
  // GridSize returned the rows that fit the rect; the preferred height needs the rows the children
  // fill, so 5 children in 3 columns ask for 2.
  if (constraint == Constraint::Flexible) rows = static_cast<int>(std::ceil(n / static_cast<float>(columns)));
  columns = std::min(columns, std::max(1, n));
  return {padding.left + padding.right + columns * cellSize.x + (columns - 1) * spacing.x,
          padding.top + padding.bottom + rows * cellSize.y + (rows - 1) * spacing.y};
}

void GridLayoutGroup::SetLayout() {
  auto children = LayoutChildren();
  int n = static_cast<int>(children.size());
  if (n == 0) return;
  int columns = 1, rows = 1;
  GridSize(n, &columns, &rows);
  int corner_x = static_cast<int>(startCorner) % 2;
  int corner_y = static_cast<int>(startCorner) / 2;

  // per_main is how many cells fill before the next line starts. The actual counts cover only the
  // used block, so alignment ignores empty cells: 5 children in 4 columns by 3 rows, filled
  // horizontally, use 4 by 2.
  int per_main, actual_x, actual_y;
  if (startAxis == Axis::Horizontal) {
    per_main = columns;
    actual_x = std::clamp(columns, 1, n);
    actual_y = std::clamp(rows, 1, static_cast<int>(std::ceil(n / static_cast<float>(per_main))));
  } else {
    per_main = rows;
    actual_y = std::clamp(rows, 1, n);
    actual_x = std::clamp(columns, 1, static_cast<int>(std::ceil(n / static_cast<float>(per_main))));
  }
  Vector2 required{actual_x * cellSize.x + (actual_x - 1) * spacing.x,
                   actual_y * cellSize.y + (actual_y - 1) * spacing.y};
  Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};

  for (int i = 0; i < n; ++i) {
    int x = startAxis == Axis::Horizontal ? i % per_main : i / per_main;
    int y = startAxis == Axis::Horizontal ? i / per_main : i % per_main;
    // Mirrors within the used block: with 3 used columns, index 0 lands in column 2.
    if (corner_x == 1) x = actual_x - 1 - x;
    if (corner_y == 1) y = actual_y - 1 - y;
    SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
    SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
  }
}

}  // namespace engine
