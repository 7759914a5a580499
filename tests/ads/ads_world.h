/*
 * Supports advertising tests by playing the game headless from the start scene through to an open
 * level. The constructor clears statics, registers the components, installs a LocalAdService and
 * lists the two scenes; Boot loads the first and swaps in the test's catalogue, then Open loads
 * the level scene and waits for the board. The input helpers pass their time through Frames, which
 * moves the loop and DateTime together. Boot has to come before Open, because Open writes through
 * DataManager::Instance.
 */
#pragma once
// The real level scene behind a start scene built in code, with the advertising controller attached at
// boot and a fresh local ad network whose timings are short. The wall clock is a test clock that
// moves with the frames, so cooldowns count down as they would on a phone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "ads/ad_mob.h"
#include "ads/register_ads_components.h"
#include "data/data_manager.h"
#include "engine/automation/state_dump.h"
#include "engine/backend/headless/headless_loop.h"
#include "engine/core/date_time.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "hints/hint_popup.h"
#include "menus/resolution_solver.h"
#include "platform/analytics/analytics_service.h"
#include "platform/ads/local_ad_service.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"
#include "../support/test_game_world.h"
#include "../support/test_levels.h"

using test_support::TestLevel;

class AdsWorld {
 public:
  using Json = nlohmann::ordered_json;

  // Handed to BuildServices when the start scene is built, so a test assigns it before Boot.
  std::function<void(DataManager&)> configure = [](DataManager&) {};
  engine::HeadlessLoop loop;
  engine::DateTime clock{2026, 12, 23, 12, 0, 0};

  explicit AdsWorld(int width = 1080, int height = 1920) {
    test_support::RegisterGame();
    engine::Log::SetQuiet(true);
    test_support::ResetEngine(width, height);
    // The optional delays creating the folder until here, after the engine reset, rather than
    // during member initialisation.
    folder_.emplace("ads");
    LevelManager::ResetStatics();
    UIManager::levelCompleted = false;
    HintPopup::ResetStatics();
    ResolutionSolver::ResetStatics();
    AdMob::ResetStatics();
    AdManager::doubleCoins = false;
    RegisterAdsComponents();  // after the resets: it fills the seams they emptied
    AnalyticsService::Install(nullptr);
    SocialService::Install(nullptr);
    platform::LocalAdService::Options options;
    options.loadSeconds = 0.1f;
    options.interstitialSeconds = 1.0f;
    options.rewardedSeconds = 2.0f;
    platform::AdService::Install(std::make_unique<platform::LocalAdService>(options));
    engine::DateTime::SetNowOverride(clock);
    // The order fixes the indexes: Boot loads 0 and Open loads 1.
    engine::SceneManager::SetBuildList(
        {{"start", [this] { BuildStart(); }}, {"level", [] { engine::SceneFile::Load("scenes/level.json"); }}});
  }
  ~AdsWorld() {
    // The engine goes first, so scene objects are torn down while the ad service and the data
    // folder still exist; folder_ is released only after this body.
    engine::Engine::Reset();
    AdMob::ResetStatics();
    platform::AdService::Install(nullptr);
    LevelManager::ResetStatics();
    HintPopup::ResetStatics();
    DataManager::Instance = nullptr;
    engine::DateTime::SetNowOverride(std::nullopt);
    AnalyticsService::Install(nullptr);
    SocialService::Install(nullptr);
  }

  platform::LocalAdService& ads() { return *platform::LocalAdService::Installed(); }

  DataManager* Boot(const std::vector<std::pair<std::string, std::vector<TestLevel>>>& categories) {
    engine::SceneManager::LoadSceneNow(0);
    Frames(1);
    DataManager* data = DataManager::Instance;
    if (!data) return nullptr;
    test_support::ReplaceCatalogue(*data, categories);
    return data;
  }
  // The category travels in currentDir, so it is set before the level scene loads.
  UIManager* Open(const std::string& category) {
    DataManager::Instance->currentDir = category;
    engine::SceneManager::LoadScene(1);
    Frames(1);
    return WaitForBoard();
  }

  // Frames with the wall clock moving along.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The clock moves before the frame runs, so components read a time that already includes
      // this step.
      clock = clock + engine::TimeSpan::FromSeconds(loop.step());
      engine::DateTime::SetNowOverride(clock);
      loop.RunFrames(1);
    }
  }
  // Rounds up to whole frames without adding one to an exact multiple: with a step of 0.02, 0.5 s
  // gives 25.999 and so 25 frames, while 0.51 s gives 26.499 and so 26.
  void Seconds(double s) { Frames(static_cast<int>(s / loop.step() + 0.999)); }
  void SetClock(engine::DateTime now) {
    clock = now;
    engine::DateTime::SetNowOverride(clock);
  }

  // The tap is aimed at the object's screen centre. A failed ASSERT leaves only Tap, so a calling
  // helper carries on with its next step.
  void Tap(const std::string& path) {
    engine::GameObject* object = engine::GameObject::FindGlobal(path);
    ASSERT_NE(object, nullptr) << path;
    ASSERT_TRUE(object->activeInHierarchy()) << path;
    test_support::TapAt(test_support::ScreenCentre(*object), [this] { Frames(1); });
  }
  void BackKey() { test_support::PressKey(engine::KeyCode::Escape, [this] { Frames(1); }); }
  // Gives up after 300 frames and returns the current manager either way, so a result does not
  // prove that the pause has ended.
  UIManager* WaitForBoard() {
    for (int i = 0; i < 300 && LevelManager::isPaused; ++i) Frames(1);
    return UIManager::current;
  }
  void SolveByHint() {
    Tap("Canvas/hintsButton");
    Tap("Canvas/HintsPopup/Panel/hint2");
  }
  // The hint popup's ad panel, opened as a player does.
  void OpenAdPanel() {
    Tap("Canvas/hintsButton");
    Tap("Canvas/HintsPopup/watchAd");
    Seconds(0.5);  // the popup turns over to the panel
  }
  // Plays the shown full-screen ad to its end and taps its close button.
  void WatchAndClose() {
    // Tap insists on an active object, so the overlay gets a frame to react to the end of the ad
    // before its close button is tapped.
    ads().WatchToEnd();
    Frames(1);
    Tap("AdOverlay/Panel/close");
    Frames(2);
  }

  // Builds a new dump on each call, so a value kept from an earlier call does not follow later
  // changes.
  Json Ads() const { return engine::StateDump::Build()["ads"]; }
  std::vector<platform::LocalAdService::Request> Requests(const std::string& kind) {
    std::vector<platform::LocalAdService::Request> out;
    for (const auto& r : ads().requests())
      if (r.kind == kind) out.push_back(r);
    return out;
  }

 private:
  void BuildStart() {
    test_support::BuildServices(configure, {"blup", "delete", "wrong", "start", "coins", "finish", "trill", "loose",
                                            "rain", "firework", "menus"});
  }
  std::optional<test_support::DataFolder> folder_;
};
