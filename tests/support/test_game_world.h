#pragma once
// Pieces every game-level test world shares: a fresh persistent data folder per world, the engine reset
// to a headless phone screen, the start scene's two services built in code the way the scene file
// would build them, and taps and key presses through the real input queue.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/game_registry.h"
#include "data/data_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_system.h"
#include "menus/music_manager.h"

namespace test_support {

// An empty folder under /tmp made the game's persistent data folder (stored settings reloaded from it);
// removed, and the default folder restored, when the world ends.
class DataFolder {
 public:
  explicit DataFolder(const std::string& tag) {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("stellapix-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    engine::Paths::SetPersistentDataPath(path_.string());
    engine::Paths::SetAssetsPath("");
    engine::StoredSettings::Reload();
  }
  ~DataFolder() {
    engine::Paths::SetPersistentDataPath("");
    engine::StoredSettings::Reload();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// No objects, no queued input, a fresh mixer, the UI installed, a phone screen.
inline void ResetEngine(int width = 1080, int height = 1920) {
  engine::UiSystem::Install();
  engine::Engine::Reset();
  engine::Input::Reset();
  engine::AudioMixer::Reset();
  engine::Screen::SetSize(width, height);
}

// The start scene's DataManager (with the settings the scenario tests start from, then `configure`)
// and a MusicManager whose table holds silent clips of the given names.
inline DataManager* BuildServices(const std::function<void(DataManager&)>& configure,
                                  std::initializer_list<const char*> sounds) {
  auto* service = engine::GameObject::Create("DataManager");
  auto* data = service->AddComponent<DataManager>();
  data->colors = {engine::Color(0.9f, 0.3f, 0.3f), engine::Color(0.3f, 0.6f, 0.9f)};
  data->solveTaskCost = 50;
  data->startCoins = 200;
  data->defaultWinReward = 10;
  data->fullLettersCount = 12;
  data->Languages = {"english"};
  if (configure) configure(*data);
  auto* sound_root = engine::GameObject::Create("MusicManager");
  auto* music = sound_root->AddComponent<engine::AudioSource>();
  auto* effects = engine::GameObject::Create("Sounds", sound_root)->AddComponent<engine::AudioSource>();
  effects->playOnAwake = false;
  music->playOnAwake = false;
  auto* manager = sound_root->AddComponent<MusicManager>();
  manager->musicPlayer = music;
  manager->soundsPlayer = effects;
  for (const char* name : sounds)
    manager->sounds.push_back(std::make_shared<engine::AudioClip>(name, "/nonexistent/x.wav", 0.2, 44100, 1));
  return data;
}

// Every component type, seam and dump section the game registers, through the function its boot calls,
// so a test scene reads exactly as the game's does; and the input backend. Both happen once.
inline void RegisterGame() {
  RegisterGameComponents();
  engine::Input::Install();
}

// Where the centre of an object's rect lies on the screen (pixels, top-left, y down), after a layout of
// every canvas, so a tap lands where the player would see the object this frame.
inline engine::Vector2 ScreenCentre(engine::GameObject& object) {
  engine::UiSystem::Layout();
  return engine::RectTransformUtility::ScreenCenter(object);
}

// A finger put down and lifted at a screen point through the real input queue; `frame` runs the
// world's frame after each, so worlds with their own clock keep it moving.
inline void TapAt(engine::Vector2 p, const std::function<void()>& frame) {
  engine::Input::PushPointerDown(0, p.x, p.y);
  frame();
  engine::Input::PushPointerUp(0, p.x, p.y);
  frame();
}

// A key pressed and released, with the world's frame after each.
inline void PressKey(engine::KeyCode key, const std::function<void()>& frame) {
  engine::Input::PushKey(key, true);
  frame();
  engine::Input::PushKey(key, false);
  frame();
}

}  // namespace test_support
