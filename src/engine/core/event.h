#pragma once
// Class-wide multicast events. Subscribe with a callable (returns a token) or with an object and one
// of its member functions (can then be removed by naming the same pair again). Raising calls a snapshot
// of the subscribers, so handlers may subscribe or unsubscribe while the event is being raised.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using EventToken = uint64_t;

template <class... Args>
class Event {
 public:
  // Adds a handler; the token removes it again.
  EventToken Subscribe(std::function<void(Args...)> handler) {
    EventToken token = ++next_token_;
    handlers_.push_back({token, nullptr, {}, std::move(handler)});
    return token;
  }
  // Adds a handler that runs before every one already subscribed: for a step that must reach the
  // disk before what the earlier subscribers write refers to it.
  EventToken SubscribeFirst(std::function<void(Args...)> handler) {
    EventToken token = ++next_token_;
    handlers_.insert(handlers_.begin(), {token, nullptr, {}, std::move(handler)});
    return token;
  }
  // Adds obj->method; Unsubscribe(obj, method) removes the last such subscription.
  template <class T>
  EventToken Subscribe(T* obj, void (T::*method)(Args...)) {
    EventToken token = ++next_token_;
    handlers_.push_back({token, obj, MethodKey(method),
                         [obj, method](Args... args) { (obj->*method)(std::forward<Args>(args)...); }});
    return token;
  }
  void Unsubscribe(EventToken token) {
    std::erase_if(handlers_, [&](const Entry& e) { return e.token == token; });
  }
  template <class T>
  void Unsubscribe(T* obj, void (T::*method)(Args...)) {
    auto key = MethodKey(method);
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
      if (it->owner == obj && it->method == key) {
        handlers_.erase(std::next(it).base());
        return;
      }
  }
  // Drops every subscriber (an old scene's handlers must not outlive it).
  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }

  // Calls every handler in subscription order. Returns false when nobody listened.
  bool Raise(Args... args) const {
    if (handlers_.empty()) return false;
    auto snapshot = handlers_;
    for (const auto& entry : snapshot) {
      bool still_subscribed = std::any_of(handlers_.begin(), handlers_.end(),
                                          [&](const Entry& e) { return e.token == entry.token; });
      if (still_subscribed) entry.fn(args...);
    }
    return true;
  }
  bool operator()(Args... args) const { return Raise(std::forward<Args>(args)...); }

 private:
  struct Entry {
    EventToken token;
    const void* owner;
    std::vector<unsigned char> method;
    std::function<void(Args...)> fn;
  };
  template <class M>
  static std::vector<unsigned char> MethodKey(M method) {
    std::vector<unsigned char> key(sizeof(M));
    std::copy_n(reinterpret_cast<const unsigned char*>(&method), sizeof(M), key.begin());
    return key;
  }
  std::vector<Entry> handlers_;
  EventToken next_token_ = 0;
};

}  // namespace engine
