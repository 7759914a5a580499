#pragma once
// The headless mixer: plays nothing, remembers what was played. A voice "plays" for its clip's length
// (loops until stopped) in unscaled game time, so isPlaying behaves as with sound. Tests ask it what was
// heard:
//
//   EXPECT_TRUE(engine::SilentMixer::active()->WasPlayed("blup"));
//
// Like the mixer's history, the record is bounded (the newest kHistoryKept starts at least): a game left
// running headless, a long scripted or random run, would otherwise grow it for as long as it plays.
#include <string>
#include <string_view>
#include <map>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace engine {

class SilentMixer : public AudioMixer {
 public:
  struct Played {
    std::string clip;          // the clip's name ("blup")
    float volume = 1;          // effective volume when it started
    bool loop = false;
    bool muted = false;
    std::string source;        // path of the object whose AudioSource played it ("" when none)
    int frame = 0;             // Time::frameCount() when it started
  };

  struct Playing {
    std::string clip;
    std::string source;
    float volume = 1;          // now, after any mute or volume change
    bool loop = false;
  };

  static SilentMixer* active();                          // the installed mixer when it is silent, else nullptr

  const std::vector<Played>& played() const { return played_; }  // the newest starts, in order, muted too
  bool WasPlayed(std::string_view clip) const;            // started audibly (not muted, volume > 0)
  int PlayCount(std::string_view clip) const;             // audible starts of that clip
  const Played* Last() const;                             // the newest start, nullptr when none
  void Clear() { played_.clear(); }                       // forget the record; running voices go on
  std::vector<Playing> playing() const;                   // voices running now, oldest first

  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void StopAll() override;
  void SetPaused(bool paused) override;
  const char* Name() const override { return "silent"; }

 protected:
  VoiceId StartVoice(const PlayRequest& request) override;

 private:
  struct Voice {
    double start = 0;          // mixer clock (unscaled seconds, pauses left out)
    double length = 0;
    bool loop = false;
    float volume = 1;
    std::string clip;
    std::string source;
  };
  double Now() const;

  std::vector<Played> played_;
  std::map<VoiceId, Voice> voices_;   // ids grow, so this is oldest first
  int pruned_frame_ = -1;             // finished voices were dropped in this frame already
  bool paused_ = false;
  double paused_at_ = 0;
  double paused_total_ = 0;
};

}  // namespace engine
