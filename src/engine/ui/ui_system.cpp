/*
 * Lays out the canvases of the active and persistent scenes and draws them into an off-screen
 * frame, redoing either only when a byte key built from its inputs has changed. Each engine frame,
 * the Input hook settles the layout before events are processed, and the Render hook lays out
 * again if needed, flattens the trees into sorted layers and draws those. Layout and drawing share
 * one static state: two frames that swap roles after each drawing, a renderer tied to the back
 * one, and the keys of the last pass and drawing.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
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
#include "engine/ui/ui_kind.h"

namespace engine {
namespace {

struct State {
  int input_hook = 0;
  int render_hook = 0;
  std::unique_ptr<Frame> front = std::make_unique<Frame>(1, 1);
  std::unique_ptr<Frame> back = std::make_unique<Frame>(1, 1);
  // Holds a reference to the back frame, so it must be reset whenever that frame is resized or
  // swapped.
  std::unique_ptr<Renderer> renderer;
  uint64_t version = 0;
  std::string drawn_key, next_key;  // what the front frame shows, and this frame's
  bool drawn_key_valid = false;
  std::string laid_key, probe_key;  // what the last layout pass left, and what there is now
  bool layout_settled = false;      // the last pass changed nothing: running it again would not either
  bool layout_dirty = true;
  uint64_t layouts = 0;
};

State& S() {
  static State state;
  return state;
}

// Active scene first, then the persistent one; that order decides ties between equal sorting
// orders. The list is a snapshot of raw pointers, good for one pass only.
std::vector<GameObject*> Roots() {
  std::vector<GameObject*> out;
  for (Scene* scene : {&Engine::activeScene(), &Engine::persistentScene()})
    for (const auto& r : scene->roots())
      if (!r->destroyed()) out.push_back(r.get());
  return out;
}

// Looks past disabled components of the type, so a disabled first one does not hide an enabled
// second.
template <class T>
T* Enabled(const GameObject& o) {
  for (T* c : o.GetComponents<T>())
    if (c->enabled()) return c;
  return nullptr;
}

// Children go before their parent, because a fitter may size its object from sizes the fitters
// below have just set.
void FitTree(GameObject& o) {
  for (const auto& child : o.children())
    if (child->activeSelf()) FitTree(*child);
  for (ContentSizeFitter* f : o.GetComponents<ContentSizeFitter>())
    if (f->enabled()) f->Fit();
}

// Works from the top down: the group sets its children's rects first, then each child turns its
// anchors into a position, and only then are the grandchildren placed against it.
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

// Searches downwards for root canvases and stops at each one found, since the fit and arrange
// walks cover everything below it, nested canvases included.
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

// The walk state is passed by value, so a clip or alpha set here reaches this object's descendants
// but not its siblings. The layer is an index, not a pointer, because adding a layer can move the
// vector's storage.
void Walk(GameObject& o, WalkState ws, std::vector<priv::DrawLayer>& layers) {
  if (!o.activeSelf() || o.destroyed()) return;
  Canvas* canvas = nullptr;
  Mask* mask = nullptr;
  bool rect_mask = false;
  for (const auto& c : o.components()) {
    const uint32_t kinds = c->kindTags();
    if ((kinds & ui_kind::kCanvas) && !canvas) canvas = static_cast<Canvas*>(c.get());
    if ((kinds & ui_kind::kMask) && !mask && c->enabled()) mask = static_cast<Mask*>(c.get());
    if ((kinds & ui_kind::kRectMask2D) && c->enabled()) rect_mask = true;
  }
  if (canvas) {
    // A disabled canvas takes its whole subtree off the screen, nested canvases too.
    if (!canvas->enabled()) return;
    // A nested canvas that does not override sorting adds its items to the layer it is already in.
    if (ws.layer < 0 || canvas->overrideSorting) {
      float scale = ws.layer < 0 ? priv::RootCanvasScale(o) : layers[ws.layer].scale;
      layers.push_back({canvas->sortingOrder, scale, {}});
      ws.layer = static_cast<int>(layers.size()) - 1;
    }
  }
  if (ws.layer >= 0) {
    for (const auto& c : o.components()) {
      if (!(c->kindTags() & ui_kind::kCanvasGroup) || !c->enabled()) continue;
      const auto& g = static_cast<const CanvasGroup&>(*c);
      // Groups multiply down the tree: 0.5 inside 0.5 gives 0.25, while a group of 0.8 that
      // ignores its parents starts afresh at 0.8.
      ws.alpha = g.ignoreParentGroups ? g.alpha : ws.alpha * g.alpha;
      ws.blocks = g.ignoreParentGroups ? g.blocksRaycasts : ws.blocks && g.blocksRaycasts;
    }
    for (const auto& c : o.components()) {
      ICanvasDrawable* drawable = c->canvasDrawable();
      if (!drawable || !c->enabled()) continue;
      auto* graphic = (c->kindTags() & ui_kind::kGraphic) ? static_cast<Graphic*>(c.get()) : nullptr;
      layers[ws.layer].items.push_back(
          {&o, drawable, graphic, ws.clip, ws.alpha, ws.blocks, graphic && mask && !mask->showMaskGraphic});
    }
    // Narrowed only after this object's own items were added, so a mask clips its descendants and
    // not its own graphic.
    if (mask || rect_mask) {
      Rect bounds = priv::TransformedBounds(priv::LocalToScreenMatrix(o), LocalRectOf(o));
      ws.clip = ws.clip ? priv::Intersect(*ws.clip, bounds) : bounds;
    }
  }
  for (const auto& child : o.children()) Walk(*child, ws, layers);
}

// A screen whose first drawing is an opaque plain image over the whole frame (a level's background)
// hides whatever a clear would have put there.
bool FirstItemPaintsWholeFrame(const std::vector<priv::DrawLayer>& layers, int w, int h) {
  // The first item that is not hidden decides alone; whatever is drawn later does not matter.
  for (const priv::DrawLayer& layer : layers)
    for (const priv::DrawItem& item : layer.items) {
      if (item.hidden) continue;
      const Graphic* g = item.graphic;
      auto* image = g && (g->kindTags() & ui_kind::kImage) ? static_cast<const Image*>(g) : nullptr;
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
  // The sort must be stable, or canvases of equal order would lose their hierarchy order.
  std::stable_sort(layers.begin(), layers.end(),
                   [](const DrawLayer& a, const DrawLayer& b) { return a.sortingOrder < b.sortingOrder; });
  return layers;
}
}  // namespace priv

void UiSystem::Install() {
  Input::Install();
  State& s = S();
  if (s.input_hook) return;
  // Layout comes before the events so that taps are tested against this frame's rects.
  s.input_hook = Engine::AddFrameHook(FramePhase::Input, [] {
    LayoutIfChanged();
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

namespace {

// The screen size is part of the key because root canvas rects derive from it.
void BuildLayoutKey(std::string& key) {
  key.clear();
  AppendKeyBytes(key, Screen::width());
  AppendKeyBytes(key, Screen::height());
  for (GameObject* root : Roots()) priv::AppendLayoutKey(key, *root);
}

// Lays out the state whose key is in probe_key.
void LayOutProbed() {
  State& s = S();
  for (GameObject* root : Roots()) LayoutTree(*root);
  ++s.layouts;
  BuildLayoutKey(s.laid_key);
  // If a pass turns key A into B, the next call runs again; once it starts and ends at B the
  // layout is settled, and later calls skip until something changes.
  s.layout_settled = s.laid_key == s.probe_key;
  s.layout_dirty = false;
}

}  // namespace

void UiSystem::Layout() {
  BuildLayoutKey(S().probe_key);
  LayOutProbed();
}

bool UiSystem::LayoutIfChanged() {
  State& s = S();
  BuildLayoutKey(s.probe_key);
  if (!s.layout_dirty && s.layout_settled && s.probe_key == s.laid_key) return false;
  LayOutProbed();
  return true;
}

void UiSystem::MarkLayoutDirty() { S().layout_dirty = true; }
uint64_t UiSystem::layoutCount() { return S().layouts; }

// Places only the path from the topmost root canvas down to the object, without running fitters.
// Keys, dirty flag and pass count stay untouched, so the next full pass is still decided as
// before.
void UiSystem::LayoutObject(GameObject& object) {
  std::vector<GameObject*> chain;
  GameObject* root = nullptr;
  for (GameObject* o = &object; o; o = o->parent()) {
    chain.push_back(o);
    if (priv::RootCanvasOn(*o)) root = o;
  }
  if (!root) return;
  while (chain.back() != root) chain.pop_back();
  // Root first, since each rect is placed against a parent that must already be in place.
  std::reverse(chain.begin(), chain.end());
  PlaceCanvasRoot(*root);
  for (size_t i = 1; i < chain.size(); ++i) {
    if (auto* group = Enabled<LayoutGroup>(*chain[i - 1])) group->SetLayout();
    if (auto* rt = chain[i]->GetComponent<RectTransform>()) rt->UpdateLocalPosition();
  }
}

void UiSystem::Render() {
  State& s = S();
  LayoutIfChanged();
  int w = Screen::width(), h = Screen::height();
  // Only the back frame is resized; the other one catches up when it next becomes the back frame.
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
      // The drawable's address tells apart two components that would otherwise describe themselves
      // alike.
      AppendKeyBytes(key, item.drawable);
      AppendKeyBytes(key, Button::PressTransform(*item.object) * priv::LocalToScreenMatrix(*item.object));
      AppendKeyBytes(key, LocalRectOf(*item.object));
      AppendKeyBytes(key, item.alpha);
      AppendKeyBytes(key, item.clip.has_value());
      if (item.clip) AppendKeyBytes(key, *item.clip);
      // The call stands before && so that it still runs after an earlier item has failed to
      // describe itself.
      describable = item.drawable->AppendDrawKey(key) && describable;
    }
  }
  if (describable && s.drawn_key_valid && key == s.drawn_key) return;
  std::swap(s.drawn_key, s.next_key);
  // An incomplete key must not match later, so the frame after an indescribable one is drawn too.
  s.drawn_key_valid = describable;

  Renderer& r = *s.renderer;
  // The back frame still holds an older picture, so it has to be cleared unless the first item
  // covers it.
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

  // The keys differed, so the frame is new: comparing its 8 MB with the last one cost more than an
  // upload of the rare frame that comes out the same.
  std::swap(s.front, s.back);
  s.renderer.reset();
  ++s.version;
}

// The reference goes stale at the next drawing, when this frame becomes the back one; fetch it
// again whenever the version changes.
const Frame& UiSystem::frame() { return *S().front; }
uint64_t UiSystem::frameVersion() { return S().version; }

}  // namespace engine
