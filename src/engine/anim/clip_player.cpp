/*
 * Applies a clip's tracks to live objects while remembering, per target and property, the base
 * value that stood there before this player drove it. Play builds these bindings, carries known
 * bases over and writes the first frame through Advance. Advance moves the time and passes it to
 * SampleAt, which combines each evaluated track with its base and writes the result. Writes and
 * end actions can switch objects on or off and so call back into the player, which is why state is
 * copied or settled before them.
 */
#include "engine/anim/clip_player.h"

#include <cmath>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// A template without the object a track names is a content mistake worth one line, not one per play.
void WarnMissingTarget(const AnimationClip& clip, const GameObject& root, const std::string& path) {
  static std::set<std::string> warned;
  std::string key = clip.name + "|" + root.Path() + "|" + path;
  if (!warned.insert(key).second) return;
  Log::Warning("Animation clip " + clip.name + ": no object \"" + path + "\" under " + root.Path() +
               "; that track is skipped");
}

bool Drives(const AnimProperty p) { return p != AnimProperty::Active; }

}  // namespace

// Unused slots are 0. A missing component reads as 1 or white, so a fade that later adds a
// CanvasGroup starts from full opacity.
std::array<float, 4> ReadAnimProperty(GameObject& target, AnimProperty property) {
  Transform& t = target.transform();
  switch (property) {
    case AnimProperty::Alpha: {
      auto* g = target.GetComponent<CanvasGroup>();
      return {g ? g->alpha : 1.0f, 0, 0, 0};
    }
    case AnimProperty::GraphicAlpha: {
      auto* g = target.GetComponent<Graphic>();
      return {g ? g->color.a : 1.0f, 0, 0, 0};
    }
    case AnimProperty::Color: {
      auto* g = target.GetComponent<Graphic>();
      Color c = g ? g->color : Color::White();
      return {c.r, c.g, c.b, c.a};
    }
    case AnimProperty::Scale: return {t.localScale.x, t.localScale.y, 0, 0};
    case AnimProperty::Position: {
      if (auto* rt = target.GetComponent<RectTransform>()) return {rt->anchoredPosition.x, rt->anchoredPosition.y, 0, 0};
      return {t.localPosition.x, t.localPosition.y, 0, 0};
    }
    case AnimProperty::Rotation: return {t.localRotation, 0, 0, 0};
    case AnimProperty::Active: return {target.activeSelf() ? 1.0f : 0.0f, 0, 0, 0};
  }
  return {};
}

namespace {

// Alpha is the one property that creates its component; graphic properties on a target without a
// Graphic are ignored. Opacity is clamped to 0..1, while r, g, b, scale and position pass
// unchanged.
void WriteProperty(GameObject& target, AnimProperty property, const std::array<float, 4>& v) {
  Transform& t = target.transform();
  switch (property) {
    case AnimProperty::Alpha: {
      auto* g = target.GetComponent<CanvasGroup>();
      if (!g) g = target.AddComponent<CanvasGroup>();
      g->alpha = std::clamp(v[0], 0.0f, 1.0f);
      break;
    }
    case AnimProperty::GraphicAlpha:
      if (auto* g = target.GetComponent<Graphic>()) g->color.a = std::clamp(v[0], 0.0f, 1.0f);
      break;
    case AnimProperty::Color:
      if (auto* g = target.GetComponent<Graphic>()) g->color = Color(v[0], v[1], v[2], std::clamp(v[3], 0.0f, 1.0f));
      break;
    case AnimProperty::Scale:
      t.localScale.x = v[0];
      t.localScale.y = v[1];
      break;
    case AnimProperty::Position:
      if (auto* rt = target.GetComponent<RectTransform>()) {
        rt->anchoredPosition = {v[0], v[1]};
      } else {
        t.localPosition.x = v[0];
        t.localPosition.y = v[1];
      }
      break;
    case AnimProperty::Rotation: t.localRotation = v[0]; break;
    case AnimProperty::Active: {
      bool on = v[0] > 0.5f;
      if (target.activeSelf() != on) target.SetActive(on);
      break;
    }
  }
}

}  // namespace

// Searches the current bindings, then the spare ones. The pointer goes into one of those vectors,
// so it must be used before either changes; Play copies the base at once.
ClipPlayer::Binding* ClipPlayer::FindBinding(GameObject* target, AnimProperty property) {
  for (auto* list : {&bindings_, &spare_})
    for (Binding& b : *list)
      if (b.target.get() == target && b.property == property) return &b;
  return nullptr;
}

