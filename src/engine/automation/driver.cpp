/*
 * Runs scripted commands against the game and writes their answers to out_. RunScript parses the
 * text, Run goes through the commands until one fails or the game has quit, and Execute hands each
 * to its method. Gestures and keys push input events and then step loop_ through Frames, so that
 * the game gets to see each state. Expect compares a value with the same JSON that Dump builds.
 * quit_ stays set once a quit is noticed, and Run then skips what is left.
 */
#include "engine/automation/driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>

#include "engine/audio/audio_mixer.h"
#include "engine/automation/object_path.h"
#include "engine/automation/state_dump.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/json_record.h"
#include "engine/render/frame.h"
#include "engine/ui/popup_watch.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_automation.h"
#include "engine/ui/ui_probe.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

constexpr int kDragSteps = 8;

// A dump key "a.b.0" walks objects by key and arrays by index.
const Driver::Json* Walk(const Driver::Json& root, std::string_view key) {
  // The result points into root, so root must outlive it. In {"popups": ["Shop"]} the key
  // "popups.0" first finds the array, then its element "Shop". A part that is missing, or that
  // goes below a plain value, gives nullptr.
  const Driver::Json* node = &root;
  size_t start = 0;
  // The <= lets a trailing dot count as one more, empty part: "a." looks for the key "" inside a
  // and does not quietly return a itself.
  while (start <= key.size()) {
    size_t dot = key.find('.', start);
    std::string part(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (node->is_object()) {
      auto it = node->find(part);
      if (it == node->end()) return nullptr;
      node = &*it;
    } else if (node->is_array()) {
      // Digits only, so "-1" and "1x" are missing keys too.
      if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return nullptr;
      size_t index = 0;
      // from_chars, not stoul: an index past 64 bits is a missing key, not an exception.
      auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
      if (ec != std::errc() || end != part.data() + part.size() || index >= node->size()) return nullptr;
      node = &(*node)[index];
    } else {
      return nullptr;
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return node;
}

// The far edges are outside: on a screen 800 wide, x = 799.5 is on it and x = 800 is not.
bool OnScreen(Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x < Screen::width() && p.y < Screen::height(); }

}  // namespace

void Driver::InstallPopupWatch() { PopupWatch::Install(); }

std::vector<std::string> Driver::ActivePopups() { return PopupWatch::Open(); }

Driver::Driver(std::ostream& out, double step_seconds) : out_(out), loop_(step_seconds) { InstallPopupWatch(); }
Driver::Driver() : Driver(std::cout) {}

Driver::Result Driver::RunScript(std::string_view text, const std::string& name) {
  std::string error;
  auto commands = Script::Parse(text, name, &error);
  if (!commands) return Result::Fail(error);
  return Run(*commands, name);
}

Driver::Result Driver::Run(const std::vector<ScriptCommand>& commands, const std::string& name) {
  for (const ScriptCommand& c : commands) {
    // Checked before each command, so a quit during the last one skips nothing and logs nothing. A
    // quit is not a failure: Run still returns success.
    if (quit_ || Engine::quitRequested()) {
      quit_ = true;
      Log::Info(name + ":" + std::to_string(c.line) + ": the game has quit; the rest of the script is skipped");
      break;
    }
    Result r = Execute(c);
    // The message leads with the script name and line, as in "smoke:12: ", then the command as
    // written and the reason.
    if (!r) return Result::Fail(name + ":" + std::to_string(c.line) + ": " + c.source + ": " + r.error);
  }
  return {};
}

Driver::Result Driver::Execute(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::Frames: Frames(static_cast<int>(c.x)); return {};
    case Kind::Wait: Wait(c.x); return {};
    case Kind::Tap: return Tap(c.text);
    case Kind::TapAt: TapAt(static_cast<float>(c.x), static_cast<float>(c.y)); return {};
    case Kind::Screen: Resize(static_cast<int>(c.x), static_cast<int>(c.y)); return {};
    case Kind::Drag: return Drag(c.text, static_cast<float>(c.x), static_cast<float>(c.y));
    case Kind::Key: {
      auto key = Script::KeyNamed(c.text);
      if (!key) return Result::Fail("unknown key");
      Key(*key);
      return {};
    }
    case Kind::App: return App(c.text);
    // DumpJson: a path or an object name need not be valid UTF-8, and dump() throws on that.
    case Kind::Find: out_ << DumpJson(Find(c.text)) << std::endl; return {};
    case Kind::Tree: return Tree(c.text, out_);
    case Kind::Tappable: out_ << Tappable().dump() << std::endl; return {};
    case Kind::Dump: {
      // Built once, so the printed line and the one in the file are the same snapshot.
      std::string line = DumpJson(Dump());
      out_ << line << std::endl;
      if (!c.text.empty()) {
        std::ofstream file(c.text, std::ios::binary | std::ios::trunc);
        file << line << '\n';
        if (!file) return Result::Fail("cannot write " + c.text);
      }
      return {};
    }
    case Kind::Screenshot: return Screenshot(c.text);
    case Kind::Expect: return Expect(c.text, c.value);
    case Kind::Log: Log::Info(c.text); return {};
    case Kind::Layout: out_ << Json{{"layout", Layout()}}.dump() << std::endl; return {};
  }
  return Result::Fail("unknown command");
}

void Driver::Frames(int count) {
  // Steps one frame at a time so that a quit takes effect after the frame that asked for it, not
  // after the whole count.
  for (int i = 0; i < count && !Engine::quitRequested(); ++i) loop_.RunFrames(1);
  if (Engine::quitRequested()) quit_ = true;
}

void Driver::Wait(double seconds) {
  const double target = Time::time() + seconds;
  // Game time stands still at time scale 0; give up after ten times the frames the wait should take.
  // Counted in double and capped: a wait of years must not overflow the int.
  const int cap = static_cast<int>(std::clamp(std::ceil(seconds / loop_.step()) * 10, 10.0, 1e9));
  int frames = 0;
  // The small tolerance absorbs rounding in the summed frame times; without it a wait could run
  // one frame too many.
  while (Time::time() + 1e-9 < target && frames < cap && !Engine::quitRequested()) {
    loop_.RunFrames(1);
    ++frames;
  }
  if (Time::time() + 1e-9 < target && !Engine::quitRequested())
    Log::Warning("wait " + std::to_string(seconds) + ": game time hardly moves (time scale " +
                 std::to_string(Time::timeScale()) + "); stopped after " + std::to_string(frames) + " frames");
  if (Engine::quitRequested()) quit_ = true;
}

Driver::Result Driver::Tap(std::string_view path) {
  std::string error;
  GameObject* object = ObjectPath::FindUnique(path, &error);
  if (!object) return Result::Fail(error);
  // Laid out before the centre is read, so the tap aims at where the object is now, for example
  // right after a screen command, which runs no frame.
  UiSystem::Layout();
  Vector2 centre = RectTransformUtility::ScreenCenter(*object);
  // Fails before any input is pushed, so a refused tap leaves no finger down.
  if (!OnScreen(centre))
    return Result::Fail(object->Path() + " lies off the screen (centre " + std::to_string(centre.x) + ", " +
                        std::to_string(centre.y) + ")");
  // Not an error: a popup over the button is what the player would hit, and scripts check for that.
  if (!UiProbe::CentreReaches(*object)) {
    GameObject* top = UiProbe::TopmostAt(centre);
    Log::Info("tap " + std::string(path) + ": " + (top ? top->Path() : std::string("nothing")) +
              " takes the tap, not " + object->Path());
  }
  TapAt(centre.x, centre.y);
  return {};
}

void Driver::TapAt(float x, float y) {
  // A finger rests for a frame before lifting, as on a phone; both frames run.
  Input::PushPointerDown(0, x, y);
  Frames(1);
  Input::PushPointerUp(0, x, y);
  Frames(1);
}

// Steps no frame itself; game code that checks the size once a frame notices it when a later
// command runs one.
void Driver::Resize(int width, int height) { Screen::SetSize(width, height); }

Driver::Result Driver::Drag(std::string_view path, float dx, float dy) {
  std::string error;
  GameObject* object = ObjectPath::FindUnique(path, &error);
  if (!object) return Result::Fail(error);
  UiSystem::Layout();
  Vector2 from = RectTransformUtility::ScreenCenter(*object);
  if (!OnScreen(from)) return Result::Fail(object->Path() + " lies off the screen");
  Input::PushPointerDown(0, from.x, from.y);
  Frames(1);
  // Spreads the way over kDragSteps frames so that the game sees a moving finger, not a jump. With
  // dx = 80 the moves land at 10, 20 and so on up to 80, the point where the finger lifts. The
  // whole drag takes 10 frames: one down, eight moving, one up. Only the starting point has to be
  // on the screen.
  for (int i = 1; i <= kDragSteps; ++i) {
    float t = static_cast<float>(i) / kDragSteps;
    Input::PushPointerMove(0, from.x + dx * t, from.y + dy * t);
    Frames(1);
  }
  Input::PushPointerUp(0, from.x + dx, from.y + dy);
  Frames(1);
  return {};
}

// The key stays down for one whole frame and is up in the next, so code that polls once a frame
// can see both states.
void Driver::Key(KeyCode key) {
  Input::PushKey(key, true);
  Frames(1);
  Input::PushKey(key, false);
  Frames(1);
}

Driver::Result Driver::App(std::string_view event) {
  if (event == "pause" || event == "resume") {
    bool paused = event == "pause";
    // Pause and resume also reach the mixer, before the game is told; the focus events leave the
    // sound alone.
    AudioMixer::current().SetPaused(paused);
    Engine::SendApplicationPause(paused);
  } else if (event == "focus-lost" || event == "focus-gained") {
    Engine::SendApplicationFocus(event == "focus-gained");
  } else if (event == "quit") {
    Engine::SendApplicationQuit();
    // Set directly, so Run skips the remaining commands whether or not the engine reports a quit
    // request.
    quit_ = quit_sent_ = true;
  } else {
    return Result::Fail("unknown application event \"" + std::string(event) + "\"");
  }
  return {};
}

Driver::Json Driver::Find(std::string_view path) const {
  Json out = Json::object();
  out["find"] = std::string(path);
  // A malformed path is an answer with an "error" field, not a failed command, so the script goes
  // on.
  if (!ObjectPath::Parse(path)) {
    out["error"] = "not a path";
    return out;
  }
  auto all = ObjectPath::Match(path, false);
  auto active = ObjectPath::Match(path, true);
  out["exists"] = !all.empty();
  out["active"] = !active.empty();
  out["count"] = all.size();
  // "path" needs a single match among all objects, while "reaches" and "fits" need a single match
  // among the active ones. With one active and two inactive matches, count is 3, "path" is left
  // out and "reaches" is there.
  if (all.size() == 1) out["path"] = all.front()->Path();
  if (active.size() == 1) {
    out["reaches"] = UiProbe::CentreReaches(*active.front());
    if (auto* text = active.front()->GetComponent<Text>()) {
      auto problem = UiProbe::TextProblem(*text);
      out["fits"] = !problem;
      if (problem) out["textProblem"] = *problem;
    }
  }
  return out;
}

namespace {
// The object's name with "[K]" when same-named siblings need telling apart, as `tree` shows it.
std::string IndexedName(const GameObject& o) {
  std::string name = o.name();
  if (const GameObject* parent = o.parent()) {
    // The index is the number of same-named siblings before this one. Among the children A, B, A
    // the last becomes "A[1]" and B stays plain. Roots have no parent to count in and keep their
    // bare name.
    int same = 0, index = 0;
    for (const auto& sibling : parent->children()) {
      if (sibling.get() == &o) index = same;
      if (sibling->name() == o.name()) ++same;
    }
    if (same > 1) name += "[" + std::to_string(index) + "]";
  }
  return name;
}
}  // namespace

Driver::Json Driver::Tappable() const {
  // Centres are read below, so the layout has to be current first.
  UiSystem::Layout();
  Json list = Json::array();
  for (GameObject* object : UiAutomation::Tappables()) {
    std::string path = IndexedName(*object);
    // Builds the path from the object up to its root, putting each ancestor in front, with indexes
    // where siblings share a name.
    for (const GameObject* p = object->parent(); p; p = p->parent()) path = IndexedName(*p) + "/" + path;
    // Same-named roots (two scenes' canvases) can still make a path ambiguous; such objects are left out.
    std::string error;
    if (ObjectPath::FindUnique(path, &error) != object) continue;
    const Vector2 centre = RectTransformUtility::ScreenCenter(*object);
    list.push_back({{"path", path}, {"x", std::round(centre.x)}, {"y", std::round(centre.y)}});
  }
  Json out = Json::object();
  out["tappable"] = std::move(list);
  return out;
}

Driver::Json Driver::Layout() const {
  auto boxes = [](const std::vector<LayoutItem>& items) {
    Json out = Json::array();
    for (const LayoutItem& i : items) {
      // A box is written as x, y, width, height. "text" appears only on items that have some, so
      // readers must allow for its absence.
      out.push_back({{"path", i.path}, {"box", {i.box.x, i.box.y, i.box.width, i.box.height}}});
      if (!i.text.empty()) out.back()["text"] = i.text;
    }
    return out;
  };
  LayoutScan scan = UiProbe::Scan();
  Json findings = Json::array();
  for (const LayoutFinding& f : scan.findings) findings.push_back({{"kind", f.kind}, {"path", f.path}, {"detail", f.detail}});
  return {{"findings", findings}, {"controls", boxes(scan.controls)}, {"texts", boxes(scan.texts)}};
}

Driver::Result Driver::Tree(std::string_view path, std::ostream& out) const {
  std::vector<GameObject*> tops;
  if (path.empty()) {
    for (GameObject* o : GameObject::AllObjects(false))
      if (!o->parent()) tops.push_back(o);
  } else {
    std::string error;
    GameObject* top = ObjectPath::FindUnique(path, &error);
    if (!top) return Result::Fail(error);
    tops.push_back(top);
  }
  // A std::function because the lambda calls itself for the children. It skips children that are
  // inactive or destroyed, with all below them, but does not check the tops. Skipped siblings
  // still count in IndexedName, so the printed indexes can have gaps.
  std::function<void(const GameObject&, int)> print = [&](const GameObject& o, int depth) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << IndexedName(o) << '\n';
    for (const auto& child : o.children())
      if (child->activeSelf() && !child->destroyed()) print(*child, depth + 1);
  };
  for (GameObject* top : tops) print(*top, 0);
  out.flush();
  return {};
}

