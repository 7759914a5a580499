#pragma once
// The rectangle of a UI object, placed relative to its parent's rectangle. Each layout pass writes the
// object's Transform::localPosition from the anchors, so Transform::WorldMatrix maps the object's local
// canvas units (origin at its pivot, y up) to world space. For UI, world space is screen pixels with
// the origin at the BOTTOM-left and y up (the root canvas carries the scale factor), so positions of
// objects on different canvases compare directly.
//
// Code that moves the Transform (localPosition, SetPosition) instead of anchoredPosition is honoured:
// the next layout pass turns the change into anchoredPosition. Awake places the object from its anchors
// first, so a copy of a template moved right after Instantiate lands exactly where it was put.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_kind.h"

namespace engine {

class RectTransform : public Component {
 public:
  RectTransform() { AddKindTags(ui_kind::kRectTransform); }
  Vector2 anchorMin{0.5f, 0.5f};       // lower-left anchor as a fraction of the parent rect
  Vector2 anchorMax{0.5f, 0.5f};       // upper-right anchor
  Vector2 pivot{0.5f, 0.5f};           // the point of this rect that sits at anchoredPosition
  Vector2 anchoredPosition;            // pivot offset from the anchor reference point
  Vector2 sizeDelta{100, 100};         // size minus the anchors' span of the parent

  Rect rect() const;                                       // local units; origin at the pivot
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  Vector2 size() const { return {width(), height()}; }
  void SetSizeWithCurrentAnchors(int axis, float size);    // axis 0: width, 1: height
  void SetSize(Vector2 size);                              // both axes
  std::array<Vector2, 4> GetWorldCorners() const;          // bottom-left, top-left, top-right, bottom-right
  Rect parentRect() const;                                 // the rect the anchors refer to

  // Writes localPosition from the parent's rect now (the UI pass does this for every object).
  void UpdateLocalPosition();
  // Appends what the next layout pass reads of this rect. A Transform move counts as the anchored
  // position it becomes, so the pass that takes the move in leaves the key as it found it.
  void AppendLayoutKey(std::string& key) const;

  void Awake() override;

  const char* TypeName() const override { return "RectTransform"; }

 private:
  Vector3 last_written_;
  bool written_ = false;
};

// The rect of any UI object: its RectTransform's, or an empty rect at its pivot.
Rect LocalRectOf(const GameObject& object);

}  // namespace engine
