#include "engine/backend/sdl/mixer_library.h"

#include <memory>

#include "engine/core/shared_library.h"

namespace engine::priv {
namespace {

struct LoadedMixer {
  std::unique_ptr<SharedLibrary> library;
  MixerLibrary calls;
  std::string why;   // "" when loaded
};

LoadedMixer LoadMixer() {
  LoadedMixer out;
  out.library = SharedLibrary::Open(MixerLibrary::kName, &out.why);
  if (!out.library) return out;
  const SharedLibrary& lib = *out.library;
  MixerLibrary& m = out.calls;
  std::string& why = out.why;
  const bool bound = lib.Bind(m.Init, "Mix_Init", &why) && lib.Bind(m.Quit, "Mix_Quit", &why) &&
                     lib.Bind(m.OpenAudio, "Mix_OpenAudio", &why) &&
                     lib.Bind(m.CloseAudio, "Mix_CloseAudio", &why) &&
                     lib.Bind(m.AllocateChannels, "Mix_AllocateChannels", &why) &&
                     lib.Bind(m.LoadWAV_RW, "Mix_LoadWAV_RW", &why) &&
                     lib.Bind(m.FreeChunk, "Mix_FreeChunk", &why) &&
                     lib.Bind(m.PlayChannelTimed, "Mix_PlayChannelTimed", &why) &&
                     lib.Bind(m.HaltChannel, "Mix_HaltChannel", &why) && lib.Bind(m.Volume, "Mix_Volume", &why) &&
                     lib.Bind(m.Pause, "Mix_Pause", &why) && lib.Bind(m.Resume, "Mix_Resume", &why) &&
                     lib.Bind(m.Playing, "Mix_Playing", &why);
  if (!bound) out.library.reset();
  return out;
}

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string* why) {
  static const LoadedMixer loaded = LoadMixer();
  if (!loaded.library) {
    *why = loaded.why;
    return nullptr;
  }
  return &loaded.calls;
}

}  // namespace engine::priv
