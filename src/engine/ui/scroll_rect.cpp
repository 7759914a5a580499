/*
 * Moves a content rect inside a view rect and keeps its ends from pulling away from the view's
 * edges. Drag, wheel and SetNormalizedPosition work out a target position and hand it to
 * SetContentPosition, which applies it and notifies listeners. Offset supplies the correction that
 * brings stray content back, and each movement type uses it differently. LateUpdate runs the
 * spring and the glide while no drag is on, and during a drag it measures the velocity that the
 * glide will start from. It ends by storing the position, because the next frame's measurement is
 * the difference from it.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {
namespace {

struct Bounds {
  Vector2 min, max;
  Vector2 size() const { return max - min; }
};

// Damps an overshoot so that it grows ever more slowly and stays below view_size. With over 100
// and view_size 400, 100 * 0.55 / 400 + 1 is 1.1375 and the result is about 48; the sign follows
// over.
float RubberDelta(float over, float view_size) {
  if (view_size <= 0) return 0;
  float sign = over < 0 ? -1.0f : 1.0f;
  return (1 - 1 / (std::fabs(over) * 0.55f / view_size + 1)) * view_size * sign;
}

// Moves current towards target like a critically damped spring, with e approximating exp(-x). The
// caller must keep velocity between calls, since it carries the motion from one frame to the next.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt) {
  // The floor keeps omega finite when the smoothing time is zero.
  smooth_time = std::fmax(0.0001f, smooth_time);
  float omega = 2 / smooth_time;
  float x = omega * dt;
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // True when the step reached or passed the target from either side; snapping there and dropping
  // the velocity prevents oscillation.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}

Bounds ViewBounds(const RectTransform& view) {
  Rect r = view.rect();
  return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

// The content's rect in the view's local space, stretched to the view's size when smaller (so a short
// list rests against the side its pivot names).
Bounds ContentBounds(const RectTransform& view, const RectTransform& content) {
  Matrix2D m = view.transform().WorldMatrix().Inverse() * content.transform().WorldMatrix();
  Rect r = content.rect();
  // All four corners are mapped because under rotation two opposite corners would not give the
  // extremes.
  Vector2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                  m.Apply({r.x + r.width, r.y + r.height})};
  Bounds b{c[0], c[0]};
  for (const Vector2& p : c) {
    b.min = {std::fmin(b.min.x, p.x), std::fmin(b.min.y, p.y)};
    b.max = {std::fmax(b.max.x, p.x), std::fmax(b.max.y, p.y)};
  }
  Bounds v = ViewBounds(view);
  // A positive excess means the content is smaller than the view. With content 100 high, a view of
  // 300 and pivot y 1, all 200 extra units go below, so the top edges are what must line up.
  Vector2 excess = v.size() - b.size();
  if (excess.x > 0) {
    b.min.x -= excess.x * content.pivot.x;
    b.max.x += excess.x * (1 - content.pivot.x);
  }
  if (excess.y > 0) {
    b.min.y -= excess.y * content.pivot.y;
    b.max.y += excess.y * (1 - content.pivot.y);
  }
  return b;
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

// Returns the correction, in the view's local units, that would close the gap left after moving
// the content by delta; zero means no gap. For a view spanning y 0 to 300 and content whose top
// would be at 280, offset.y is 20. ContentBounds is never smaller than the view, so gaps on both
// sides of one axis cannot occur together.
Vector2 ScrollRect::Offset(Vector2 delta) const {
  Vector2 offset;
  RectTransform* view = ViewRect();
  RectTransform* c = content.get();
  if (!view || !c || movementType == MovementType::Unrestricted) return offset;
  Bounds v = ViewBounds(*view);
  Bounds b = ContentBounds(*view, *c);
  b.min += delta;
  b.max += delta;
  if (horizontal) {
    if (b.min.x > v.min.x) offset.x = v.min.x - b.min.x;
    else if (b.max.x < v.max.x) offset.x = v.max.x - b.max.x;
  }
  if (vertical) {
    if (b.max.y < v.max.y) offset.y = v.max.y - b.max.y;
    else if (b.min.y > v.min.y) offset.y = v.min.y - b.min.y;
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 anchored) {
  RectTransform* c = content.get();
  if (!c) return;
  // A locked axis keeps its present value, so callers may pass a position with both axes changed.
  if (!horizontal) anchored.x = c->anchoredPosition.x;
  if (!vertical) anchored.y = c->anchoredPosition.y;
  // Without this return, listeners would be called on frames in which nothing moved.
  if (anchored == c->anchoredPosition) return;
  c->anchoredPosition = anchored;
  // The local position must be refreshed before the event, because normalizedPosition reads the
  // content's world matrix.
  c->UpdateLocalPosition();
  onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
  RectTransform* view = ViewRect();
  RectTransform* c = content.get();
  if (!view || !c) return {};
  Bounds v = ViewBounds(*view);
  Bounds b = ContentBounds(*view, *c);
  Vector2 out;
  float range_x = b.size().x - v.size().x, range_y = b.size().y - v.size().y;
  // For a view from 0 to 300 and content from -500 to 300, the range is 500 and the result 1, the
  // far end. Nothing is clamped, so an elastic overshoot gives values outside 0 to 1. When there
  // is no range to scroll, the result is just 0 or 1.
  out.x = range_x > 0 ? (v.min.x - b.min.x) / range_x : (v.min.x > b.min.x ? 1.0f : 0.0f);
  out.y = range_y > 0 ? (v.min.y - b.min.y) / range_y : (v.min.y > b.min.y ? 1.0f : 0.0f);
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  RectTransform* view = ViewRect();
  RectTransform* c = content.get();
  if (!view || !c) return;
  Bounds v = ViewBounds(*view);
  Bounds b = ContentBounds(*view, *c);
  Vector2 target = c->anchoredPosition;
  float range_x = b.size().x - v.size().x, range_y = b.size().y - v.size().y;
  // Finds where the content's low edge should be and shifts by the difference. With range 500,
  // position 0.5 and view minimum 0, the edge belongs at -250; if it is at -500, the content moves
  // by 250. An axis with nothing to scroll stays put.
  if (range_x > 0) target.x += (v.min.x - range_x * position.x) - b.min.x;
  if (range_y > 0) target.y += (v.min.y - range_y * position.y) - b.min.y;
  // A leftover glide would otherwise carry the content away from the requested position.
  velocity_ = {};
  SetContentPosition(target);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button == 0) velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* view = ViewRect();
  if (e.button != 0 || !view || !content) return;
  // The drag starts only once the pointer maps into the view, so OnDrag always has a valid
  // starting point.
  if (!RectTransformUtility::ScreenPointToLocal(*view, e.position, &press_pointer_local_)) return;
  content_start_ = content->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* view = ViewRect();
  if (!dragging_ || e.button != 0 || !view || !content) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocal(*view, e.position, &local)) return;
  // Measured from the start of the drag rather than added step by step, so the content returns to
  // the same place when the pointer does, even after being held at an edge.
  Vector2 position = content_start_ + (local - press_pointer_local_);
  Vector2 offset = Offset(position - content->anchoredPosition);
  // This puts the content exactly at its limit, which is the final answer for Clamped. Elastic
  // then steps back out by the damped overshoot.
  position += offset;
  if (movementType == MovementType::Elastic) {
    Bounds v = ViewBounds(*view);
    if (offset.x != 0) position.x -= RubberDelta(offset.x, v.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, v.size().y);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button == 0) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!content) return;
  // Wheel up (y > 0) shows what lies above, so the content moves down; a sideways wheel moves it as is.
  Vector2 delta{e.scrollDelta.x, -e.scrollDelta.y};
  if (vertical && !horizontal) {
    // A list with one axis takes whichever wheel direction is stronger: a delta of (3, -1) scrolls
    // a vertical list by 3.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content->anchoredPosition + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped) position += Offset(position - content->anchoredPosition);
  // Tells the next LateUpdate to use three times the spring time, so the spring resists wheel
  // steps past the end less.
  scrolling_ = true;
  SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = Offset({});
  if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = c->anchoredPosition;
    float* pos[2] = {&position.x, &position.y};
    float* vel[2] = {&velocity_.x, &velocity_.y};
    float off[2] = {offset.x, offset.y};
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && off[axis] != 0) {
        float speed = *vel[axis];
        // Each axis picks its own motion: the spring while it is out of bounds, otherwise the
        // glide.
        float smooth = scrolling_ ? elasticity * 3 : elasticity;
        *pos[axis] = SmoothDamp(*pos[axis], *pos[axis] + off[axis], speed, smooth, dt);
        if (std::fabs(speed) < 1) speed = 0;
        *vel[axis] = speed;
      } else if (inertia) {
        *vel[axis] *= std::pow(decelerationRate, dt);
        // The decay only approaches zero, so a speed under 1 unit per second is cut off to let the
        // movement end.
        if (std::fabs(*vel[axis]) < 1) *vel[axis] = 0;
        *pos[axis] += *vel[axis] * dt;
      } else {
        *vel[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped) position += Offset(position - c->anchoredPosition);
    SetContentPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    Vector2 fresh = (c->anchoredPosition - prev_position_) / dt;
    // Blends the new measurement in over several frames: at 60 frames per second k is about 0.17.
    // Holding the pointer still before release therefore lets the velocity fade.
    float k = std::fmin(1.0f, dt * 10);
    velocity_ = velocity_ + (fresh - velocity_) * k;
  }
  scrolling_ = false;
  // Must come after the velocity measurement, which would otherwise always read zero.
  UpdatePrevious();
}

void ScrollRect::UpdatePrevious() {
  if (content) prev_position_ = content->anchoredPosition;
}

}  // namespace engine
