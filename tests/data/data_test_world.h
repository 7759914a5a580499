/*
 * Boots DataManager against folders of its own, so tests neither read nor change real saves and
 * settings. The constructor points Paths at two temporary folders, copies in the language tables
 * and the button template, and lists a start scene and a nearly empty level scene. A test adjusts
 * configure and with_language_popup first, since both are read while the start scene is built, and
 * then calls Boot. Load switches scenes afterwards through the same build list.
 */
#pragma once
// A start scene in a temporary data folder and a temporary content folder holding the fixture
// language tables, so the game state service boots as in the game.
#include <filesystem>
#include <functional>
#include <string>

#include "data/data_manager.h"
#include "data/language_popup.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "engine/serialize/scene_file.h"
#include "../engine/io/temp_folder.h"
#include "../support/test_game_world.h"

class DataTestWorld {
 public:
  // Called on every start-scene build to set the service's editor settings.
  std::function<void(DataManager&)> configure = [](DataManager&) {};
  bool with_language_popup = true;

  DataTestWorld() {
    test_support::RegisterGame();
    engine::Engine::Reset();
    engine::Paths::SetPersistentDataPath(data_.path());
    engine::Paths::SetAssetsPath(assets_.path());
    // Settings are held in memory, so they are read again once the path has changed; otherwise a
    // language stored by an earlier test would carry over.
    engine::StoredSettings::Reload();
    std::filesystem::create_directories(assets_ / "streaming");
    for (const char* table : {"english.json", "spanish.json"})
      std::filesystem::copy_file(std::string(STELLAPIX_SOURCE_DIR) + "/tests/data/fixtures/" + table,
                                 (assets_ / "streaming/") + table);
    // The chooser builds one button per language from the game's own template.
    std::filesystem::create_directories(assets_ / "resources/~PREFABS");
    std::filesystem::copy_file(std::string(STELLAPIX_SOURCE_DIR) + "/assets/resources/~PREFABS/Language.json",
                               assets_ / "resources/~PREFABS/Language.json");
    // A template cached from another assets folder would otherwise be used in place of the copy
    // made above.
    engine::Templates::ClearCache();
    engine::SceneManager::SetBuildList({{"Start", [this] { BuildStart(); }}, {"Level", [] {
                                          engine::GameObject::Create("LevelRoot");
                                        }}});
    DataManager::hooks = {};
  }
  ~DataTestWorld() {
    // Scene objects are torn down while the paths still lead to the temporary folders, which are
    // deleted only after this body.
    engine::Engine::Reset();
    DataManager::hooks = {};
    engine::Paths::SetPersistentDataPath("");
    engine::Paths::SetAssetsPath("");
    engine::StoredSettings::Reload();
  }

  DataManager* Boot() {
    engine::SceneManager::LoadSceneNow(0);
    loop.RunFrames(1);
    return DataManager::Instance;
  }
  void Load(int scene) {
    engine::SceneManager::LoadScene(scene);
    loop.RunFrames(2);
  }

  std::string DataFile(const std::string& name) const { return data_ / name; }
  std::string ShippedTable(const std::string& name) const { return assets_ / ("streaming/" + name); }
  // The popup is built inactive, so the search has to include inactive objects.
  LanguagePopup* Popup() const { return engine::GameObject::FindObjectOfType<LanguagePopup>(true); }

  engine::HeadlessLoop loop;

 private:
  void BuildStart() {
    auto* service = engine::GameObject::Create("DataManager");
    configure(*service->AddComponent<DataManager>());
    if (with_language_popup) {
      auto* popup = engine::GameObject::Create("LanguagePopup");
      popup->AddComponent<LanguagePopup>();
      popup->SetActive(false);
    }
  }

  engine::testing::TempFolder data_;
  engine::testing::TempFolder assets_;
};
