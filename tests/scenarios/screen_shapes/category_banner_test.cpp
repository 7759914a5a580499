// A level opened straight from the start (--category) before the banner's first request has come
// back: its tiles have the shape of the layout the banner's answer calls for from the level's first
// frame, and keep it once the banner is on screen or has failed.
#include <gtest/gtest.h>

#include <memory>

#include "app/scenario_runner.h"
#include "engine/core/game_object.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/ui_automation.h"
#include "platform/ads/local_ad_service.h"
#include "support/expected_errors.h"

namespace {

float TileCellHeight() {
  engine::GameObject* tray = engine::UiAutomation::Find("Canvas/letters");
  auto* grid = tray ? tray->GetComponent<engine::GridLayoutGroup>() : nullptr;
  return grid ? grid->cellSize.y : -1.0f;
}

TEST(CategoryAtStart, TheTilesHaveTheirShapeFromTheFirstFrameWhateverTheBannerDoes) {
  struct Case {
    const char* what;
    int failedLoads;
    float cellHeight;  // two rows: 110 units beside a banner, 150 without
    bool bannerVisible;
  };
  test_support::ExpectedErrors failedBanner{"BANNER AD FAILED TO LOAD"};  // the second case's
  for (const Case& c : {Case{"the banner loads", 0, 110, true}, Case{"the banner fails", 1, 150, false}}) {
    SCOPED_TRACE(c.what);
    ScenarioRunner::Options options;
    options.width = 540;
    options.height = 960;
    options.category = "Animals";
    options.beforeBoot = [&c] {
      platform::LocalAdService::Options ads;
      ads.failNext = c.failedLoads;
      platform::AdService::Install(std::make_unique<platform::LocalAdService>(ads));
    };
    ScenarioRunner game(options);
    ASSERT_EQ(game.Dump()["sceneName"], "level");
    EXPECT_EQ(TileCellHeight(), c.cellHeight);
    game.driver().Frames(120);
    EXPECT_EQ(TileCellHeight(), c.cellHeight);
    EXPECT_EQ(game.Dump()["ads"]["bannerVisible"], c.bannerVisible);
  }
}

}  // namespace
