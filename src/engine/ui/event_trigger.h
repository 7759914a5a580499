#pragma once
// Turns pointer events on its object into callbacks, or forwards them to another object's handlers
// (an enlarged touch zone forwards to its button).
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"

namespace engine {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag, Scroll };

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler,
                     public ISelectiveEventHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    std::vector<std::function<void(PointerEventData&)>> callbacks;
    Ref<GameObject> forwardTo;     // when set, the event is sent to this object's handlers as well
  };
  std::vector<Entry> triggers;

  void AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn);
  void AddForward(EventTriggerType type, GameObject* target);

  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
  void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
  void OnScroll(PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }
  bool Handles(const std::type_info& handler_interface) const override;  // only events with entries
  const char* TypeName() const override { return "EventTrigger"; }

 private:
  void Fire(EventTriggerType type, PointerEventData& e);
  Entry& EntryFor(EventTriggerType type);
};

}  // namespace engine
