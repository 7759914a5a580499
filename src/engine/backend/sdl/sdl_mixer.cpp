/*
 * Opens the audio device and plays each clip as a voice on an SDL_mixer channel, falling back to
 * silence when that fails. Two tables tie voices to channels, one in each direction, and a voice
 * counts as alive only while both agree and its channel is still playing. Entries go stale when
 * sounds end and are swept out later, in bulk. Decoded chunks are cached by file path and live as
 * long as the mixer.
 */
#include "engine/backend/sdl/sdl_mixer.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/silent_mixer.h"
#include "engine/backend/sdl/mixer_library.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Half volume gives 0.5 * 128 = 64. The clamp matters below zero too, because Mix_Volume takes a
// negative value as a query and changes nothing.
int ToMixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class MixerOverSdl : public AudioMixer {
 public:
  // channel_voice_ must stay as long as the number of allocated channels, since Grow() takes the
  // current count from its size; 0 marks a channel no voice has used.
  explicit MixerOverSdl(const priv::MixerLibrary& mix) : mix_(mix), channel_voice_(kFirstChannels, 0) {
    mix_.AllocateChannels(kFirstChannels);
  }

  ~MixerOverSdl() override {
    // Teardown runs Open() backwards: playback stops before the chunks it reads are freed, and the
    // device closes before the audio subsystem goes.
    mix_.HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) mix_.FreeChunk(chunk);
    mix_.CloseAudio();
    mix_.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Stop(VoiceId voice) override {
    int channel = ChannelOf(voice);
    if (channel >= 0) mix_.HaltChannel(channel);
  }

  void SetVolume(VoiceId voice, float volume) override {
    int channel = ChannelOf(voice);
    if (channel >= 0) mix_.Volume(channel, ToMixVolume(volume));
  }

  bool IsPlaying(VoiceId voice) const override { return ChannelOf(voice) >= 0; }

  // The tables are left alone; ChannelOf() sees that the channels no longer play.
  void StopAll() override { mix_.HaltChannel(-1); }

  // Mix_Playing still counts a paused channel as playing, so voices stay alive through a pause.
  void SetPaused(bool paused) override {
    if (paused)
      mix_.Pause(-1);
    else
      mix_.Resume(-1);
  }

  const char* Name() const override { return "sdl_mixer"; }

 protected:
  VoiceId StartVoice(const PlayRequest& request) override {
    Mix_Chunk* chunk = ChunkFor(*request.clip);
    if (!chunk) return 0;
    // With 32 channels the sweep waits until the map holds more than 64 entries, so it does not
    // run for every sound.
    if (voice_channel_.size() > 2 * channel_voice_.size()) Forget();
    // The first -1 picks any free channel, a loop count of -1 repeats without end, and the last -1
    // sets no time limit.
    int channel = mix_.PlayChannelTimed(-1, chunk, request.loop ? -1 : 0, -1);
    if (channel < 0 && Grow()) channel = mix_.PlayChannelTimed(-1, chunk, request.loop ? -1 : 0, -1);
    if (channel < 0) {
      if (!warned_full_) Log::Warning("Every audio channel is busy; some sounds are dropped");
      warned_full_ = true;
      return 0;
    }
    // A channel keeps the volume of its previous sound, so each start sets it anew.
    mix_.Volume(channel, ToMixVolume(request.volume));
    VoiceId id = NewVoiceId();
    channel_voice_[static_cast<size_t>(channel)] = id;
    voice_channel_[id] = channel;
    return id;
  }

 private:
  // A channel still belongs to a voice while it plays the chunk that voice started; a finished or
  // reused channel does not.
  int ChannelOf(VoiceId voice) const {
    auto it = voice_channel_.find(voice);
    if (it == voice_channel_.end()) return -1;
    int channel = it->second;
    // If voice 5 ended on channel 3 and voice 9 took it over, channel_voice_[3] is 9, so voice 5
    // gets -1 and cannot stop or change the newer sound.
    if (channel_voice_[static_cast<size_t>(channel)] != voice || !mix_.Playing(channel)) return -1;
    return channel;
  }

  bool Grow() {
    int count = static_cast<int>(channel_voice_.size());
    if (count >= kMaxChannels) return false;
    // Doubles from 32 through 64 and 128 to 256, then refuses. Channels already playing keep their
    // numbers, so existing entries stay valid.
    count = std::min(count * 2, kMaxChannels);
    mix_.AllocateChannels(count);
    channel_voice_.resize(static_cast<size_t>(count), 0);
    Forget();
    return true;
  }

  // Drops the bookkeeping of voices whose channel moved on, so the map stays as small as the mix.
  void Forget() {
    for (auto it = voice_channel_.begin(); it != voice_channel_.end();) {
      if (channel_voice_[static_cast<size_t>(it->second)] != it->first || !mix_.Playing(it->second))
        it = voice_channel_.erase(it);
      else
        ++it;
    }
  }

  Mix_Chunk* ChunkFor(const AudioClip& clip) {
    std::string file = clip.file().string();
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    if (broken_.count(file)) return nullptr;
    // The 1 makes SDL_mixer close the stream itself. A file that cannot be opened gives a null
    // stream, which also ends as a null chunk; the path then goes into broken_, so it is warned
    // about once and not tried again.
    Mix_Chunk* chunk = mix_.LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!chunk) {
      Log::Warning("Cannot decode sound \"" + file + "\": " + SDL_GetError());
      broken_.insert(file);
      return nullptr;
    }
    chunks_[file] = chunk;
    return chunk;
  }

  // Must outlive this object, whose destructor still calls through it.
  const priv::MixerLibrary& mix_;
  std::vector<VoiceId> channel_voice_;
  std::unordered_map<VoiceId, int> voice_channel_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> broken_;
  bool warned_full_ = false;
};

// ALSA writes its own lines to stderr while SDL probes for a card; on a machine without one that is a
// screenful for what our single warning says. The library is the one SDL loads itself, so when it is
// there its error hook is pointed at a handler that says nothing; the handle stays open so the hook does.
void SayNothing(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  auto set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set_handler) set_handler(SayNothing);
}

}  // namespace

std::unique_ptr<AudioMixer> SdlMixer::Open() {
  std::string why;
  const priv::MixerLibrary* mix = priv::MixerLibrary::Get(&why);
  if (!mix) {
    Log::Warning("No sound mixer (" + EscapeControls(why) + "); the game plays on in silence");
    return std::make_unique<SilentMixer>();
  }
  // Has to come before the audio subsystem starts, as that is when the probing happens.
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
  } else {
    mix->Init(MIX_INIT_OGG);
    // 1024 sample frames at 44100 Hz make each buffer about 23 ms long.
    if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
      const char* driver = SDL_GetCurrentAudioDriver();
      Log::Info(std::string("Audio out through SDL_mixer (") + (driver ? driver : "?") + ")");
      return std::make_unique<MixerOverSdl>(*mix);
    }
    // Read before the cleanup, whose own calls could replace the error text.
    why = SDL_GetError();
    mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  Log::Warning("No audio device (" + why + "); the game plays on in silence");
  return std::make_unique<SilentMixer>();
}

}  // namespace engine
