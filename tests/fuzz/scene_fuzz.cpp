// Scene files and templates as a game maker edits them, built with every component of the game
// registered, so each component's field reader sees the input. A template (one object) is built as a
// scene holding that object.
//
// Every run starts from a fresh program's state, so that an input found here fails the same way when
// replayed alone: the game's reset (keeping the templates read from the content folder, which no input
// changes), and a new local store (the store outlives scenes in the game, and
// the answers it still owed the last input's components would otherwise arrive in this run, which
// also made libFuzzer take each such run for a leak and scan the whole heap).
#include "app/game_boot.h"
#include "app/game_registry.h"
#include "engine/core/engine.h"
#include "engine/io/json_parse.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/ui_system.h"
#include "fuzz_support.h"
#include "platform/store/store_service.h"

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
  ResetGameState(/*keepContentCaches=*/true);
  platform::StoreService::Install(nullptr);
  return 0;
}
