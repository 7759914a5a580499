// Driver scripts (--script FILE), parsed and run against a small scene. Commands that write files are
// left out. The game's frames are not what is under test, so each wait is kept short, a script gets a
// dozen frames of waiting in all and a phone-sized screen at most: a long script of "frames 3" lines or a
// "screen 8192x8192" spent the run drawing. Every run starts on the same screen, as a replay does.
#include <algorithm>
#include <sstream>

#include "engine/automation/driver.h"
#include "engine/automation/state_dump.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "fuzz_support.h"

namespace {
void BuildScene() {
  auto* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  for (const char* name : {"play", "Item", "Item", "CoverPopup"}) {
    auto* child = engine::GameObject::Create(name, canvas);
    child->AddComponent<engine::RectTransform>()->sizeDelta = {100, 100};
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::DataFolder();
    engine::Input::Install();
    engine::UiSystem::Install();
    engine::SceneManager::SetBuildList({{"menu", BuildScene}});
    engine::StateDump::Register("list", [] { return nlohmann::ordered_json{{"names", {"a", "b"}}}; });
    return true;
  }();
  (void)ready;
  std::string error;
  auto commands = engine::Script::Parse(fuzz::Text(data, size), "fuzz.txt", &error);
  if (!commands) return 0;
  engine::Engine::Reset();
  engine::Input::Reset();
  engine::EventSystem::Reset();
  engine::Screen::SetSize(540, 960);
  std::ostringstream out;
  engine::Driver driver(out);
  engine::SceneManager::LoadSceneNow(0);
  using Kind = engine::ScriptCommand::Kind;
  int framesLeft = 12;
  for (engine::ScriptCommand c : *commands) {
    if (c.kind == Kind::Screenshot || (c.kind == Kind::Dump && !c.text.empty())) continue;
    if (c.kind == Kind::Frames) {
      c.x = std::clamp(c.x, 0.0, static_cast<double>(std::clamp(framesLeft, 0, 3)));
      framesLeft -= static_cast<int>(c.x);
    }
    if (c.kind == Kind::Wait) {
      c.x = framesLeft > 0 ? std::min(c.x, 0.05) : 0.0;
      framesLeft -= 3;
    }
    if (c.kind == Kind::Screen) {
      c.x = std::min(c.x, 1080.0);
      c.y = std::min(c.y, 1920.0);
    }
    driver.Execute(c);
    if (driver.quitRequested()) break;
  }
  engine::Engine::Reset();
  return 0;
}
