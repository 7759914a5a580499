// Scene files and templates as a game maker edits them, built with every component of the game
// registered, so each component's field reader sees the input. A template (one object) is built as a
// scene holding that object.
#include "app/game_registry.h"
#include "engine/core/engine.h"
#include "engine/io/json_parse.h"
#include "engine/io/resource_store.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/ui_system.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    fuzz::DataFolder();
    engine::UiSystem::Install();
    RegisterGameComponents();
    return true;
  }();
  (void)ready;
  auto doc = engine::ParseJson(fuzz::Text(data, size));
  if (!doc) return 0;
  if (doc->is_object() && !doc->contains("objects"))
    *doc = engine::Json{{"objects", engine::Json::array({*doc})}};
  engine::SceneFile::Build(*doc, "fuzz.json");
  engine::Engine::Tick(1.0 / 60.0);
  engine::Engine::Reset();
  return 0;
}
