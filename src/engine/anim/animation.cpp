/*
 * Starts clips from the library on this component's object and moves them forward once per frame.
 * Play finds the clip by name and hands it to the ClipPlayer, which holds the running state that
 * the other methods ask or change.
 */
#include "engine/anim/animation.h"

#include "engine/anim/animation_library.h"
#include "engine/core/time.h"

namespace engine {

bool Animation::Play() {
  if (clip.empty()) return false;
  return Play(clip);
}

bool Animation::Play(std::string_view clipName) {
  auto found = AnimationLibrary::FindClip(clipName);
  // Leaving before player_ is touched means that an unknown name does not interrupt the clip
  // already playing.
  if (!found) return false;  // the library has said why, once
  player_.Play(std::move(found), gameObject(), false);
  return true;
}

void Animation::Stop() { player_.Stop(false); }

// A clip that has ended or been stopped gives false here, even though currentClip may still name
// it.
bool Animation::IsPlaying(std::string_view clipName) const {
  return player_.playing() && player_.clip() && player_.clip()->name == clipName;
}

std::string Animation::currentClip() const { return player_.clip() ? player_.clip()->name : std::string(); }

void Animation::Sample(float time) { player_.SampleAt(time); }

void Animation::OnEnable() {
  if (playAutomatically) Play();
}

void Animation::Update() { player_.Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace engine
