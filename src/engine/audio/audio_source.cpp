/*
 * Plays one main voice and any number of overlapping one-shots for a component, and keeps their
 * ids so that it can stop or adjust them later. Play and PlayOneShot start voices on the current
 * mixer; Update drops finished one-shots, restarts a loop after a change of mixer and sends volume
 * and mute to the voices when they differ from the values last applied.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

float AudioSource::EffectiveVolume(float scale) const {
  if (mute) return 0;
  // Only the volume field is capped at 1; the scale is just kept from going below 0. A volume of
  // 0.5 with a scale of 2 gives 1.
  return std::clamp(volume, 0.0f, 1.0f) * std::max(scale, 0.0f);
}

bool AudioSource::WarnNoClip(const char* call) {
  // Play and PlayOneShot share this flag, so a source warns at most once, whichever is called
  // first.
  if (!warned_) {
    warned_ = true;
    if (missing_clip_.empty())
      Log::Warning(std::string("AudioSource on \"") + gameObject().Path() + "\": " + call + " without a clip");
  }
  return false;
}

void AudioSource::Play() {
  if (!clip) {
    WarnNoClip("Play()");
    return;
  }
  auto& mixer = AudioMixer::current();
  if (main_ != 0) mixer.Stop(main_);
  applied_volume_ = volume;
  applied_mute_ = mute;
  AudioMixer::PlayRequest request;
  request.clip = clip;
  request.volume = EffectiveVolume(1);
  request.loop = loop;
  request.muted = mute;
  request.source = &gameObject();
  main_ = mixer.Play(request);
  // Update plays a loop again when this no longer equals the install count; storing the new count
  // here ends that after one restart.
  main_mixer_ = AudioMixer::installs();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> shot, float volumeScale) {
  if (!shot) {
    WarnNoClip("PlayOneShot()");
    return;
  }
  applied_volume_ = volume;
  applied_mute_ = mute;
  AudioMixer::PlayRequest request;
  request.clip = std::move(shot);
  request.volume = EffectiveVolume(volumeScale);
  request.loop = false;
  request.muted = mute;
  request.source = &gameObject();
  auto& mixer = AudioMixer::current();
  // An id of 0, for a shot that could not start, is not kept either.
  std::erase_if(shots_, [&mixer](const Voice& v) { return !mixer.IsPlaying(v.id); });
  if (VoiceId id = mixer.Play(request)) shots_.push_back({id, volumeScale});
}

void AudioSource::Stop() {
  auto& mixer = AudioMixer::current();
  // Ids are unique across mixers, so one left from a replaced mixer matches no voice here and is
  // ignored.
  if (main_ != 0) mixer.Stop(main_);
  for (const Voice& v : shots_) mixer.Stop(v.id);
  Forget();
}

void AudioSource::Forget() {
  main_ = 0;
  shots_.clear();
}

bool AudioSource::isPlaying() const {
  const auto& mixer = AudioMixer::current();
  if (main_ != 0 && mixer.IsPlaying(main_)) return true;
  return std::any_of(shots_.begin(), shots_.end(), [&mixer](const Voice& v) { return mixer.IsPlaying(v.id); });
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
  // The mixer that played the loop is gone, and the loop with it: it goes on in the new one.
  if (main_ != 0 && loop && main_mixer_ != AudioMixer::installs()) Play();
  auto& mixer = AudioMixer::current();
  std::erase_if(shots_, [&mixer](const Voice& v) { return !mixer.IsPlaying(v.id); });
  if (volume == applied_volume_ && mute == applied_mute_) return;
  applied_volume_ = volume;
  applied_mute_ = mute;
  if (main_ != 0) mixer.SetVolume(main_, EffectiveVolume(1));
  // Each one-shot keeps its own scale: a shot started at 0.4 goes to 0.2 when the volume becomes
  // 0.5.
  for (const Voice& v : shots_) mixer.SetVolume(v.id, EffectiveVolume(v.scale));
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
