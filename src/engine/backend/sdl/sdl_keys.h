#pragma once
// SDL key codes to the engine's keys.
#include <SDL.h>

#include "engine/input/key_code.h"

namespace engine::priv {

KeyCode KeyFromSdl(SDL_Keycode key);   // KeyCode::None for keys the engine does not name

}  // namespace engine::priv
