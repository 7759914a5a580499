#pragma once
// The pointer event interfaces a component implements to receive taps, drags and wheel scrolls from
// the UI. Events go to the topmost raycast target and bubble up to the first ancestor with a handler.
#include <typeinfo>

#include "engine/ui/pointer_event_data.h"

namespace engine {

#define SP_POINTER_HANDLER(Interface, Method)                          \
  class Interface {                                                    \
   public:                                                             \
    virtual ~Interface() = default;                                    \
    virtual void Method(PointerEventData& eventData) = 0;              \
  };                                                                   \
  inline void Dispatch(Interface& h, PointerEventData& e) { h.Method(e); }

SP_POINTER_HANDLER(IPointerDownHandler, OnPointerDown)          // press on the object
SP_POINTER_HANDLER(IPointerUpHandler, OnPointerUp)              // release of a press it took
SP_POINTER_HANDLER(IPointerClickHandler, OnPointerClick)        // press and release without a drag
SP_POINTER_HANDLER(IPointerEnterHandler, OnPointerEnter)        // pointer moved onto the object
SP_POINTER_HANDLER(IPointerExitHandler, OnPointerExit)          // pointer left it
SP_POINTER_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag)  // press that may drag
SP_POINTER_HANDLER(IBeginDragHandler, OnBeginDrag)              // moved past the drag threshold
SP_POINTER_HANDLER(IDragHandler, OnDrag)                        // every move while dragging
SP_POINTER_HANDLER(IEndDragHandler, OnEndDrag)                  // release after a drag
SP_POINTER_HANDLER(IScrollHandler, OnScroll)                    // mouse wheel over the object

#undef SP_POINTER_HANDLER

// A component implementing many handler interfaces that wants only some of them (so the rest bubble
// past it, e.g. drags to an enclosing scroll list).
class ISelectiveEventHandler {
 public:
  virtual ~ISelectiveEventHandler() = default;
  virtual bool Handles(const std::type_info& handler_interface) const = 0;
};

}  // namespace engine
