#pragma once
// SDL_mixer, opened at run time. Debian's build of it links every codec it knows (FluidSynth with
// GLib, JACK and PulseAudio; modplug, FLAC, mpg123, Opus): about forty shared libraries, which linked
// into the executable made every start map and bind them before main(). Opened after the first frame
// instead, they cost the picture nothing. Only the calls the mixer adapter makes are bound; their
// types come from SDL_mixer's own header.
#include <SDL_mixer.h>

#include <string>

namespace engine::priv {

struct MixerLibrary {
  decltype(&Mix_Init) Init = nullptr;
  decltype(&Mix_Quit) Quit = nullptr;
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;

  static constexpr const char* kName = "libSDL2_mixer-2.0.so.0";

  // The library, loaded on the first call; nullptr, with the reason in *why, when it is missing,
  // broken or lacks a call (every later call gives the same answer without trying again).
  static const MixerLibrary* Get(std::string* why);
};

}  // namespace engine::priv
