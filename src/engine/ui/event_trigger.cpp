/*
 * Keeps a list of entries by event type; an arriving event runs the callbacks of each matching
 * entry and is then passed to that entry's forward target. Handles reports which interfaces have
 * an entry, and ExecuteEvents asks it before dispatching, so an event with no entry bubbles on to
 * an ancestor.
 */
#include "engine/ui/event_trigger.h"

#include "engine/ui/execute_events.h"

namespace engine {
namespace {

// Scroll is the fallback for any interface not listed, so Handles has to turn away
// IInitializePotentialDragHandler before it calls this.
EventTriggerType TypeOf(const std::type_info& t) {
  if (t == typeid(IPointerDownHandler)) return EventTriggerType::PointerDown;
  if (t == typeid(IPointerUpHandler)) return EventTriggerType::PointerUp;
  if (t == typeid(IPointerClickHandler)) return EventTriggerType::PointerClick;
  if (t == typeid(IBeginDragHandler)) return EventTriggerType::BeginDrag;
  if (t == typeid(IDragHandler)) return EventTriggerType::Drag;
  if (t == typeid(IEndDragHandler)) return EventTriggerType::EndDrag;
  return EventTriggerType::Scroll;
}

// Uses Execute rather than ExecuteHierarchy, so a target without a handler ends the event there
// instead of passing it to its parents.
void Forward(EventTriggerType type, GameObject* target, PointerEventData& e) {
  switch (type) {
    case EventTriggerType::PointerDown: ExecuteEvents::Execute<IPointerDownHandler>(target, e); break;
    case EventTriggerType::PointerUp: ExecuteEvents::Execute<IPointerUpHandler>(target, e); break;
    case EventTriggerType::PointerClick: ExecuteEvents::Execute<IPointerClickHandler>(target, e); break;
    case EventTriggerType::BeginDrag: ExecuteEvents::Execute<IBeginDragHandler>(target, e); break;
    case EventTriggerType::Drag: ExecuteEvents::Execute<IDragHandler>(target, e); break;
    case EventTriggerType::EndDrag: ExecuteEvents::Execute<IEndDragHandler>(target, e); break;
    case EventTriggerType::Scroll: ExecuteEvents::Execute<IScrollHandler>(target, e); break;
  }
}

}  // namespace

// The reference points into triggers and is good only until the next entry is added; AddListener
// uses it at once.
EventTrigger::Entry& EventTrigger::EntryFor(EventTriggerType type) {
  for (Entry& e : triggers)
    if (e.eventID == type) return e;
  triggers.push_back({type, {}, {}});
  return triggers.back();
}

void EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
  EntryFor(type).callbacks.push_back(std::move(fn));
}

// Adds a new entry on each call, so one event type can have several targets, served in the order
// they were added.
void EventTrigger::AddForward(EventTriggerType type, GameObject* target) {
  triggers.push_back({type, {}, Ref<GameObject>(target)});
}

bool EventTrigger::Handles(const std::type_info& handler_interface) const {
  if (handler_interface == typeid(IInitializePotentialDragHandler)) return false;
  EventTriggerType type = TypeOf(handler_interface);
  for (const Entry& e : triggers)
    if (e.eventID == type) return true;
  return false;
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
  // Copies: a callback may add entries or destroy this object.
  std::vector<Entry> entries;
  for (const Entry& entry : triggers)
    if (entry.eventID == type) entries.push_back(entry);
  // Lets the loop notice that a callback has destroyed this object, after which nothing more is
  // forwarded.
  Ref<GameObject> self(&gameObject());
  for (Entry& entry : entries) {
    for (auto& fn : entry.callbacks)
      if (fn) fn(e);
    GameObject* target = entry.forwardTo.get();
    // Forwarding to its own object would come straight back into Fire and never end.
    if (target && self && target != self.get()) Forward(type, target, e);
  }
}

}  // namespace engine
