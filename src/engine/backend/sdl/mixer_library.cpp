/*
 * Fills the table of SDL_mixer entry points from the library opened at run time and hands out one
 * shared copy of it.
 */
#include "engine/backend/sdl/mixer_library.h"

#include "engine/core/shared_library.h"

namespace engine::priv {
namespace {

bool BindMixerCalls(const SharedLibrary& lib, MixerLibrary& m, std::string* why) {
  // The chain stops at the first name that fails to bind, leaving the later pointers null, so a
  // false result means the table must not be used.
  return lib.Bind(m.Init, "Mix_Init", why) && lib.Bind(m.Quit, "Mix_Quit", why) &&
         lib.Bind(m.OpenAudio, "Mix_OpenAudio", why) && lib.Bind(m.CloseAudio, "Mix_CloseAudio", why) &&
         lib.Bind(m.AllocateChannels, "Mix_AllocateChannels", why) &&
         lib.Bind(m.LoadWAV_RW, "Mix_LoadWAV_RW", why) && lib.Bind(m.FreeChunk, "Mix_FreeChunk", why) &&
         lib.Bind(m.PlayChannelTimed, "Mix_PlayChannelTimed", why) &&
         lib.Bind(m.HaltChannel, "Mix_HaltChannel", why) && lib.Bind(m.Volume, "Mix_Volume", why) &&
         lib.Bind(m.Pause, "Mix_Pause", why) && lib.Bind(m.Resume, "Mix_Resume", why) &&
         lib.Bind(m.Playing, "Mix_Playing", why);
}

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string* why) {
  // C++ runs this initialiser once even when several threads arrive together.
  static const auto loaded = LoadCalls<MixerLibrary>(kName, BindMixerCalls);
  return loaded.Get(why);
}

}  // namespace engine::priv
