/*
 * Finds UI objects by path, reports where they are on the screen and queues pointer input at those
 * places. Taps and drags only push events to Input, so their effect shows once that input has been
 * processed. Questions about what a tap would hit go to UiProbe, which lays out the UI and casts a
 * ray without queuing anything.
 */
#include "engine/ui/ui_automation.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_probe.h"

namespace engine {
namespace {

// The right and bottom limits are exclusive: on a screen 1920 wide, x 1919 is inside and 1920 is
// not.
bool OnScreen(Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x < Screen::width() && p.y < Screen::height(); }

}  // namespace

GameObject* UiAutomation::Find(std::string_view path) {
  if (path.empty()) return nullptr;
  GameObject* o = GameObject::FindGlobal(path);
  return o && o->activeInHierarchy() ? o : nullptr;
}

Rect UiAutomation::ScreenRect(const GameObject& object) { return RectTransformUtility::ScreenBounds(object); }

std::optional<Rect> UiAutomation::ScreenRect(std::string_view path) {
  GameObject* o = Find(path);
  if (!o) return std::nullopt;
  return ScreenRect(*o);
}

std::optional<Vector2> UiAutomation::ScreenCenter(std::string_view path) {
  GameObject* o = Find(path);
  if (!o) return std::nullopt;
  return RectTransformUtility::ScreenCenter(*o);
}

bool UiAutomation::Tap(std::string_view path, int pointer_id) {
  GameObject* o = Find(path);
  return o && Tap(*o, pointer_id);
}

// True means that the tap was queued, not that this object received it, since something on top may
// take it.
bool UiAutomation::Tap(const GameObject& object, int pointer_id) {
  if (!object.activeInHierarchy()) return false;
  Vector2 c = RectTransformUtility::ScreenCenter(object);
  if (!OnScreen(c)) return false;
  TapAt(c, pointer_id);
  return true;
}

// Queues the pair without checking the position; the on-screen test is in Tap.
void UiAutomation::TapAt(Vector2 screen, int pointer_id) {
  Input::PushPointerDown(pointer_id, screen.x, screen.y);
  Input::PushPointerUp(pointer_id, screen.x, screen.y);
}

void UiAutomation::Drag(Vector2 from, Vector2 to, int steps, int pointer_id) {
  steps = std::max(1, steps);
  Input::PushPointerDown(pointer_id, from.x, from.y);
  for (int i = 1; i <= steps; ++i) {
    // With 4 steps from 0 to 100 the moves land on 25, 50, 75 and 100, so the pointer is already
    // at the end before the release. Raising steps to at least 1 keeps the division valid.
    Vector2 p = from + (to - from) * (static_cast<float>(i) / steps);
    Input::PushPointerMove(pointer_id, p.x, p.y);
  }
  Input::PushPointerUp(pointer_id, to.x, to.y);
}

GameObject* UiAutomation::TopmostAt(Vector2 screen) { return UiProbe::TopmostAt(screen); }

bool UiAutomation::IsTappable(const GameObject& object) { return UiProbe::CentreReaches(object); }

std::vector<GameObject*> UiAutomation::Tappables() {
  std::vector<GameObject*> out;
  for (GameObject* object : GameObject::AllObjects(false)) {
    if (object->destroyed()) continue;
    // Disabled components do not count as handlers. This test comes first because IsTappable
    // performs a layout and a raycast for each object it is asked about.
    const bool handles = std::any_of(object->components().begin(), object->components().end(), [](const auto& c) {
      return c->enabled() && (dynamic_cast<const IPointerClickHandler*>(c.get()) ||
                              dynamic_cast<const IPointerDownHandler*>(c.get()) ||
                              dynamic_cast<const IDragHandler*>(c.get()));
    });
    if (handles && IsTappable(*object)) out.push_back(object);
  }
  return out;
}

}  // namespace engine
