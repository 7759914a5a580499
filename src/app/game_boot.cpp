/*
 * Brings the game up and puts it back to a fresh state. BootGame sets the folders, reads the
 * stored settings, registers component types and installs input and UI, then takes the scene list
 * from ReadBuildList and loads its first entry. A requested category waits in a frame hook whose
 * id is held in category_hook, which ResetGameState shares so that it can cancel an opening that
 * has not happened yet. The boot steps build on one another, so their order matters.
 */
#include "app/game_boot.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "ads/register_ads_components.h"
#include "app/game_registry.h"
#include "data/data_manager.h"
#include "engine/audio/audio_mixer.h"
#include "engine/automation/driver.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/startup_trace.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/file_util.h"
#include "engine/io/json_parse.h"
#include "engine/io/paths.h"
#include "engine/io/resource_store.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/ui_system.h"
#include "hints/hint_popup.h"
#include "menus/directory_popup.h"
#include "menus/music_manager.h"
#include "menus/resolution_solver.h"
#include "platform/notify/notification_service.h"
#include "platform/texts/service_texts.h"
#include "play/level_manager.h"
#include "play/open_category.h"
#include "play/ui_manager.h"
#include "tutorial/education.h"

namespace fs = std::filesystem;

namespace {

// The pending --category opening, so a reset before its frame drops it.
int category_hook = 0;

// Fallback for ReadBuildList, with "start" at index 0, the one BootGame loads.
std::vector<engine::SceneEntry> DefaultBuildList() {
  return {{"start", [] { engine::SceneFile::Load("scenes/start.json"); }},
          {"level", [] { engine::SceneFile::Load("scenes/level.json"); }}};
}

}  // namespace

std::vector<engine::SceneEntry> ReadBuildList(const std::string& assets) {
  const std::string file = engine::Paths::Combine(assets, "scenes/build_list.json");
  auto text = engine::ReadFile(file);
  if (!text) {
    engine::Log::Error("No build list at " + file + "; using scenes/start.json and scenes/level.json");
    return DefaultBuildList();
  }
  // Text that does not parse becomes a null value, fails the is_object test below and ends in the
  // same fallback as a wrongly shaped list.
  const nlohmann::json doc = engine::ParseJsonAs<nlohmann::json>(*text).value_or(nlohmann::json());
  std::vector<engine::SceneEntry> out;
  if (doc.is_object() && doc.contains("scenes") && doc["scenes"].is_array()) {
    for (const auto& entry : doc["scenes"]) {
      // A missing key yields null, which is not a string, so one test covers both absent and
      // mistyped values.
      if (!entry.is_object() || !entry.value("name", nlohmann::json()).is_string() ||
          !entry.value("file", nlohmann::json()).is_string()) {
        // One bad entry discards the whole list: skipping it would shift the index of the scenes
        // after it, and BootGame loads by index.
        out.clear();
        break;
      }
      // The loader runs after doc is gone, so it captures its own copy of the path.
      std::string scene_file = entry["file"].get<std::string>();
      out.push_back({entry["name"].get<std::string>(), [scene_file] { engine::SceneFile::Load(scene_file); }});
    }
  }
  if (out.empty()) {
    engine::Log::Error("Build list " + file +
                       " is not {\"scenes\": [{\"name\": .., \"file\": ..}, ..]}; using scenes/start.json and "
                       "scenes/level.json");
    return DefaultBuildList();
  }
  return out;
}

void BootGame(const BootOptions& options) {
  engine::Paths::SetAssetsPath(options.assets);
  engine::Paths::SetPersistentDataPath(options.data);
  // Before anything reads the folder: a save killed midway left its temporary behind.
  engine::RemoveLeftoverTemporaries(engine::Paths::PersistentDataPath());
  engine::StoredSettings::Reload();
  engine::StartupTrace::Mark("settings read");
  // Without a seed the generator is left as it is.
  if (options.seed) engine::Random::InitState(*options.seed);
  engine::Screen::SetSize(options.width, options.height);

  // Must come before the scene load, since scene files name these component types.
  RegisterGameComponents();
  // The stand-ins for the phone's services speak the player's language; a table without one of
  // their texts shows the English they pass (the validator says which are missing).
  platform::ServiceTexts::Install([](const std::string& name, const std::string& english) {
    // Looked up on each call, because this is installed before the start scene loads and
    // ResetGameState sets the pointer back to null.
    const DataManager* dm = DataManager::Instance;
    if (!dm) return english;
    auto it = dm->namedTexts.find(name);
    return it != dm->namedTexts.end() ? it->second : english;
  });
  engine::Input::Install();
  engine::UiSystem::Install();
  engine::Driver::InstallPopupWatch();

  engine::SceneManager::SetBuildList(ReadBuildList(engine::Paths::AssetsPath()));
  engine::SceneManager::LoadSceneNow(0);
  engine::StartupTrace::Mark("start scene loaded");

  if (!options.category.empty()) {
    // The catalogue is read while the start scene starts up, so the category is opened once its first
    // frame is over; the level scene then loads at the end of that frame.
    std::string name = options.category;
    category_hook = engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [name] {
      engine::Engine::RemoveFrameHook(category_hook);
      category_hook = 0;
      OpenCategory(name);
    });
  }
}

void ResetGameState() {
  // Removed before Engine::Reset, and zeroed so that a stale id is not used again.
  if (category_hook) engine::Engine::RemoveFrameHook(category_hook);
  category_hook = 0;
  engine::Engine::Reset();
  engine::Input::Reset();
  engine::AudioMixer::Reset();
  engine::Templates::ClearCache();
  engine::Resources::ClearCache();
  engine::Random::Reset();
  engine::Time::SetTimeScale(1);
  LevelManager::ResetStatics();
  HintPopup::ResetStatics();
  Education::ResetStatics();
  ResetAdsState();
  ResolutionSolver::ResetStatics();
  UIManager::levelCompleted = false;
  DirectoryPopup::currentState = "main";
  DataManager::Instance = nullptr;
  MusicManager::instance = nullptr;
  platform::NotificationService::Install(nullptr);
}
