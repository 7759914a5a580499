// The play-tester against the real game: the fixture's table and pictures with the shipped scenes and
// templates, played through the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "content_pack.h"
#include "economy.h"
#include "engine/core/log.h"
#include "engine/image/image_codec.h"
#include "engine/image/texture.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "fixture_pack.h"
#include "playtest.h"
#include "playable_pack.h"
#include "playtest_options.h"
#include "screenshot_tour.h"

namespace {

namespace fs = std::filesystem;
using content::testing::FixturePack;
using content::testing::PlayablePack;
using content::testing::PlaytestOptionsFor;
using engine::Json;

struct CsvRow {
  int perfect = 0, oneLetter = 0, solver = 0;
  std::string source;
};

std::map<std::string, CsvRow> ReadCsv(const std::string& file) {
  std::map<std::string, CsvRow> rows;
  std::istringstream in(engine::ReadFile(file).value_or(""));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream cellsIn(line);
    for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
    if (cells.size() < 6) continue;
    rows[cells[1] + " " + cells[2]] = {std::stoi(cells[3]), std::stoi(cells[4]), std::stoi(cells[5]), cells.size() > 6 ? cells[6] : ""};
  }
  return rows;
}

TEST(Playtest, PlaysEachCategoryThroughTheGameAndSaysWhatItCouldNotFinish) {
  engine::LogCapture log;
  PlayablePack pack;
  content::PlaytestOptions options = PlaytestOptionsFor(pack, STELLAPIX_BIN);
  options.patience = 5;
  options.language = "english";  // every language in turn is the next test's
  content::PlaytestResult r = content::Playtest(options);

  std::map<std::string, content::LevelOutcome> by;
  for (const auto& l : r.levels) by[l.category + " " + std::to_string(l.level)] = l;
  // Level 2 is reached by continuing from the win popup of level 1 in the same game.
  EXPECT_EQ(by["Animals 1"].status, "passed") << by["Animals 1"].detail;
  EXPECT_EQ(by["Animals 2"].status, "passed") << by["Animals 2"].detail;  // "Red fox": two words

  EXPECT_EQ(by["Broken 1"].status, "passed") << by["Broken 1"].detail;
  EXPECT_EQ(by["Broken 2"].status, "failed");
  EXPECT_TRUE(r.report.Has("playtest", "counted as solved before any letter was placed", "Broken", 2)) << r.Summary();
  EXPECT_EQ(by["Broken 3"].status, "skipped");
  EXPECT_NE(by["Broken 3"].detail.find("earlier level"), std::string::npos) << by["Broken 3"].detail;

  // The other kinds play once the game has their mode, and are skipped, with a warning, before.
  for (const char* c : {"Quiz", "Four", "Clues"}) {
    const content::LevelOutcome& l = by[std::string(c) + " 1"];
    EXPECT_NE(l.status, "failed") << c << ": " << l.detail;
    if (l.status == "skipped") {
      EXPECT_TRUE(r.report.Has("playtest", "skipped", c)) << c;
    }
  }
  // Multiple choice: the player bets and taps the right answer among buttons that fly in one by one.
  if (fs::exists(fs::path(STELLAPIX_SOURCE_ASSETS) / "resources/~PREFABS/ChoseAnAnswerBox.json")) {
    EXPECT_EQ(by["Quiz 1"].status, "passed") << by["Quiz 1"].detail;
  }

  // The coins are the game's: each player's balance after Animals 1 follows what it bought.
  content::Report loadReport;
  const content::ContentPack loaded = content::LoadPack(pack.dir(), loadReport);
  const content::PackSettings& s = loaded.settings;
  auto rows = ReadCsv(options.outDir + "/economy.csv");
  ASSERT_TRUE(rows.count("start 0") && rows.count("Animals 1") && rows.count("Animals 2"));
  const int start = rows["start 0"].perfect, reward = s.defaultWinReward;
  EXPECT_EQ(start, s.startCoins);
  const CsvRow& first = rows["Animals 1"];
  EXPECT_EQ(first.source, "game");
  EXPECT_EQ(first.perfect, start + reward);
  EXPECT_EQ(first.oneLetter, start - content::LetterHintPrice(s.solveTaskCost, 4) + reward);
  EXPECT_EQ(first.solver, start >= s.solveTaskCost ? start - s.solveTaskCost + reward : start + reward);
  // A category after levels paid by the prices starts from the balance they brought.
  ASSERT_TRUE(rows.count("Clues 1") && rows.count("Broken 1"));
  EXPECT_EQ(rows["Broken 1"].source, "game");
  EXPECT_EQ(rows["Broken 1"].perfect, rows["Clues 1"].perfect + reward);
  EXPECT_FALSE(r.report.Has("economy", "entered with")) << r.Summary();
  EXPECT_EQ(rows["Broken 2"].source, "prices");
  EXPECT_TRUE(fs::exists(options.outDir + "/economy.png"));
  engine::Paths::SetAssetsPath("");
}

