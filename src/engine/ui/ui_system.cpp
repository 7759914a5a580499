#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_context.h"
#include "engine/ui/ui_internal.h"

namespace engine {
namespace {

struct State {
  int input_hook = 0;
  int render_hook = 0;
  std::unique_ptr<Frame> front = std::make_unique<Frame>(1, 1);
  std::unique_ptr<Frame> back = std::make_unique<Frame>(1, 1);
  std::unique_ptr<Renderer> renderer;
  uint64_t version = 0;
  std::string drawn_key, next_key;  // what the front frame shows, and this frame's
  bool drawn_key_valid = false;
};

State& S() {
  static State state;
  return state;
}

std::vector<GameObject*> Roots() {
  std::vector<GameObject*> out;
  for (Scene* scene : {&Engine::activeScene(), &Engine::persistentScene()})
    for (const auto& r : scene->roots())
      if (!r->destroyed()) out.push_back(r.get());
  return out;
}

template <class T>
T* Enabled(const GameObject& o) {
  for (T* c : o.GetComponents<T>())
    if (c->enabled()) return c;
  return nullptr;
}

void FitTree(GameObject& o) {
  for (const auto& child : o.children())
    if (child->activeSelf()) FitTree(*child);
  for (ContentSizeFitter* f : o.GetComponents<ContentSizeFitter>())
    if (f->enabled()) f->Fit();
}

void ArrangeTree(GameObject& o) {
  if (auto* group = Enabled<LayoutGroup>(o)) group->SetLayout();
  for (const auto& child : o.children()) {
    if (!child->activeSelf()) continue;
    if (auto* rt = child->GetComponent<RectTransform>()) rt->UpdateLocalPosition();
    ArrangeTree(*child);
  }
}

void PlaceCanvasRoot(GameObject& o) {
  if (auto* rt = o.GetComponent<RectTransform>()) rt->UpdateLocalPosition();
  else priv::PlaceRootCanvas(o);
}

void LayoutTree(GameObject& o) {
  if (!o.activeSelf()) return;
  if (priv::RootCanvasOn(o)) {
    FitTree(o);
    PlaceCanvasRoot(o);
    ArrangeTree(o);
    return;
  }
  for (const auto& child : o.children()) LayoutTree(*child);
}

struct WalkState {
  int layer;
  std::optional<Rect> clip;
  float alpha;
  bool blocks;
};

void Walk(GameObject& o, WalkState ws, std::vector<priv::DrawLayer>& layers) {
  if (!o.activeSelf() || o.destroyed()) return;
  if (auto* canvas = o.GetComponent<Canvas>()) {
    if (!canvas->enabled()) return;
    if (ws.layer < 0 || canvas->overrideSorting) {
      float scale = ws.layer < 0 ? priv::RootCanvasScale(o) : layers[ws.layer].scale;
      layers.push_back({canvas->sortingOrder, scale, {}});
      ws.layer = static_cast<int>(layers.size()) - 1;
    }
  }
  if (ws.layer >= 0) {
    for (CanvasGroup* g : o.GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      ws.alpha = g->ignoreParentGroups ? g->alpha : ws.alpha * g->alpha;
      ws.blocks = g->ignoreParentGroups ? g->blocksRaycasts : ws.blocks && g->blocksRaycasts;
    }
    Mask* mask = Enabled<Mask>(o);
    for (const auto& c : o.components()) {
      auto* drawable = dynamic_cast<ICanvasDrawable*>(c.get());
      if (!drawable || !c->enabled()) continue;
      auto* graphic = dynamic_cast<Graphic*>(c.get());
      layers[ws.layer].items.push_back(
          {&o, drawable, graphic, ws.clip, ws.alpha, ws.blocks, graphic && mask && !mask->showMaskGraphic});
    }
    if (mask || Enabled<RectMask2D>(o)) {
      Rect bounds = priv::TransformedBounds(priv::LocalToScreenMatrix(o), LocalRectOf(o));
      ws.clip = ws.clip ? priv::Intersect(*ws.clip, bounds) : bounds;
    }
  }
  for (const auto& child : o.children()) Walk(*child, ws, layers);
}

// A screen whose first drawing is an opaque plain image over the whole frame (a level's background)
// hides whatever a clear would have put there.
bool FirstItemPaintsWholeFrame(const std::vector<priv::DrawLayer>& layers, int w, int h) {
  for (const priv::DrawLayer& layer : layers)
    for (const priv::DrawItem& item : layer.items) {
      if (item.hidden) continue;
      auto* image = dynamic_cast<const Image*>(item.graphic);
      return image && !item.clip &&
             image->PaintsWholeFrame(priv::LocalToScreenMatrix(*item.object), item.alpha, w, h);
    }
  return false;
}

}  // namespace

namespace priv {
std::vector<DrawLayer> CollectLayers() {
  std::vector<DrawLayer> layers;
  for (GameObject* root : Roots()) Walk(*root, {-1, std::nullopt, 1, true}, layers);
  std::stable_sort(layers.begin(), layers.end(),
                   [](const DrawLayer& a, const DrawLayer& b) { return a.sortingOrder < b.sortingOrder; });
  return layers;
}
}  // namespace priv

void UiSystem::Install() {
  Input::Install();
  State& s = S();
  if (s.input_hook) return;
  s.input_hook = Engine::AddFrameHook(FramePhase::Input, [] {
    Layout();
    EventSystem::ProcessFrame();
  });
  s.render_hook = Engine::AddFrameHook(FramePhase::Render, [] {
    if (renderEveryFrame) Render();
  });
}

void UiSystem::Uninstall() {
  State& s = S();
  if (!s.input_hook) return;
  Engine::RemoveFrameHook(s.input_hook);
  Engine::RemoveFrameHook(s.render_hook);
  s.input_hook = s.render_hook = 0;
  EventSystem::Reset();
}

bool UiSystem::installed() { return S().input_hook != 0; }

void UiSystem::Layout() {
  for (GameObject* root : Roots()) LayoutTree(*root);
}

void UiSystem::LayoutObject(GameObject& object) {
  std::vector<GameObject*> chain;
  GameObject* root = nullptr;
  for (GameObject* o = &object; o; o = o->parent()) {
    chain.push_back(o);
    if (priv::RootCanvasOn(*o)) root = o;
  }
  if (!root) return;
  while (chain.back() != root) chain.pop_back();
  std::reverse(chain.begin(), chain.end());
  PlaceCanvasRoot(*root);
  for (size_t i = 1; i < chain.size(); ++i) {
    if (auto* group = Enabled<LayoutGroup>(*chain[i - 1])) group->SetLayout();
    if (auto* rt = chain[i]->GetComponent<RectTransform>()) rt->UpdateLocalPosition();
  }
}

void UiSystem::Render() {
  State& s = S();
  Layout();
  int w = Screen::width(), h = Screen::height();
  if (s.back->width() != w || s.back->height() != h) {
    s.back->Resize(w, h);
    s.renderer.reset();
  }
  if (!s.renderer) s.renderer = std::make_unique<Renderer>(*s.back);

  // An idle screen is not drawn again: the keys of everything drawable are compared with the last
  // drawn frame's, and only a difference (or something that cannot describe itself) redraws.
  const std::vector<priv::DrawLayer> layers = priv::CollectLayers();
  std::string& key = s.next_key;
  key.clear();
  bool describable = true;
  AppendKeyBytes(key, w);
  AppendKeyBytes(key, h);
  AppendKeyBytes(key, backgroundColor);
  for (const priv::DrawLayer& layer : layers) {
    for (const priv::DrawItem& item : layer.items) {
      if (item.hidden) continue;
      AppendKeyBytes(key, item.drawable);
      AppendKeyBytes(key, Button::PressTransform(*item.object) * priv::LocalToScreenMatrix(*item.object));
      AppendKeyBytes(key, LocalRectOf(*item.object));
      AppendKeyBytes(key, item.alpha);
      AppendKeyBytes(key, item.clip.has_value());
      if (item.clip) AppendKeyBytes(key, *item.clip);
      describable = item.drawable->AppendDrawKey(key) && describable;
    }
  }
  if (describable && s.drawn_key_valid && key == s.drawn_key) return;
  std::swap(s.drawn_key, s.next_key);
  s.drawn_key_valid = describable;

  Renderer& r = *s.renderer;
  if (!FirstItemPaintsWholeFrame(layers, w, h)) r.Clear(backgroundColor);

  for (const priv::DrawLayer& layer : layers) {
    for (const priv::DrawItem& item : layer.items) {
      if (item.hidden) continue;
      if (item.clip) r.PushClip(*item.clip);
      UiDrawContext context{r, *s.back, item.object,
                            Button::PressTransform(*item.object) * priv::LocalToScreenMatrix(*item.object),
                            item.alpha, item.clip};
      item.drawable->Draw(context);
      if (item.clip) r.PopClip();
    }
  }

  bool same = s.front->width() == w && s.front->height() == h &&
              std::memcmp(s.front->data(), s.back->data(), sizeof(Color32) * w * h) == 0;
  if (same) return;
  std::swap(s.front, s.back);
  s.renderer.reset();
  ++s.version;
}

const Frame& UiSystem::frame() { return *S().front; }
uint64_t UiSystem::frameVersion() { return S().version; }

}  // namespace engine
