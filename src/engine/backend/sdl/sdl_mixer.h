#pragma once
// The mixer of the window build, over SDL_mixer: every voice is a mixer channel holding a decoded
// chunk (WAV or OGG), so music and effects mix freely and each has its own volume.
#include <memory>

#include "engine/audio/audio_mixer.h"

namespace engine {

class SdlMixer {
 public:
  // Loads SDL_mixer, opens the audio device and returns its mixer. Where the library does not load or
  // no device opens (a build server, a desktop without a sound card) it logs one warning and returns
  // a SilentMixer: the game plays on in silence.
  static std::unique_ptr<AudioMixer> Open();
};

}  // namespace engine