void ClipPlayer::Play(std::shared_ptr<const AnimationClip> clip, GameObject& root, bool restore_others) {
  if (!clip) return;
  std::vector<Binding> next;
  next.reserve(clip->tracks.size());
  for (const AnimationTrack& track : clip->tracks) {
    GameObject* target = track.path.empty() ? &root : root.Find(track.path);
    if (!target) WarnMissingTarget(*clip, root, track.path);
    // A missing target still gets a binding, with an empty reference, because SampleAt pairs
    // tracks and bindings by index.
    Binding b{Ref<GameObject>(target), track.property, {}};
    if (target) {
      // If a fade from alpha 1 is interrupted at 0.4, the base stays 1, so a relative track in the
      // new clip still multiplies 1. This lookup needs the previous bindings still in place.
      if (Binding* old = FindBinding(target, track.property)) b.base = old->base;
      else b.base = ReadAnimProperty(*target, track.property);
    }
    next.push_back(b);
  }
  // What the previous clip drove and this one does not: put back, or remember its start value so a
  // later clip that drives it again starts from the same rest value.
  std::vector<Binding> previous = std::move(bindings_);
  for (Binding& p : spare_) previous.push_back(p);
  spare_.clear();
  for (Binding& p : previous) {
    if (!p.target) continue;
    bool kept = false;
    for (const Binding& n : next) kept = kept || (n.target.get() == p.target.get() && n.property == p.property);
    if (kept) continue;
    if (restore_others) Restore(p);
    else spare_.push_back(p);
  }
  bindings_ = std::move(next);
  clip_ = std::move(clip);
  root_ = Ref<GameObject>(&root);
  time_ = 0;
  playing_ = true;
  finished_ = false;
  // A non-looping clip of length 0 also ends here, end action included.
  Advance(0);
}

void ClipPlayer::Advance(float dt) {
  if (!playing_ || !clip_) return;
  std::shared_ptr<const AnimationClip> clip = clip_;  // an end action may start another clip
  // Animator has already scaled dt by the state's speed, so the rates multiply: 0.1 s at state
  // speed 2 and clip speed 0.5 advances 0.1 s.
  time_ += dt * clip->speed;
  bool ended = false;
  if (clip->loop) {
    // Keeps the overshoot: with length 2, time 2.3 wraps to 0.3.
    if (time_ >= clip->length) time_ = std::fmod(time_, clip->length);
  } else if (time_ >= clip->length) {
    time_ = clip->length;
    ended = true;
  }
  SampleAt(time_);
  // If a write started another clip or reset the player, the flags now belong to that change and
  // must stay.
  if (!ended || clip_ != clip) return;
  // Both flags are set before the end action, because that may disable the animator or start a new
  // clip, whose flags would otherwise be overwritten.
  playing_ = false;
  finished_ = true;
  GameObject* root = root_.get();
  if (!root) return;
  if (clip->onEnd == ClipEndAction::Deactivate) root->SetActive(false);
  else if (clip->onEnd == ClipEndAction::Destroy) GameObject::Destroy(root);
}

void ClipPlayer::SampleAt(float time) {
  if (!clip_) return;
  // Index loop: writing an "active" track may disable the animated component, which may stop us.
  std::shared_ptr<const AnimationClip> clip = clip_;
  for (size_t i = 0; i < clip->tracks.size() && i < bindings_.size(); ++i) {
    // A copy, because the write can lead to Play or Stop, which replace or empty bindings_.
    const Binding binding = bindings_[i];
    Write(clip->tracks[i], binding, clip->tracks[i].Evaluate(time));
    if (clip_ != clip) return;
  }
}

void ClipPlayer::Write(const AnimationTrack& track, const Binding& binding, const std::array<float, 4>& v) {
  GameObject* target = binding.target.get();
  if (!target) return;
  std::array<float, 4> out = v;
  const std::array<float, 4>& base = binding.base;
  switch (track.property) {
    case AnimProperty::Position:
      // Base (10, 20) and value (3, -5) write (13, 15). Adding to the recorded base, not the
      // current position, keeps frames from accumulating.
      out = {base[0] + v[0], base[1] + v[1], 0, 0};
      break;
    case AnimProperty::Rotation:
      out[0] = base[0] + v[0];
      break;
    default:
      // Multiplies per component: base scale (2, 2) with value (1.5, 0.5) gives (3, 1). Without
      // `relative` the value is written as it is.
      if (track.relative && Drives(track.property))
        for (int i = 0; i < 4; ++i) out[i] = base[i] * v[i];
      break;
  }
  WriteProperty(*target, track.property, out);
}

void ClipPlayer::Restore(const Binding& binding) {
  if (GameObject* target = binding.target.get()) WriteProperty(*target, binding.property, binding.base);
}

void ClipPlayer::Stop(bool restore) {
  playing_ = false;
  // Without `restore` the clip, time and bindings stay, so a later Play still finds the original
  // bases.
  if (!restore) return;
  // Bindings and clip are cleared before the writes, because restoring an Active value can
  // re-enter this player. A SampleAt in progress then sees that the clip changed and quits.
  std::vector<Binding> all = std::move(bindings_);
  for (Binding& b : spare_) all.push_back(b);
  bindings_.clear();
  spare_.clear();
  clip_.reset();
  finished_ = false;
  for (const Binding& b : all) Restore(b);
}

}  // namespace engine
