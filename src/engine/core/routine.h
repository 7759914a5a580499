#pragma once
// Routines: step-by-step actions written as C++20 coroutines and resumed by the engine between frames.
//
//   engine::Routine Blink(Image* img) {
//     for (int i = 0; i < 3; ++i) { img->enabled = !img->enabled; co_await engine::WaitForSeconds{0.2f}; }
//   }
//   StartCoroutine(Blink(img));          // from a component; stops when it is destroyed or deactivated
//
// A routine may co_await another Routine: the inner one runs at once and the outer one continues when
// it ends. Waits: WaitForSeconds (scaled time), WaitForSecondsRealtime, NextFrame, EndOfFrame, WaitUntil.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineTask;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    std::coroutine_handle<promise_type> continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }

  // co_await of a nested routine.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, ScaledTime, RealTime, NextFrame, EndOfFrame, Until };
  Kind kind = Kind::None;
  double until = 0;
  int frame = 0;
  std::function<bool()> condition;
};

struct RoutineTask {
  uint64_t id = 0;
  Routine root;
  Routine::Handle leaf;  // the innermost routine, the one to resume
  RoutineWait wait;
  bool done = false;
  bool cancelled = false;
};

namespace priv {
void SetWait(Routine::Handle h, RoutineWait wait);
}

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

using RoutineId = uint64_t;

}  // namespace engine
