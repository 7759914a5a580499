#pragma once
// The cross-promotion module headless: a start scene made in code (the data component, the defaults
// component and a main menu side with a more-games panel of twelve buttons), a loopback promotion
// server, a recording browser and a fixed network answer, in a fresh data folder. Restart() ends the
// run and starts a new one in the same folder, as a player closing and reopening the game.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "../support/test_game_world.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/image/png_codec.h"
#include "engine/image/sprite.h"
#include "engine/io/file_util.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "loopback_server.h"
#include "platform/browser/browser.h"
#include "platform/net/http_client.h"
#include "promo/dev_button_manager.h"
#include "promo/dev_main_menu_manager.h"
#include "promo/dev_player_prefs_manager.h"
#include "promo/dev_server_manager.h"
#include "promo/game_list.h"

class PromoWorld {
 public:
  test_support::DataFolder folder{"promo"};
  engine::HeadlessLoop loop;
  LoopbackServer server;
  platform::RecordingBrowser* browser = nullptr;
  std::string listUrl = server.Url("/list.txt");

  PromoWorld() {
    platform::Reachability::SetForTests(1);
    auto recording = std::make_unique<platform::RecordingBrowser>();
    browser = recording.get();
    platform::Browser::Install(std::move(recording));
  }
  ~PromoWorld() {
    engine::Engine::Reset();
    platform::Browser::Install(nullptr);
    platform::Reachability::SetForTests(-1);
  }

  // Game i's picture is a small square of its own colour; its link and name carry its number.
  static engine::Color32 ColourOf(int game) {
    return {static_cast<uint8_t>(20 + game * 10), static_cast<uint8_t>(200 - game * 5), 90, 255};
  }
  static std::string Picture(int game) {
    engine::Texture texture(6, 4, ColourOf(game));
    auto bytes = engine::EncodePng(texture);
    return std::string(bytes.begin(), bytes.end());
  }
  static std::string Link(int game) { return "https://store.example/game" + std::to_string(game); }

  // Serves a list of `games` complete groups, with the given line end.
  void ServeGames(int games, const std::string& line_end = "\n") {
    std::string list;
    for (int i = 0; i < games; ++i) {
      std::string pic = "/pic" + std::to_string(i) + ".png";
      server.Set(pic, {200, Picture(i)});
      list += (i ? line_end : "") + server.Url(pic) + line_end + Link(i) + line_end + "Game " + std::to_string(i);
    }
    server.Set("/list.txt", {200, list});
  }
  int PictureRequests() const { return server.TotalRequests() - server.Requests("/list.txt"); }

  void Start() {
    test_support::ResetEngine();
    engine::SceneManager::SetBuildList({{"start", [this] { BuildStartScene(); }}});
    engine::SceneManager::LoadSceneNow(0);
  }
  // A new run in the same data folder: objects gone, settings read back from the file.
  void Restart() {
    engine::Engine::Reset();
    engine::StoredSettings::Reload();
    Start();
  }

  Dev_ServerManager* data() const { return engine::GameObject::FindObjectOfType<Dev_ServerManager>(true); }
  Dev_MainMenuManager* menu() const { return engine::GameObject::FindObjectOfType<Dev_MainMenuManager>(true); }

  // Frames until `done` holds, with real time for the worker thread in between; false after `seconds`.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }

  // The game each panel button shows, told by its picture's colour (-1: no picture).
  std::vector<int> ShownGames(int games) const {
    std::vector<int> shown;
    for (engine::Button* b : menu()->listOfMoreGamesButtons) {
      auto* image = b->GetComponent<engine::Image>();
      int found = -1;
      if (image->sprite)
        for (int g = 0; g < games; ++g)
          if (image->sprite->texture->GetPixel(0, 0) == ColourOf(g)) found = g;
      shown.push_back(found);
    }
    return shown;
  }

  // Every filled button opens the link of the game whose picture it shows.
  void ExpectLinksMatchPictures(int games) const {
    std::vector<int> shown = ShownGames(games);
    for (size_t j = 0; j < shown.size(); ++j) {
      if (shown[j] < 0) continue;
      auto* manager = menu()->listOfMoreGamesButtons[j]->GetComponent<Dev_ButtonManager>();
      EXPECT_EQ(manager->linkIndex, shown[j]) << "button " << j;
      EXPECT_EQ(TrimBlanks(manager->myUrl), Link(shown[j])) << "button " << j;
    }
  }

  bool CacheComplete(int games) const {
    return engine::StoredSettings::GetInt("VM_OfflineImages", 0) == games && data()->moreGamesPopupShown;
  }

 private:
  void BuildStartScene() {
    auto* services = engine::GameObject::Create("PromoServer");
    services->AddComponent<Dev_PlayerPrefsManager>();
    services->AddComponent<Dev_ServerManager>()->moreGamesTxtFileUrl = listUrl;

    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    auto* menu = canvas->AddComponent<Dev_MainMenuManager>();
    auto* panel = engine::GameObject::Create("moreGamesPanel", canvas);
    panel->AddComponent<engine::RectTransform>();
    menu->moreGamesPanel = panel;
    for (int j = 0; j < 12; ++j) {
      auto* button = engine::GameObject::Create("game" + std::to_string(j), panel);
      button->AddComponent<engine::RectTransform>();
      button->AddComponent<engine::Image>()->color = engine::Color(0.2f, 0.2f, 0.3f, 1);
      menu->listOfMoreGamesButtons.push_back(button->AddComponent<engine::Button>());
      button->AddComponent<Dev_ButtonManager>();
      auto* label = engine::GameObject::Create("Text", button);
      label->AddComponent<engine::RectTransform>();
      label->AddComponent<engine::Text>()->text = "...";
    }
    panel->SetActive(false);
  }
};
