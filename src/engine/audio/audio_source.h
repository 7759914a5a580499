#pragma once
// Plays clips from an object. The fields are the editor's; change them at any time (a change of
// volume or mute reaches the sounds already playing within the frame). Disabling the component or its
// object stops it, as does destroying it. A looping Play() outlives a change of mixer: the window
// build opens its mixer after the first frame, when the start scene's music has begun already.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;   // what Play() plays
  bool loop = false;                 // Play() repeats the clip until Stop()
  bool mute = false;                 // keeps playing, silently
  float volume = 1;                  // 0..1
  bool playOnAwake = true;           // Play() whenever the component becomes active and enabled

  void Play();                                       // restarts `clip` (the previous Play() stops)
  void Stop();                                       // stops Play() and every one-shot of this source
  void PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale = 1);  // overlapping, never loops
  bool isPlaying() const;                            // Play() or a one-shot is still sounding

  // The scene file named a clip that does not exist: warned once already, so Play() stays quiet.
  void SetMissingClip(std::string path) { missing_clip_ = std::move(path); }

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AudioSource"; }

 private:
  struct Voice {
    VoiceId id = 0;
    float scale = 1;                 // a one-shot's volumeScale
  };
  float EffectiveVolume(float scale) const;
  bool WarnNoClip(const char* call);
  void Forget();

  VoiceId main_ = 0;
  uint64_t main_mixer_ = 0;          // AudioMixer::installs() when main_ started
  std::vector<Voice> shots_;
  float applied_volume_ = 1;
  bool applied_mute_ = false;
  bool warned_ = false;
  std::string missing_clip_;
};

}  // namespace engine
