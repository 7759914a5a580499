/*
 * Turns parameter changes and direct requests into state changes and feeds frame time to one clip
 * player. Every state change goes through Enter, which picks the clip and its speed. Update
 * resolves the controller, then chooses the state, then advances the player, so a new state's clip
 * already moves in the frame that chose it. Disabling stops the player but keeps its recorded
 * start values for the next clip.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/animation_library.h"
#include "engine/core/time.h"

namespace engine {

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // Marking the current controllerName as resolved keeps EnsureController from replacing this
  // controller until that name changes.
  resolved_ = true;
  resolved_name_ = controllerName;
  if (isActiveAndEnabled()) EnterDefault();
}

void Animator::EnsureController() {
  if (resolved_ && resolved_name_ == controllerName) return;
  // The first resolution leaves entering a state to the caller; only a later change of name
  // restarts at the default.
  bool changed = resolved_;
  resolved_ = true;
  resolved_name_ = controllerName;
  // A missing controller file is logged by the library; the animator then works by clip names.
  controller_ = controllerName.empty() ? nullptr : AnimationLibrary::FindController(controllerName);
  if (changed && isActiveAndEnabled()) EnterDefault();
}

void Animator::SetBool(std::string_view name, bool value) {
  auto it = params_.find(name);
  bool old = it != params_.end() && it->second;
  if (it == params_.end()) it = params_.emplace(std::string(name), value).first;
  it->second = value;
  // Only a real flip goes on, so a name is in raised_ at most once. Raising A then B gives [A, B],
  // and lowering B leaves A as the latest.
  if (old == value) return;
  dirty_ = true;
  if (value) raised_.emplace_back(name);
  else raised_.erase(std::remove(raised_.begin(), raised_.end(), name), raised_.end());
}

bool Animator::GetBool(std::string_view name) const {
  auto it = params_.find(name);
  return it != params_.end() && it->second;
}

void Animator::Play(std::string_view stateName) {
  EnsureController();
  Enter(std::string(stateName));
}

void Animator::Stop() { player_.Stop(false); }

void Animator::Enter(const std::string& state) {
  state_ = state;
  speed_ = 1;
  std::string clip_name = state;
  // Without a controller or a matching state, the state name itself serves as the clip name and
  // the speed stays 1.
  if (const AnimatorState* s = controller_ ? controller_->FindState(state) : nullptr) {
    clip_name = s->clip;
    speed_ = s->speed;
  }
  auto clip = clip_name.empty() ? nullptr : AnimationLibrary::FindClip(clip_name);
  if (clip) player_.Play(std::move(clip), gameObject(), true);
  else player_.Stop(true);  // a resting state (or a clip that could not be read): the rest look
}

void Animator::EnterDefault() {
  if (controller_) Enter(controller_->defaultState);
  else if (!raised_.empty()) Enter(raised_.back());
  else if (!state_.empty()) Enter("");
  dirty_ = false;
}

void Animator::EvaluateTransitions() {
  for (const AnimatorTransition& t : controller_->transitions) {
    // Leaving out t.to for "Any" keeps a condition that stays true from restarting the clip each
    // frame.
    bool from = t.from == state_ || (t.from == "Any" && t.to != state_);
    if (!from) continue;
    bool holds = std::all_of(t.conditions.begin(), t.conditions.end(),
                             [this](const AnimatorCondition& c) { return GetBool(c.parameter) == c.value; });
    if (!holds) continue;
    // A resting state passes at once because nothing is playing, while a looping clip holds the
    // transition back as long as it plays.
    if (t.atEnd && player_.playing()) continue;
    Enter(t.to);
    return;
  }
}

void Animator::Awake() { EnsureController(); }

void Animator::OnEnable() {
  EnsureController();
  EnterDefault();
}

void Animator::OnDisable() { player_.Stop(false); }

void Animator::Update() {
  EnsureController();
  if (controller_) {
    EvaluateTransitions();
  } else if (dirty_) {
    // Reached only after a parameter flip, so a state entered through Play stays until then.
    std::string desired = raised_.empty() ? std::string() : raised_.back();
    if (desired != state_) Enter(desired);
  }
  dirty_ = false;
  player_.Advance((unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed_);
}

}  // namespace engine