Driver::Json Driver::Dump() const {
  Json out = Json::object();
  out["scene"] = SceneManager::activeSceneIndex();
  out["sceneName"] = SceneManager::activeSceneName();
  out["frame"] = Time::frameCount();
  // Rounded to milliseconds: 1.23456 is dumped as 1.235, and that is the value Expect compares
  // with.
  out["time"] = std::round(Time::time() * 1000) / 1000;
  out["popups"] = ActivePopups();
  Json sections = StateDump::Build();
  // The keys set above win: a registered section called "time" or "popups" is left out instead of
  // replacing them.
  for (auto it = sections.begin(); it != sections.end(); ++it)
    if (!out.contains(it.key())) out[it.key()] = std::move(it.value());
  return out;
}

Driver::Result Driver::Screenshot(const std::string& file) {
  // Draws the current state into the frame first; the game loop is not stepped, so taking a
  // picture does not move game time on.
  UiSystem::Render();
  if (!UiSystem::frame().SavePng(file)) return Result::Fail("cannot write the screenshot " + file);
  Log::Info("Screenshot written to " + file);
  return {};
}

Driver::Result Driver::Expect(std::string_view key, std::string_view value) const {
  Json dump = Dump();
  // Points into dump, which therefore has to stay alive until the end of the comparison.
  const Json* actual = Walk(dump, key);
  // The value is read as JSON first and taken as plain text if that fails: 3 becomes a number,
  // start becomes the string "start". A bare 12 is thus a number and does not match a dumped
  // string "12".
  Json expected = ParseJson(value).value_or(Json(std::string(value)));
  if (!actual) return Result::Fail("the dump has no " + std::string(key));
  // JSON numbers compare by value, so an expected 1 matches a dumped 1.0.
  if (*actual == expected) return {};
  // A plain string compares with a value's own text: `expect sceneName start` needs no quotes.
  if (actual->is_string() && expected.is_string() && actual->get<std::string>() == value) return {};
  return Result::Fail("expected " + DumpJson(expected) + ", the dump has " + DumpJson(*actual));
}

}  // namespace engine
