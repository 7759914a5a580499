#pragma once
// Bringing the game up, shared by the executable and by scenario tests: folders, random seed, screen
// size, component types, the input and UI frame work, the build list, then scene 0 ("start") and,
// when asked, straight into one category's level.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/io/assets_folder.h"

namespace engine {
class Driver;
}

// Frames run after the boot before a script or test takes over: the start scene's Start calls have
// run, the screens they build exist and the first picture is drawn.
constexpr int kBootFrames = 2;

struct BootOptions {
  std::string assets;              // content folder; "" = the bundled one (FindAssetsFolder)
  std::string data;                // persistent data folder; "" = ~/.local/share/stellapix
  std::optional<uint32_t> seed;    // the shared random generator's seed; none = time-based
  int width = 1080;                // the frame the UI draws, in pixels
  int height = 1920;
  std::string category;            // when set: after the start scene, that category's current level
};

using engine::FindAssetsFolder;  // the content folder beside, above or under the executable

// Scene entries of "<assets>/scenes/build_list.json": {"scenes": [{"name": "start", "file":
// "scenes/start.json"}, ...]}. A missing or broken list logs one error and gives start + level.
std::vector<engine::SceneEntry> ReadBuildList(const std::string& assets);

// Everything up to and including the loaded start scene. Call once per process run (tests: after
// ResetGameState()).
void BootGame(const BootOptions& options);

// Runs `frames` frames after BootGame and, when a category is to be opened, on until its level
// scene has loaded and run one frame, so scripts and tests start from the same point either way.
void RunBootFrames(engine::Driver& driver, int frames);

// The class-wide state of engine and game back to a fresh program's: objects, routines, input, sounds,
// caches and the game's static fields. Scenario tests call it between cases. keepContentCaches keeps
// the templates and pictures already read from the content folder, which no game state changes: the
// scene fuzz program resets between millions of inputs over the same content.
void ResetGameState(bool keepContentCaches = false);
