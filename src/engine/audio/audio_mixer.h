#pragma once
// Where sounds go. A mixer plays voices (one clip each, at a volume, once or looping); AudioSource
// components are its only ordinary callers. One mixer is installed at a time: the silent recording
// mixer unless a backend installs a real one (the window build installs SDL_mixer's).
//
// Every call that starts a sound is also kept in a short history of names, whatever the mixer, so the
// automation dump can list the sounds heard lately. It keeps the last kHistoryKept names at least and
// never more than twice that, so a long session neither grows it nor the dump without end.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class AudioClip;
class GameObject;

using VoiceId = uint32_t;   // 0 is never a voice

class AudioMixer {
 public:
  struct PlayRequest {
    std::shared_ptr<AudioClip> clip;
    float volume = 1;          // 0..1, already including the source's volume and mute
    bool loop = false;
    bool muted = false;        // played by a muted source: it runs, but nobody hears it
    const GameObject* source = nullptr;
  };

  virtual ~AudioMixer() = default;

  VoiceId Play(const PlayRequest& request);               // starts a voice; 0 when it cannot play
  virtual void Stop(VoiceId voice) = 0;                   // unknown or finished voices are ignored
  virtual void SetVolume(VoiceId voice, float volume) = 0;  // live volume change (mute, volume field)
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void StopAll() = 0;
  virtual void SetPaused(bool paused) = 0;               // the application went to / came back from the background
  virtual const char* Name() const = 0;                   // "silent", "sdl_mixer"

  static AudioMixer& current();                           // installs a SilentMixer on first use
  static void Install(std::unique_ptr<AudioMixer> mixer); // the previous mixer's voices are stopped
  static uint64_t installs();                             // grows with every Install: which mixer a voice is on
  static void Reset();                                    // back to a fresh SilentMixer, empty history (tests)

  static constexpr size_t kHistoryKept = 256;
  static const std::vector<std::string>& history();       // names of the audible sounds started, in order
  static void ClearHistory();

 protected:
  virtual VoiceId StartVoice(const PlayRequest& request) = 0;  // 0 when it cannot play
  static VoiceId NewVoiceId();   // unique across mixers, so a stale id never reaches another voice
  // Appends to a record that keeps its newest kHistoryKept entries at least and never twice as many;
  // trimmed in batches, so an append stays cheap.
  template <class T>
  static void KeepRecent(std::vector<T>& record, T entry) {
    if (record.size() >= 2 * kHistoryKept) record.erase(record.begin(), record.end() - (kHistoryKept - 1));
    record.push_back(std::move(entry));
  }
};

}  // namespace engine
