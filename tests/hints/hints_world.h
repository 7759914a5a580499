#pragma once
// The real level scene behind a start scene built in code (a configured DataManager and a silent
// MusicManager) in a temporary data folder, with a test catalogue put in place after boot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/data_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_mixer.h"
#include "engine/automation/state_dump.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "hints/hint_popup.h"
#include "menus/music_manager.h"
#include "platform/analytics/analytics_service.h"
#include "platform/analytics/local_event_log.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"
#include "../support/test_game_world.h"
#include "../support/test_levels.h"

// A temporary persistent data folder for tests without a world.
class TempDataFolder : public test_support::DataFolder {
 public:
  TempDataFolder() : DataFolder("events") {}
};

using test_support::TestLevel;

class HintsWorld {
 public:
  using Json = nlohmann::ordered_json;

  std::function<void(DataManager&)> configure = [](DataManager&) {};
  engine::HeadlessLoop loop;

  HintsWorld() {
    test_support::RegisterGame();
    // The game's purchase and ads controllers stay out: the shop is there only when a test sets
    // HintPopup::buyConsumable, as a purchase controller would.
    saved_hooks_ = DataManager::hooks;
    DataManager::hooks.attachPurchaseController = nullptr;
    DataManager::hooks.attachAdsController = nullptr;
    test_support::ResetEngine();
    folder_.emplace("hints");
    LevelManager::ResetStatics();
    UIManager::levelCompleted = false;
    HintPopup::ResetStatics();
    AnalyticsService::Install(nullptr);
    SocialService::Install(nullptr);
    engine::SceneManager::SetBuildList({{"start", [this] { BuildStart(); }}, {"level", [] { engine::SceneFile::Load("scenes/level.json"); }}});
  }
  ~HintsWorld() {
    engine::Engine::Reset();
    LevelManager::ResetStatics();
    HintPopup::ResetStatics();
    DataManager::Instance = nullptr;
    AnalyticsService::Install(nullptr);
    SocialService::Install(nullptr);
    DataManager::hooks = saved_hooks_;
  }

  // Boots the start scene and replaces the catalogue by one Default category per entry.
  DataManager* Boot(const std::vector<std::pair<std::string, std::vector<TestLevel>>>& categories) {
    engine::SceneManager::LoadSceneNow(0);
    loop.RunFrames(1);
    DataManager* data = DataManager::Instance;
    if (!data) return nullptr;
    test_support::ReplaceCatalogue(*data, categories);
    return data;
  }

  // Opens the category's current level and waits until the board takes input.
  UIManager* Open(const std::string& category) { return test_support::OpenLevel(loop, category); }
  UIManager* WaitForInput(int max_frames = 300) { return test_support::WaitForBoard(loop, max_frames); }
  void Seconds(double s) { loop.RunSeconds(s); }

  // A tap by object path (active objects), through the real input and UI event routing.
  void Tap(const std::string& path) {
    engine::GameObject* object = engine::GameObject::FindGlobal(path);
    ASSERT_NE(object, nullptr) << path;
    test_support::TapAt(test_support::ScreenCentre(*object), [this] { loop.RunFrames(1); });
  }
  void BackKey() { test_support::PressKey(engine::KeyCode::Escape, [this] { loop.RunFrames(1); }); }
  void OpenHints() { Tap("Canvas/hintsButton"); }
  // Solves the level through the solve hint of the popup.
  void SolveByHint() {
    OpenHints();
    Tap("Canvas/HintsPopup/Panel/hint2");
  }

  Json Dump() const { return engine::StateDump::Build(); }
  engine::SilentMixer& mixer() { return *engine::SilentMixer::active(); }
  static std::vector<nlohmann::json> Events() { return LocalEventLog::Read(); }

 private:
  void BuildStart() {
    test_support::BuildServices(configure, {"blup", "delete", "wrong", "start", "coins", "finish", "trill", "loose",
                                            "rain", "firework", "menus"});
  }
  std::optional<test_support::DataFolder> folder_;
  DataManagerHooks saved_hooks_;
};