// Without --language every table is played in turn, each in its own language. One category asked for
// alone still enters with the balance the campaign before it brings, though the player has no save yet,
// the campaign still starts from the settings' coins, and the economy report shows that category only.
TEST(Playtest, EveryLanguagePlaysAndACategoryAloneEntersWithTheCampaignsBalance) {
  engine::LogCapture log;
  PlayablePack pack;
  content::PlaytestOptions options = PlaytestOptionsFor(pack, STELLAPIX_BIN);
  options.patience = 5;
  options.categories = {"Broken"};
  content::PlaytestResult r = content::Playtest(options);
  std::vector<std::string> played;
  for (const auto& l : r.levels) played.push_back(l.language + " " + l.category + " " + std::to_string(l.level) + " " + l.status);
  EXPECT_EQ(played, (std::vector<std::string>{"english Broken 1 passed", "english Broken 2 failed", "english Broken 3 skipped",
                                              "spanish Broken 1 passed", "spanish Broken 2 failed", "spanish Broken 3 skipped"}))
      << r.Summary();
  for (const char* table : {"streaming/english.json", "streaming/spanish.json"})
    EXPECT_TRUE(std::any_of(r.report.findings().begin(), r.report.findings().end(), [&](const content::Finding& f) {
      return f.check == "playtest" && f.file == table && f.category == "Broken" && f.level == 2;
    })) << table << "\n" << r.Summary();
  EXPECT_NE(r.Summary().find("spanish: 1 level(s) passed, 1 failed, 1 skipped"), std::string::npos) << r.Summary();
  EXPECT_FALSE(r.report.Has("economy", "entered with")) << r.Summary();
  EXPECT_FALSE(r.report.Has("economy", "the game starts with")) << r.Summary();
  content::Report loadReport;
  const content::ContentPack loaded = content::LoadPack(pack.dir(), loadReport);
  const content::Economy campaign = content::ComputeEconomy(loaded);
  const auto broken = std::find_if(campaign.rows.begin(), campaign.rows.end(), [](const content::EconomyRow& row) { return row.category == "Broken"; });
  ASSERT_NE(broken, campaign.rows.begin());
  for (const char* csv : {"/economy.csv", "/economy-spanish.csv"}) {
    SCOPED_TRACE(csv);
    auto rows = ReadCsv(options.outDir + csv);
    EXPECT_FALSE(rows.count("Animals 1")) << "a category not asked for is in the report";
    ASSERT_TRUE(rows.count("Broken 1"));
    EXPECT_EQ(rows["Broken 1"].source, "game");
    // Entered with what the categories before it paid, by the prices.
    EXPECT_EQ(rows["Broken 1"].perfect, std::prev(broken)->perfect + loaded.settings.defaultWinReward);
  }
  engine::Paths::SetAssetsPath("");
}

// A later language gets every picture too, and a text it lacks, shown in the game's English that the
// first table also has, is named with the picture it is on.
TEST(ScreenshotTour, ALaterLanguageGetsEveryPictureAndHearsOfAnotherLanguagesText) {
  engine::LogCapture log;
  PlayablePack pack;
  pack.EditTable("english", [](engine::Json& t) { t["texts"]["more_games"] = "More games"; });
  pack.EditTable("spanish", [](engine::Json& t) { t["texts"].erase("more_games"); });
  content::TourOptions options;
  options.dir = pack.dir();
  options.outDir = pack.File("shots-es");
  options.gameBinary = STELLAPIX_BIN;
  options.language = "spanish";
  content::TourResult r = content::TakeScreenshots(options);
  EXPECT_EQ(r.problem, "");
  EXPECT_EQ(r.taken.size(), 11u);
  EXPECT_NE(std::find(r.taken.begin(), r.taken.end(), "store.png"), r.taken.end());
  ASSERT_FALSE(r.foreign.empty());
  EXPECT_EQ(r.foreign.front().rfind("menu.png: ", 0), 0u) << r.foreign.front();
  EXPECT_NE(r.foreign.front().find("MORE GAMES"), std::string::npos) << r.foreign.front();
}

// The README's pictures: every stop of the walk is reached in the real game and drawn.
TEST(ScreenshotTour, TakesEveryPictureOfANewPlayersWalk) {
  engine::LogCapture log;
  PlayablePack pack;
  content::TourOptions options;
  options.dir = pack.dir();
  options.outDir = pack.File("shots");
  options.gameBinary = STELLAPIX_BIN;
  content::TourResult r = content::TakeScreenshots(options);
  EXPECT_EQ(r.problem, "");
  // Two levels: the rewarded video's picture needs a third.
  const std::vector<std::string> pictures = {"language.png", "menu.png", "chooser.png", "moregames.png", "level.png",
                                             "letters.png", "win.png", "hints.png", "store.png", "categories.png",
                                             "gallery.png"};
  EXPECT_EQ(r.taken, pictures);
  EXPECT_EQ(r.foreign, std::vector<std::string>{});
  for (const std::string& name : r.taken) {
    auto shot = engine::LoadTexture(options.outDir + "/" + name);
    ASSERT_TRUE(shot) << name;
    EXPECT_EQ(shot->width(), 540) << name;
    EXPECT_EQ(shot->height(), 960) << name;
    const auto& pixels = shot->GetPixels();
    const bool uniform = std::all_of(pixels.begin(), pixels.end(), [&](const engine::Color32& c) {
      return c.r == pixels[0].r && c.g == pixels[0].g && c.b == pixels[0].b;
    });
    EXPECT_FALSE(uniform) << name << " is blank";
  }
  engine::Paths::SetAssetsPath("");
}

}  // namespace
