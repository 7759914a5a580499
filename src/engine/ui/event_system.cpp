/*
 * Turns raw pointer events into press, drag, click, hover and scroll calls on UI objects. Process
 * finds the state kept for the pointer's id and hands it to Press, Move or Release; each raycasts
 * afresh, and the state remembers between events which objects took the press and the drag.
 * Without a press, Move only updates the hover and Release does nothing. Wheel events use data of
 * their own and leave the pointer states untouched.
 */
#include "engine/ui/event_system.h"

#include <map>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_internal.h"

namespace engine {
namespace {

struct PointerState {
  PointerEventData data;
  bool pressed = false;
  float threshold_px = 10;
};

std::map<int, PointerState>& Pointers() {
  static std::map<int, PointerState> pointers;
  return pointers;
}

bool Hits(const priv::DrawItem& item, Vector2 screen) {
  Graphic* g = item.graphic;
  if (!g || !g->raycastTarget || !item.blocksRaycasts || !g->isActiveAndEnabled()) return false;
  // The clip is compared in screen pixels, while the graphic's own test below needs the point in
  // local units.
  if (item.clip && !item.clip->Contains(screen)) return false;
  Matrix2D m = priv::LocalToScreenMatrix(*item.object);
  // A matrix flattened to zero area, as by a zero scale, has no inverse, so such an item takes no
  // hits.
  if (m.a * m.d - m.b * m.c == 0) return false;
  return g->Raycast(m.Inverse().Apply(screen));
}

// Pixels per canvas unit where `object` sits, for the drag threshold.
float ScaleAt(GameObject* object) {
  if (!object) return 1;
  if (auto* canvas = object->GetComponentInParent<Canvas>()) return canvas->rootCanvas()->scaleFactor();
  return 1;
}

// Enter and exit go to the nearest handler above the object under the pointer; moving between two
// parts of the same handler (a button's picture and its label) is neither.
void UpdateHover(PointerState& p, GameObject* hit) {
  PointerEventData& d = p.data;
  GameObject* old = d.pointerEnter.get();
  if (old == hit) return;
  GameObject* old_handler = old ? ExecuteEvents::GetEventHandler<IPointerExitHandler>(old) : nullptr;
  GameObject* new_handler = hit ? ExecuteEvents::GetEventHandler<IPointerEnterHandler>(hit) : nullptr;
  // Stored before the handlers run, so both exit and enter handlers see the new object here.
  d.pointerEnter = hit;
  if (old_handler == new_handler) return;
  if (old_handler) ExecuteEvents::Execute<IPointerExitHandler>(old_handler, d);
  if (new_handler) ExecuteEvents::Execute<IPointerEnterHandler>(new_handler, d);
}

void Press(PointerState& p, Vector2 position) {
  PointerEventData& d = p.data;
  const int id = d.pointerId;
  // The reset clears what the previous press left, but the hovered object is carried over so that
  // UpdateHover can still send its exit.
  Ref<GameObject> entered = d.pointerEnter;
  d = PointerEventData{};
  d.pointerId = id;
  d.pointerEnter = entered;
  d.position = d.pressPosition = position;
  d.eligibleForClick = true;
  d.clickCount = 1;
  GameObject* hit = EventSystem::Raycast(position);
  UpdateHover(p, hit);
  d.rawPointerPress = hit;
  p.pressed = true;
  // The threshold is in canvas units and positions are in pixels: 10 units on a canvas at scale 2
  // take 20 pixels of movement.
  p.threshold_px = EventSystem::dragThreshold * ScaleAt(hit);
  if (!hit) return;
  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, d);
  // When nothing takes the press, the nearest click handler is remembered instead, so an object
  // that handles only clicks can still get one on release.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  d.pointerPress = pressed;
  GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  d.pointerDrag = drag;
  if (drag) ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, d);
}

