#pragma once
// The real start scene ("scenes/start.json" with its templates) and level scene, headless, in a
// temporary data folder. The game state service and the sound player are made in code before the
// scene's own objects so that each test sets the service's editor settings; the catalogue is the
// shipped English table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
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
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_automation.h"
#include "engine/ui/ui_system.h"
#include "menus/directory_popup.h"
#include "menus/music_manager.h"
#include "menus/resolution_solver.h"
#include "platform/browser/browser.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"
#include "../../support/test_game_world.h"

class MenusWorld {
 public:
  using Json = nlohmann::ordered_json;

  std::function<void(DataManager&)> configure = [](DataManager&) {};
  engine::HeadlessLoop loop;
  platform::RecordingBrowser* browser = nullptr;

  explicit MenusWorld(int width = 1080, int height = 1920) {
    test_support::RegisterGame();
    engine::Log::SetQuiet(true);
    test_support::ResetEngine(width, height);
    folder_.emplace("menus");
    engine::Templates::ClearCache();
    LevelManager::ResetStatics();
    ResolutionSolver::ResetStatics();
    DirectoryPopup::currentState = "main";
    auto recorder = std::make_unique<platform::RecordingBrowser>();
    browser = recorder.get();
    platform::Browser::Install(std::move(recorder));
    engine::SceneManager::SetBuildList({{"start", [this] { BuildStart(); }},
                                        {"level", [] { engine::SceneFile::Load("scenes/level.json"); }}});
  }
  ~MenusWorld() {
    engine::Engine::Reset();
    LevelManager::ResetStatics();
    DataManager::Instance = nullptr;
    platform::Browser::Install(nullptr);
  }

  // Boots the start scene and waits for the main menu to be wired.
  void Boot() {
    engine::SceneManager::LoadSceneNow(0);
    loop.RunFrames(3);
  }
  // Play, then the frames the browser needs to build.
  void OpenCategories() {
    Tap("Canvas/buttons/play");
    loop.RunFrames(3);
  }

  void Tap(const std::string& path) {
    engine::GameObject* object = engine::UiAutomation::Find(path);
    ASSERT_NE(object, nullptr) << path;
    Tap(*object);
  }
  void Tap(const engine::GameObject& object) {
    ASSERT_TRUE(engine::UiAutomation::Tap(object)) << object.Path();
    loop.RunFrames(2);
  }
  void Key(engine::KeyCode key) { test_support::PressKey(key, [this] { loop.RunFrames(1); }); }

  Json Dump() const { return engine::StateDump::Build(); }
  Json Browser() const { return Dump()["browser"]; }
  // The category entry of the dump by name.
  Json Category(const std::string& name) const {
    const Json list = Browser()["categories"];
    for (const auto& c : list)
      if (c["name"] == name) return c;
    return nullptr;
  }
  // The button the browser made for a category or group.
  engine::GameObject* ButtonOf(const std::string& name, bool group = false) const {
    auto* popup = engine::GameObject::FindObjectOfType<DirectoryPopup>(true);
    if (!popup) return nullptr;
    for (const auto& shown : popup->shown())
      if (shown.name == name && shown.group == group) return shown.button.get();
    return nullptr;
  }
  bool Active(const std::string& path) const { return engine::UiAutomation::Find(path) != nullptr; }
  float Alpha(const std::string& path) const {
    engine::GameObject* object = engine::GameObject::FindGlobal(path);
    auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
    return image ? image->color.a : -1;
  }
  engine::SilentMixer& mixer() { return *engine::SilentMixer::active(); }
  std::string DataFile(const std::string& name) const { return folder_->File(name); }

  // Finished (true) or at level `level` of a category, in the save record.
  static void SetProgress(DataManager& data, const std::string& dir, int level) {
    data.saveInstance->SetDirectoryState(MakeLevelInfo(dir, level));
  }
  static int Levels(const DataManager& data, const std::string& dir) {
    for (const auto& d : data.levelsData)
      if (d.name == dir) return static_cast<int>(d.Levels.size());
    return 0;
  }

 private:
  void BuildStart() {
    auto settings = [this](DataManager& data) {
      data.fullLettersCount = 14;
      data.colors = {engine::Color(0.9f, 0.3f, 0.3f)};
      configure(data);
    };
    test_support::BuildServices(settings, {"blup", "wrong", "menus", "coins", "start", "finish", "trill", "delete"});
    // The service boots in its Awake, which runs when this build's batch closes; the scene's own
    // objects come from the real file without the shipped services include.
    {
      engine::Engine::ActivationBatch outer;
      auto text = engine::ReadFile(engine::Paths::AssetsPath() + "/scenes/start.json");
      auto doc = text ? engine::ParseJson(*text) : std::nullopt;
      ASSERT_TRUE(doc.has_value()) << "scenes/start.json";
      Json objects = Json::array();
      for (const auto& entry : (*doc)["objects"])
        if (!entry.contains("include")) objects.push_back(entry);
      (*doc)["objects"] = objects;
      engine::SceneFile::Build(*doc, "scenes/start.json");
    }
  }
  std::optional<test_support::DataFolder> folder_;
};
