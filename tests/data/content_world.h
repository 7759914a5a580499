#pragma once
// The shipped content (scene files, templates, tables, pictures, sounds) with a temporary data folder:
// the start scene is the real "scenes/start_services.json" plus whatever the test adds, built through
// the scene loader with every data, UI, animation and audio reader registered.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../support/test_game_world.h"
#include "data/data_manager.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/silent_mixer.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/ui_automation.h"
#include "engine/ui/ui_system.h"
#include "menus/music_manager.h"

class ContentWorld {
 public:
  using Json = nlohmann::ordered_json;

  // Objects built after the services file in the start scene (a canvas, popups), as scene-file JSON.
  Json extra_objects = Json::array();
  bool with_services = true;
  engine::HeadlessLoop loop;

  ContentWorld() {
    test_support::RegisterGame();
    test_support::ResetEngine();
    folder_.emplace("content");
    engine::Templates::ClearCache();
    DataManager::hooks = {};
    engine::SceneManager::SetBuildList({{"start", [this] { BuildStart(); }}, {"level", [] {}}});
  }
  ~ContentWorld() {
    engine::Engine::Reset();
    DataManager::hooks = {};
  }

  DataManager* Boot() {
    engine::SceneManager::LoadSceneNow(0);
    loop.RunFrames(2);
    return DataManager::Instance;
  }
  bool Tap(const std::string& path) {
    if (!engine::UiAutomation::Tap(path)) return false;
    loop.RunFrames(2);
    return true;
  }
  std::string DataFile(const std::string& name) const { return folder_->File(name); }
  engine::SilentMixer& mixer() { return *engine::SilentMixer::active(); }

  // A full-screen canvas on the 1080x1920 reference, tagged as the start scene's main canvas.
  static Json Canvas(Json children, const char* tag = "main_canvas") {
    Json canvas = {{"name", "Canvas"},
                   {"components", Json::array({Json{{"type", "RectTransform"}, {"fields", Json::object()}},
                                               Json{{"type", "Canvas"}, {"fields", Json::object()}},
                                               Json{{"type", "CanvasScaler"},
                                                    {"fields", {{"uiScaleMode", "ScaleWithScreenSize"}, {"referenceResolution", {1080, 1920}}}}}})},
                   {"children", std::move(children)}};
    if (tag) canvas["tag"] = tag;
    return canvas;
  }

 private:
  void BuildStart() {
    Json objects = Json::array();
    if (with_services) objects.push_back({{"include", "scenes/start_services.json"}});
    for (const auto& o : extra_objects) objects.push_back(o);
    engine::SceneFile::Build(Json{{"objects", objects}}, "test start scene");
  }

  std::optional<test_support::DataFolder> folder_;
};
