#pragma once
// The real level scene ("scenes/level.json" and its templates) behind a start scene built in code with
// a configured DataManager and MusicManager, in a temporary data folder. Levels come from a small test
// catalogue put in place after boot, so answers are chosen by the test.
#include <gtest/gtest.h>

#include <filesystem>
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
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "hints/hint_popup.h"
#include "menus/music_manager.h"
#include "play/letter.h"
#include "play/letter_field.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"
#include "../support/test_game_world.h"
#include "../support/test_levels.h"

class PlayWorld {
 public:
  using Json = nlohmann::ordered_json;

  // Editor settings of the start scene's DataManager; tests change them before Boot().
  std::function<void(DataManager&)> configure = [](DataManager&) {};
  engine::HeadlessLoop loop;

  PlayWorld() {
    test_support::RegisterGame();
    engine::Log::SetQuiet(true);  // content helpers still missing log lines; tests capture what they check
    test_support::ResetEngine();
    folder_.emplace("play");
    LevelManager::ResetStatics();
    UIManager::levelCompleted = false;
    HintPopup::ResetStatics();
    engine::SceneManager::SetBuildList(
        {{"start", [this] { BuildStart(); }}, {"level", [] { engine::SceneFile::Load("scenes/level.json"); }}});
  }
  ~PlayWorld() {
    engine::Engine::Reset();
    LevelManager::ResetStatics();
    DataManager::Instance = nullptr;
  }

  // Boots the start scene and replaces the catalogue by `categories` (one Default category each:
  // name -> answers of its levels).
  DataManager* Boot(const std::vector<std::pair<std::string, std::vector<std::string>>>& categories) {
    engine::SceneManager::LoadSceneNow(0);
    loop.RunFrames(1);
    DataManager* data = DataManager::Instance;
    if (!data) return nullptr;
    test_support::TestCatalogue catalogue;
    for (const auto& [name, answers] : categories) catalogue.push_back({name, {answers.begin(), answers.end()}});
    test_support::ReplaceCatalogue(*data, catalogue);
    return data;
  }

  // Opens the category's current level and waits until the board takes input.
  UIManager* Open(const std::string& category) { return test_support::OpenLevel(loop, category); }
  UIManager* WaitForInput(int max_frames = 300) { return test_support::WaitForBoard(loop, max_frames); }

  // A tap by object path, through the real input and UI event routing.
  void Tap(const std::string& path) {
    engine::GameObject* object = engine::GameObject::FindGlobal(path);
    ASSERT_NE(object, nullptr) << path;
    Tap(*object);
  }
  void Tap(engine::GameObject& object) {
    test_support::TapAt(ScreenCentre(object), [this] { loop.RunFrames(1); });
  }
  void Swipe(engine::GameObject& object, float dx) {
    engine::Vector2 p = ScreenCentre(object);
    engine::Input::PushPointerDown(0, p.x, p.y);
    loop.RunFrames(1);
    for (int step = 1; step <= 6; ++step) {
      engine::Input::PushPointerMove(0, p.x + dx * step / 6, p.y);
      loop.RunFrames(1);
    }
    engine::Input::PushPointerUp(0, p.x + dx, p.y);
    loop.RunFrames(1);
  }
  static engine::Vector2 ScreenCentre(engine::GameObject& object) { return test_support::ScreenCentre(object); }

  // Taps the first live tile showing `letter` (upper case).
  void TapLetter(const std::string& letter) {
    for (Letter* tile : UIManager::current->letterList)
      if (tile->textField->text == letter && tile->button()->interactable) return Tap(tile->gameObject());
    ADD_FAILURE() << "no live tile " << letter;
  }
  std::string Row() const {  // the fields' letters, "." for an empty field
    std::string out;
    for (LetterField* f : UIManager::current->letterFieldsList) out += f->text->text.empty() ? "." : f->text->text;
    return out;
  }
  Json Dump() const { return engine::StateDump::Build(); }
  std::string DataFile(const std::string& name) const { return folder_->File(name); }
  engine::SilentMixer& mixer() { return *engine::SilentMixer::active(); }

 private:
  void BuildStart() {
    test_support::BuildServices(configure, {"blup", "delete", "wrong", "start", "coins", "finish", "trill"});
  }
  std::optional<test_support::DataFolder> folder_;
};
