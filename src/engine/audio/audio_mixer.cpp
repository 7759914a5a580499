/*
 * Keeps the one installed mixer, the history of sound names and the counters for voices and
 * installs as state shared by the whole program. Play is the common entry: it refuses a null clip,
 * lets the installed mixer's StartVoice do the work, then records the name if the sound is
 * audible.
 */
#include "engine/audio/audio_mixer.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/silent_mixer.h"

namespace engine {
namespace {

std::unique_ptr<AudioMixer>& Installed() {
  static std::unique_ptr<AudioMixer> mixer;
  return mixer;
}

std::vector<std::string>& History() {
  static std::vector<std::string> history;
  return history;
}

VoiceId last_voice = 0;
uint64_t install_count = 0;

}  // namespace

VoiceId AudioMixer::NewVoiceId() {
  // Skips 0 when the counter wraps round, since 0 means no voice.
  if (++last_voice == 0) ++last_voice;
  return last_voice;
}

VoiceId AudioMixer::Play(const PlayRequest& request) {
  if (!request.clip) return 0;
  VoiceId id = StartVoice(request);
  if (id != 0 && !request.muted && request.volume > 0) {
    KeepRecent(History(), request.clip->name());
  }
  return id;
}

AudioMixer& AudioMixer::current() {
  auto& mixer = Installed();
  if (!mixer) mixer = std::make_unique<SilentMixer>();
  return *mixer;
}

void AudioMixer::Install(std::unique_ptr<AudioMixer> mixer) {
  auto& installed = Installed();
  if (installed) installed->StopAll();
  installed = std::move(mixer);
  // AudioSource compares this count to notice that its voice belonged to an earlier mixer.
  ++install_count;
}

uint64_t AudioMixer::installs() { return install_count; }

void AudioMixer::Reset() {
  Install(std::make_unique<SilentMixer>());
  ClearHistory();
}

const std::vector<std::string>& AudioMixer::history() { return History(); }

void AudioMixer::ClearHistory() { History().clear(); }

}  // namespace engine
