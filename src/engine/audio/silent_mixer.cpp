#include "engine/audio/silent_mixer.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

SilentMixer* SilentMixer::active() { return dynamic_cast<SilentMixer*>(&AudioMixer::current()); }

double SilentMixer::Now() const {
  // A paused application's clock runs on, but its sounds do not.
  double now = paused_ ? paused_at_ : Time::unscaledTime();
  return now - paused_total_;
}

VoiceId SilentMixer::StartVoice(const PlayRequest& request) {
  Played p;
  p.clip = request.clip->name();
  p.volume = request.volume;
  p.loop = request.loop;
  p.muted = request.muted;
  p.source = request.source ? request.source->Path() : std::string();
  p.frame = Time::frameCount();
  // The clock stands still within a frame, so one sweep a frame finds every finished voice; a sweep per
  // start would cost the square of the sounds started in one frame (a backlog of purchases, each
  // playing "coins").
  if (pruned_frame_ != p.frame) {
    std::erase_if(voices_, [this](const auto& item) { return !IsPlaying(item.first); });
    pruned_frame_ = p.frame;
  }
  VoiceId id = NewVoiceId();
  voices_[id] = Voice{Now(), request.clip->length(), request.loop, request.volume, p.clip, p.source};
  KeepRecent(played_, std::move(p));
  return id;
}

void SilentMixer::Stop(VoiceId voice) { voices_.erase(voice); }

void SilentMixer::SetVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

bool SilentMixer::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  const Voice& v = it->second;
  double elapsed = Now() - v.start;
  // A voice started this very instant counts as sounding, even for a clip of unknown length.
  return v.loop || elapsed < v.length || elapsed <= 0;
}

void SilentMixer::StopAll() { voices_.clear(); }

void SilentMixer::SetPaused(bool paused) {
  if (paused == paused_) return;
  if (paused) {
    paused_at_ = Time::unscaledTime();
  } else {
    paused_total_ += Time::unscaledTime() - paused_at_;
  }
  paused_ = paused;
}

bool SilentMixer::WasPlayed(std::string_view clip) const { return PlayCount(clip) > 0; }

int SilentMixer::PlayCount(std::string_view clip) const {
  return static_cast<int>(std::count_if(played_.begin(), played_.end(), [clip](const Played& p) {
    return p.clip == clip && !p.muted && p.volume > 0;
  }));
}

const SilentMixer::Played* SilentMixer::Last() const { return played_.empty() ? nullptr : &played_.back(); }

std::vector<SilentMixer::Playing> SilentMixer::playing() const {
  std::vector<Playing> out;
  for (const auto& [id, voice] : voices_)
    if (IsPlaying(id)) out.push_back({voice.clip, voice.source, voice.volume, voice.loop});
  return out;
}

}  // namespace engine
