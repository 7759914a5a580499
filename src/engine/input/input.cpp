/*
 * Collects raw input in queues and turns it into per-frame state. The Push functions append to the
 * queues, and ProcessQueued, run by the Input frame hook, clears last frame's edges, replays the
 * queued keys and then the pointer events in order. The queries read the resulting shared state,
 * so their answers stay the same until the next ProcessQueued or Reset.
 */
#include "engine/input/input.h"

#include <bitset>
#include <map>

#include "engine/core/engine.h"

namespace engine {
namespace {

constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::Count);

struct KeyEvent {
  KeyCode key;
  bool down;
};

struct Finger {
  Vector2 position;
  Vector2 frame_start;   // position at the start of this frame
  bool held = false;
  bool went_down = false;
  bool went_up = false;
};

struct State {
  std::vector<PointerInputEvent> queued_pointer;
  std::vector<KeyEvent> queued_keys;
  std::vector<PointerInputEvent> frame_events;
  std::bitset<kKeyCount> held, went_down, went_up;
  // Ordered by finger id, which gives GetTouch its index order; a finger's index can therefore
  // shift when one with a lower id appears or leaves.
  std::map<int, Finger> fingers;
  Vector2 mouse;
  Vector2 scroll;
  bool any_pointer_down = false;
  // 0 means the frame hook has not been added yet.
  int hook = 0;
};

State& S() {
  static State state;
  return state;
}

// Maps an out-of-range key to 0, the slot that the key loop and queries treat as no key, so the
// bitsets are not indexed past their end.
size_t Index(KeyCode key) {
  auto i = static_cast<size_t>(key);
  return i < kKeyCount ? i : 0;
}

}  // namespace

void Input::Install() {
  if (S().hook) return;
  S().hook = Engine::AddFrameHook(FramePhase::Input, [] { ProcessQueued(); });
}

void Input::Reset() {
  // The hook handle survives the reset; otherwise a later Install would add a second hook and each
  // frame would be processed twice.
  int hook = S().hook;
  S() = State{};
  S().hook = hook;
}

void Input::PushPointerDown(int id, float x, float y) {
  S().queued_pointer.push_back({PointerInputEvent::Kind::Down, id, {x, y}, {}});
}
void Input::PushPointerMove(int id, float x, float y) {
  S().queued_pointer.push_back({PointerInputEvent::Kind::Move, id, {x, y}, {}});
}
void Input::PushPointerUp(int id, float x, float y) {
  S().queued_pointer.push_back({PointerInputEvent::Kind::Up, id, {x, y}, {}});
}
void Input::PushWheel(float dx, float dy) {
  S().queued_pointer.push_back({PointerInputEvent::Kind::Wheel, 0, S().mouse, {dx, dy}});
}
void Input::PushKey(KeyCode key, bool down) { S().queued_keys.push_back({key, down}); }

void Input::ProcessQueued() {
  State& s = S();
  s.went_down.reset();
  s.went_up.reset();
  s.scroll = {};
  s.any_pointer_down = false;
  // A finger released last frame was kept so that queries could see its release; it goes now. The
  // others start the frame with no edges and a new base for their movement.
  for (auto it = s.fingers.begin(); it != s.fingers.end();) {
    if (!it->second.held) {
      it = s.fingers.erase(it);
      continue;
    }
    it->second.went_down = it->second.went_up = false;
    it->second.frame_start = it->second.position;
    ++it;
  }

  for (const KeyEvent& k : s.queued_keys) {
    size_t i = Index(k.key);
    if (i == 0) continue;
    // Edges need a change of the held state, so a repeated down while the key is held sets
    // nothing. A press and release in one frame set both went_down and went_up and leave held
    // false.
    if (k.down && !s.held[i]) s.went_down[i] = true;
    if (!k.down && s.held[i]) s.went_up[i] = true;
    s.held[i] = k.down;
  }
  s.queued_keys.clear();

  s.frame_events = std::move(s.queued_pointer);
  s.queued_pointer.clear();
  for (PointerInputEvent& e : s.frame_events) {
    if (e.kind == PointerInputEvent::Kind::Wheel) {
      // The position stored by PushWheel may be out of date: if the mouse was at (0,0) and a move
      // to (50,50) is queued before the wheel, the wheel event belongs at (50,50).
      e.position = s.mouse;
      s.scroll += e.wheel;
      continue;
    }
    auto [it, fresh] = s.fingers.try_emplace(e.id);
    Finger& f = it->second;
    // A new finger has no earlier position, so without this its first movement would be measured
    // from the origin.
    if (fresh) f.frame_start = e.position;
    f.position = e.position;
    if (e.id == 0) s.mouse = e.position;
    if (e.kind == PointerInputEvent::Kind::Down && !f.held) {
      f.held = f.went_down = true;
      s.any_pointer_down = true;
    } else if (e.kind == PointerInputEvent::Kind::Up && f.held) {
      f.held = false;
      f.went_up = true;
    }
  }
  // Hover moves of a mouse that is not pressed are no touch.
  for (auto it = s.fingers.begin(); it != s.fingers.end();)
    it = (!it->second.held && !it->second.went_up) ? s.fingers.erase(it) : std::next(it);
}

bool Input::GetKey(KeyCode key) { return Index(key) && S().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return Index(key) && S().went_down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return Index(key) && S().went_up[Index(key)]; }

bool Input::anyKey() {
  if (S().held.any()) return true;
  for (const auto& [id, f] : S().fingers)
    if (f.held) return true;
  return false;
}
bool Input::anyKeyDown() { return S().went_down.any() || S().any_pointer_down; }

bool Input::GetMouseButton(int button) {
  auto it = S().fingers.find(0);
  return button == 0 && it != S().fingers.end() && it->second.held;
}
bool Input::GetMouseButtonDown(int button) {
  auto it = S().fingers.find(0);
  return button == 0 && it != S().fingers.end() && it->second.went_down;
}
bool Input::GetMouseButtonUp(int button) {
  auto it = S().fingers.find(0);
  return button == 0 && it != S().fingers.end() && it->second.went_up;
}
Vector2 Input::mousePosition() { return S().mouse; }
Vector2 Input::mouseScrollDelta() { return S().scroll; }

int Input::touchCount() { return static_cast<int>(S().fingers.size()); }

Touch Input::GetTouch(int index) {
  Touch t;
  if (index < 0 || index >= touchCount()) return t;
  auto it = std::next(S().fingers.begin(), index);
  const Finger& f = it->second;
  t.fingerId = it->first;
  t.position = f.position;
  t.deltaPosition = f.position - f.frame_start;
  // The press is tested first, so a tap that begins and ends inside one frame is reported as
  // Began.
  if (f.went_down) t.phase = TouchPhase::Began;
  else if (f.went_up) t.phase = TouchPhase::Ended;
  else if (t.deltaPosition == Vector2{}) t.phase = TouchPhase::Stationary;
  else t.phase = TouchPhase::Moved;
  return t;
}

const std::vector<PointerInputEvent>& Input::pointerEvents() { return S().frame_events; }

}  // namespace engine
