#pragma once
// A listener list for UI callbacks (a button's onClick, a scroll list's onValueChanged).
#include <functional>
#include <vector>

#include "engine/core/event.h"

namespace engine {

template <class... Args>
class UiEvent {
 public:
  EventToken AddListener(std::function<void(Args...)> fn) { return event_.Subscribe(std::move(fn)); }
  void RemoveListener(EventToken token) { event_.Unsubscribe(token); }
  void RemoveAllListeners() { event_.Clear(); }
  void Invoke(Args... args) const { event_.Raise(args...); }   // every listener, in order added
  size_t listenerCount() const { return event_.size(); }

 private:
  Event<Args...> event_;
};

}  // namespace engine
