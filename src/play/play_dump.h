#pragma once
// The level's sections of the automation dump: the level controller's answer forms and lists, prices,
// reward, kind, input gate and record; the answer fields and tiles of the board with where they are;
// levelCompleted; and the sounds played so far (from the silent mixer).
#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
}

void RegisterPlayDump();

// Where the object is drawn, as the dump gives boxes: [x, y, width, height] in screen pixels from the
// top-left corner.
nlohmann::ordered_json DumpBox(const engine::GameObject& object);
