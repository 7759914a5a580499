#include "engine/ui/popup_watch.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

std::vector<GameObject*> RootCanvases() {
  std::vector<GameObject*> out;
  for (GameObject* o : GameObject::AllObjects(false))
    if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) out.push_back(o);
  return out;
}

// What stood under each root canvas right after the last scene load: those are the scene's own screens,
// not popups, unless their name says so.
std::vector<Ref<GameObject>>& Baseline() {
  static std::vector<Ref<GameObject>> baseline;
  return baseline;
}

void TakeBaseline() {
  auto& baseline = Baseline();
  baseline.clear();
  for (GameObject* o : GameObject::AllObjects(true))
    if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
      for (const auto& child : o->children()) baseline.emplace_back(child.get());
}

bool InBaseline(const GameObject* o) {
  const auto& baseline = Baseline();
  return std::any_of(baseline.begin(), baseline.end(), [o](const Ref<GameObject>& r) { return r.get() == o; });
}

bool EndsWith(const std::string& name, const std::string& end) {
  return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// A panel that the scene keeps hidden until it opens over the screen is named "...Panel"; the
// lower-case "panel" of a screen's own strip ("socialpanel") is not one.
bool NamedPopup(const std::string& name) {
  std::string lower;
  for (char ch : name) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return lower.find("popup") != std::string::npos || EndsWith(name, "Panel");
}

}  // namespace

void PopupWatch::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SceneManager::sceneLoaded.Subscribe([](int) { TakeBaseline(); });
  TakeBaseline();
}

std::vector<GameObject*> PopupWatch::OpenObjects() {
  std::vector<GameObject*> out;
  for (GameObject* canvas : RootCanvases())
    for (const auto& child : canvas->children())
      if (child->activeSelf() && !child->destroyed() && (NamedPopup(child->name()) || !InBaseline(child.get())))
        out.push_back(child.get());
  return out;
}

std::vector<std::string> PopupWatch::Open() {
  std::vector<std::string> out;
  for (GameObject* o : OpenObjects()) out.push_back(o->name());
  return out;
}

bool PopupWatch::AnyOpenBut(const GameObject* except) {
  for (GameObject* o : OpenObjects()) {
    bool inside = false;
    for (const GameObject* p = except; p && !inside; p = p->parent()) inside = p == o;
    if (o != except && !inside) return true;
  }
  return false;
}

}  // namespace engine
