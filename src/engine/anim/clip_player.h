#pragma once
// Plays one clip at a time on a root object: advances time, writes the tracks' values, and finishes the
// clip (final values, then the clip's end action). Position and rotation tracks are offsets from the
// values the targets had when the clip started; a clip interrupted by another keeps those start values,
// so shakes and pulses never drift.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

class ClipPlayer {
 public:
  // Starts `clip` from its beginning and writes its first frame now. `restore_others`: properties the
  // previous clip drove and this one does not go back to their values from before the previous clip.
  void Play(std::shared_ptr<const AnimationClip> clip, GameObject& root, bool restore_others);
  void Advance(float dt);             // writes the new frame; may end the clip (and run its end action)
  void Stop(bool restore);            // stops here; `restore` puts back every driven value's start value
  bool playing() const { return playing_; }
  bool finished() const { return finished_; }   // a non-looping clip reached its end
  float time() const { return time_; }
  const AnimationClip* clip() const { return clip_.get(); }
  void SampleAt(float time);          // writes the values at `time` without changing the play state

 private:
  struct Binding {
    Ref<GameObject> target;
    AnimProperty property;
    std::array<float, 4> base{};
  };
  Binding* FindBinding(GameObject* target, AnimProperty property);
  void Write(const AnimationTrack& track, const Binding& binding, const std::array<float, 4>& v);
  void Restore(const Binding& binding);

  std::shared_ptr<const AnimationClip> clip_;
  Ref<GameObject> root_;
  std::vector<Binding> bindings_;     // one per track of the current clip, same order
  std::vector<Binding> spare_;        // bindings of the previous clip that this one does not drive
  float time_ = 0;
  bool playing_ = false;
  bool finished_ = false;
};

// Reads the current value of `property` on `target` (as the clip player would start from).
std::array<float, 4> ReadAnimProperty(GameObject& target, AnimProperty property);

}  // namespace engine
