/*
 * Checks coin prices, balances and the playtest run against a small content pack built on disk. A
 * test that needs content makes a FixturePack, may edit its files before they are loaded, and
 * compares the results with amounts worked out by hand. The assets path is global state, so these
 * tests clear it as their last step.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content_pack.h"
#include "economy.h"
#include "engine/core/log.h"
#include "engine/image/image_codec.h"
#include "engine/io/paths.h"
#include "fixture_pack.h"
#include "playtest.h"
#include "playtest_options.h"

namespace {

using content::testing::FixturePack;
using engine::Json;

TEST(Economy, PricesFollowTheLevelController) {
  EXPECT_EQ(content::LetterHintPrice(50, 5), 25);
  // ceil(150 * 2.5 / 8) would be 47, so the expected 50 pins a case which that formula, enough for
  // the line above, does not cover.
  EXPECT_EQ(content::LetterHintPrice(150, 8), 50);
  EXPECT_EQ(content::RemoveAnswersPrice(50, 1), 18);
  EXPECT_EQ(content::RemoveAnswersPrice(50, 2), 32);
  EXPECT_EQ(content::RemoveAnswersPrice(7, 1), 2);  // 2.5 rounds to the even neighbour
}

// Fixture: start 100, reward 10, solve 60; Animals "Lion" and "Red fox", Quiz (bets 50..80), Four, Clues.
TEST(Economy, ThreePlayersOverTheFixtureCampaign) {
  engine::LogCapture log;
  FixturePack pack;
  content::Report report;
  content::ContentPack loaded = content::LoadPack(pack.dir(), report);
  content::Economy e = content::ComputeEconomy(loaded);
  ASSERT_EQ(e.rows.size(), 5u);
  EXPECT_EQ(e.rows[0].perfect, 110);
  EXPECT_EQ(e.rows[0].oneLetter, 100 - 38 + 10);   // ceil(60 * 2.5 / 4) = 38
  EXPECT_EQ(e.rows[0].solver, 100 - 60 + 10);
  EXPECT_EQ(e.rows[1].solver, 50 + 10);             // 50 < 60: cannot buy the solve, spells it
  EXPECT_EQ(e.rows[1].oneLetter, 72 - 25 + 10);     // "Red fox": ceil(60 * 2.5 / 6) = 25
  // With the stake taken off, that is 120 - 50 + 2 * 50 = 170.
  EXPECT_EQ(e.rows[2].perfect, 120 + 50);           // bets 50 and wins twice the bet
  EXPECT_TRUE(e.stuck.empty());
  const std::string csv = content::EconomyCsv(e);
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "step,category,level,perfect,one_letter_per_level,solve_when_affordable,source");
  engine::Paths::SetAssetsPath("");
}

TEST(Economy, APlayerWhoCannotAffordAnyBetIsReported) {
  engine::LogCapture log;
  FixturePack pack;
  // The edit must come before LoadPack reads the files. From 0 coins the two Animals levels bring
  // the perfect player to 20, below the lowest bet of 50.
  pack.EditSettings([](Json& f) { f["startCoins"] = 0; });
  content::Report report;
  content::Economy e = content::ComputeEconomy(content::LoadPack(pack.dir(), report));
  ASSERT_FALSE(e.stuck.empty());
  EXPECT_NE(e.stuck[0].find("Quiz level 1: the perfect player cannot afford any bet"), std::string::npos) << e.stuck[0];
  engine::Paths::SetAssetsPath("");
}

TEST(Playtest, WithoutAGameToDriveEveryLevelIsSkippedAndTheRunFails) {
  engine::LogCapture log;
  FixturePack pack;
  // /bin/false exits at once with a failure status, so no level can be played, yet the economy
  // table and chart must still be written.
  content::PlaytestOptions options = content::testing::PlaytestOptionsFor(pack, "/bin/false");
  content::PlaytestResult r = content::Playtest(options);
  EXPECT_TRUE(r.report.Has("playtest", "cannot be driven headless"));
  ASSERT_EQ(r.levels.size(), 10u);  // five in each of the two languages
  for (const auto& l : r.levels) EXPECT_EQ(l.status, "skipped") << l.category << " " << l.level;
  EXPECT_TRUE(std::filesystem::exists(options.outDir + "/economy.csv"));
  auto chart = engine::LoadTexture(options.outDir + "/economy.png");
  ASSERT_TRUE(chart);
  engine::Paths::SetAssetsPath("");
}

}  // namespace
