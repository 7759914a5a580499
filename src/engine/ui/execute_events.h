#pragma once
// Sends one pointer event to the handlers of an object, or of the first ancestor that has one.
//   ExecuteEvents::Execute<IPointerDownHandler>(button, data);   // forwards a press to `button`
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class ExecuteEvents {
 public:
  // Calls H on every active, enabled component of `target` implementing it; true when one did.
  template <class H>
  static bool Execute(GameObject* target, PointerEventData& data) {
    if (!target || !target->activeInHierarchy()) return false;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
      if (Wants<H>(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers)
      if (Component* c = ref.get(); c && c->isActiveAndEnabled()) Dispatch(*dynamic_cast<H*>(c), data);
    return !handlers.empty();
  }
  // The object itself or its nearest ancestor that can handle H; nullptr when none.
  template <class H>
  static GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* o = root; o; o = o->parent())
      if (CanHandle<H>(o)) return o;
    return nullptr;
  }
  // Execute on GetEventHandler<H>(root); returns the object that handled it.
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data) {
    GameObject* handler = GetEventHandler<H>(root);
    if (handler) Execute<H>(handler, data);
    return handler;
  }
  template <class H>
  static bool CanHandle(const GameObject* o) {
    if (!o->activeInHierarchy()) return false;
    for (const auto& c : o->components())
      if (Wants<H>(c.get())) return true;
    return false;
  }

 private:
  template <class H>
  static bool Wants(Component* c) {
    if (!dynamic_cast<H*>(c) || !c->isActiveAndEnabled()) return false;
    auto* selective = dynamic_cast<ISelectiveEventHandler*>(c);
    return !selective || selective->Handles(typeid(H));
  }
};

}  // namespace engine
