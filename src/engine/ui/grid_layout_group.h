#pragma once
// Children in a grid of equal cells, filled from startCorner along startAxis.
#include "engine/ui/layout_group.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;           // fill rows first (Horizontal) or columns first
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;                     // columns or rows for the fixed constraints

  void SetLayout() override;
  Vector2 PreferredSize() const override;
  void AppendLayoutKey(std::string& key) const override;
  const char* TypeName() const override { return "GridLayoutGroup"; }

 private:
  void GridSize(int children, int* columns, int* rows) const;
};

}  // namespace engine