void Move(PointerState& p, Vector2 position) {
  PointerEventData& d = p.data;
  d.delta = position - d.position;
  d.position = position;
  UpdateHover(p, EventSystem::Raycast(position));
  if (!p.pressed) return;
  GameObject* drag = d.pointerDrag.get();
  if (!drag) return;
  // Measured from where the press began, not from the last move, so many small moves add up to a
  // drag. Once begun, the drag goes on even if the pointer returns.
  if (!d.dragging && (position - d.pressPosition).Length() >= p.threshold_px) {
    ExecuteEvents::Execute<IBeginDragHandler>(drag, d);
    d.dragging = true;
    // When a different object takes the drag, such as a list around a button, the pressed object
    // gets its up event now and loses the click. An object that handles both keeps its press.
    if (d.pointerPress.get() != drag) {
      if (GameObject* pressed = d.pointerPress.get()) ExecuteEvents::Execute<IPointerUpHandler>(pressed, d);
      d.eligibleForClick = false;
      d.pointerPress = nullptr;
      d.rawPointerPress = nullptr;
    }
  }
  // Reads pointerDrag again, since the handlers just called may have changed it.
  if (d.dragging && d.pointerDrag) ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.get(), d);
}

void Release(PointerState& p, Vector2 position) {
  PointerEventData& d = p.data;
  if (!p.pressed) return;
  // A release at a new position counts as a move first, so a quick flick can still begin its drag
  // before the up event goes out.
  if (position != d.position) Move(p, position);
  d.delta = {};
  if (GameObject* pressed = d.pointerPress.get()) ExecuteEvents::Execute<IPointerUpHandler>(pressed, d);
  GameObject* hit = EventSystem::Raycast(position);
  GameObject* click = hit ? ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit) : nullptr;
  // The click needs the handler under the release point to be the object holding the press, so
  // sliding off before letting go cancels it. The order is up, click, then end of drag, and the
  // state is cleared only after all three.
  if (GameObject* pressed = d.pointerPress.get(); pressed && pressed == click && d.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(pressed, d);
  if (GameObject* drag = d.pointerDrag.get(); drag && d.dragging) ExecuteEvents::Execute<IEndDragHandler>(drag, d);
  p.pressed = false;
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.pointerDrag = nullptr;
  // A lifted finger hovers over nothing; the mouse stays where it is.
  UpdateHover(p, d.pointerId == 0 ? hit : nullptr);
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
  std::vector<RaycastResult> out;
  auto layers = priv::CollectLayers();
  // Layers and items are walked backwards because what is drawn last lies on top.
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
    for (auto item = layer->items.rbegin(); item != layer->items.rend(); ++item)
      if (Hits(*item, screen)) out.push_back({item->object, item->graphic, layer->sortingOrder});
  return out;
}

GameObject* EventSystem::Raycast(Vector2 screen) {
  auto layers = priv::CollectLayers();
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
    for (auto item = layer->items.rbegin(); item != layer->items.rend(); ++item)
      if (Hits(*item, screen)) return item->object;
  return nullptr;
}

// Raycasts again at the pointer's last known position; an id that has sent no event yet gives
// false.
bool EventSystem::IsPointerOverGameObject(int pointerId) {
  auto it = Pointers().find(pointerId);
  if (it == Pointers().end()) return false;
  return Raycast(it->second.data.position) != nullptr;
}

void EventSystem::Process(const PointerInputEvent& event) {
  if (event.kind == PointerInputEvent::Kind::Wheel) {
    PointerEventData d;
    d.position = event.position;
    d.scrollDelta = event.wheel;
    if (GameObject* hit = Raycast(event.position)) ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, d);
    return;
  }
  PointerState& p = Pointers()[event.id];
  p.data.pointerId = event.id;
  switch (event.kind) {
    case PointerInputEvent::Kind::Down:
      // A second down without an up closes the old press at its last position, so the object
      // holding it still gets its up event.
      if (p.pressed) Release(p, p.data.position);
      Press(p, event.position);
      break;
    case PointerInputEvent::Kind::Move: Move(p, event.position); break;
    case PointerInputEvent::Kind::Up: Release(p, event.position); break;
    case PointerInputEvent::Kind::Wheel: break;
  }
}

void EventSystem::ProcessFrame() {
  for (const PointerInputEvent& e : Input::pointerEvents()) Process(e);
}

// Drops the states without sending up, exit or end of drag events.
void EventSystem::Reset() { Pointers().clear(); }

}  // namespace engine
