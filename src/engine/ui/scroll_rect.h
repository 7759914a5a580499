#pragma once
// A scroll list: drags and the mouse wheel move `content` inside `viewport` (clipped there), with
// inertia after a flick and an elastic or hard stop at the ends.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;              // null: this object's rect
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;                  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;          // velocity kept per second
  float scrollSensitivity = 60;             // canvas units per wheel step
  UiEvent<Vector2> onValueChanged;          // normalizedPosition after every move

  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  Vector2 normalizedPosition() const;       // 0..1; y 1 = top of the content visible
  void SetNormalizedPosition(Vector2 position);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

  void LateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  const char* TypeName() const override { return "ScrollRect"; }

 private:
  RectTransform* ViewRect() const;
  Vector2 Offset(Vector2 delta) const;      // how far content would lie outside the viewport
  void SetContentPosition(Vector2 anchored);
  void UpdatePrevious();

  Vector2 velocity_;
  Vector2 press_pointer_local_;
  Vector2 content_start_;
  Vector2 prev_position_;
  bool dragging_ = false;
  bool scrolling_ = false;
};

}  // namespace engine
