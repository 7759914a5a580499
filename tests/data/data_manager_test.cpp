/*
 * Checks the game state service DataManager, mostly through a booted start scene: first start,
 * level data, category unlocking, coins, saving, hooks and taking over a cloud record. The fixture
 * sets the world's configure function, and Boot then builds the scene and returns the service.
 * Many checks open a second SaveManager on the same path, which separates what has reached the
 * file from what is only in saveInstance. VisitBrowser and Complete play the parts of the category
 * menu and of a finished category.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/data_manager.h"
#include "data/save_file_format.h"
#include "data_test_world.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// What the category browser does on each visit when locking is on.
void VisitBrowser(DataManager& data) {
  auto opened = data.GetUnlockedDirs();
  for (const auto& name : opened) {
    auto levels = data.GetTasksInfo(name);
    auto record = data.saveInstance->GetDirectoryState(name);
    // currentLevel counts from 1, so a category of two levels is done at 3: (3 - 1) / 2 = 1.0. At
    // 2 the share is 0.5, and the visit ends here with nothing unlocked. A name without a level
    // table is passed over.
    if (levels && double(record->currentLevel - 1) / double(levels->size()) < 1.0) return;
  }
  // A sorted copy leaves the service's own catalogue order alone, and the stable sort keeps table
  // order between equal order numbers.
  auto sorted = data.levelsData;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TasksDictionary& a, const TasksDictionary& b) { return a.orderNumber < b.orderNumber; });
  data.UnlockNextLevels(opened, sorted);
}

// Stores the level one past the last, which is what counts as finished: a category of two levels
// is saved at 3. The name must be in the catalogue, since its level list is dereferenced.
void Complete(DataManager& data, const std::string& name) {
  auto levels = data.GetTasksInfo(name);
  data.SaveGameState(MakeLevelInfo(name, static_cast<int>(levels->size()) + 1));
}

class DataManagerTest : public ::testing::Test {
 protected:
  DataManagerTest() {
    // A test that needs other settings replaces the whole function before Boot, and then none of
    // these values apply.
    world.configure = [](DataManager& d) {
      d.Languages = {"english", "spanish"};
      d.startCoins = 150;
      d.defaultWinReward = 25;
    };
  }
  DataTestWorld world;
};

// No unlock settings are given, so the two open categories come from the service's defaults. The
// order number decides which they are: Fruit with 2 opens ahead of Quiz with 3.
TEST_F(DataManagerTest, FirstStartGivesStartCoinsAndOpensTheFirstCategoriesWithoutWriting) {
  DataManager* data = world.Boot();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->coins, 150);
  EXPECT_EQ(data->path, world.DataFile("saves.json"));
  EXPECT_TRUE(data->isLocalizedTextReady);
  // Fixture order numbers: Animals 1, Quiz 3, Fruit 2, Sports 4, Music 5.
  EXPECT_EQ(data->GetUnlockedDirs(), (std::vector<std::string>{"Animals", "Fruit"}));
  EXPECT_FALSE(engine::FileExists(data->path));
}

// Going back to scene 0 builds a second DataManager, which has to give way to the first. The 10
// coins were never saved, so a new instance taking over would show 150 instead of 160.
TEST_F(DataManagerTest, ReenteringTheStartSceneKeepsTheFirstInstanceAndItsState) {
  DataManager* data = world.Boot();
  data->EarnCoins(10, false);
  world.Load(1);
  world.Load(0);
  EXPECT_EQ(DataManager::Instance, data);
  EXPECT_EQ(engine::GameObject::FindObjectsOfType<DataManager>().size(), 1u);
  EXPECT_EQ(data->coins, 160);
  EXPECT_EQ(data->GetLocalizedValue(ElementType::play_button), "Play");
}

TEST_F(DataManagerTest, GetDataBuildsTheCurrentLevelAndKeepsOldFieldsForACompletedCategory) {
  DataManager* data = world.Boot();
  TasksDictionary ten("Ten", 10, GameType::Planks, 0);
  for (int i = 0; i < 10; ++i) ten.Levels[size_t(i)].rightAnswer = "answer " + std::to_string(i + 1);
  ten.Levels[3].cost = 7;
  data->levelsData.push_back(ten);

  data->saveInstance->SetDirectoryState(MakeLevelInfo("Ten", 4));
  // Levels are numbered from 1, so a record at level 4 reads Levels[3], the entry that was given
  // cost 7.
  CurrentTask task = data->GetData("Ten");
  EXPECT_EQ(data->currentDir, "Ten");
  EXPECT_EQ(task.rightAnswer, "answer 4");
  EXPECT_EQ(task.levelCost, 7);
  EXPECT_EQ(task.dirLength, 10);
  EXPECT_EQ(task.gameType, GameType::Planks);
  EXPECT_EQ(task.savedData, data->saveInstance->GetDirectoryState("Ten"));

  // Level 11 of 10 has no entry to build from. The task takes the new record but keeps the answer
  // of level 4 from the call before. GetData without a name uses the currentDir that the same call
  // left behind.
  data->saveInstance->SetDirectoryState(MakeLevelInfo("Ten", 11));
  task = data->GetData();
  EXPECT_EQ(task.dirLength, 10);
  EXPECT_EQ(task.rightAnswer, "answer 4");
  EXPECT_EQ(task.savedData->currentLevel, 11);

  task = data->GetData("Animals");  // level 1 of the fixture has cost 0
  EXPECT_EQ(task.rightAnswer, "Lion");
  // A level cost of 0 falls back to defaultWinReward, which the fixture sets to 25.
  EXPECT_EQ(task.levelCost, 25);
  EXPECT_EQ(task.dirLength, 2);
  EXPECT_EQ(task.localizedDir, "Animals");
  EXPECT_FALSE(Contains(data->saveInstance->GetUnlockedDirectories(), "Animals"));  // a fresh record is not stored
}

TEST_F(DataManagerTest, LevelLockingOpensTheNextCategoryOnlyWhenAllOpenOnesAreDone) {
  world.configure = [](DataManager& d) {
    d.Languages = {"english"};
    d.enableLevelLocking = true;
    d.unlockedAtStart = 2;
    d.unlockStep = 1;
  };
  DataManager* data = world.Boot();
  VisitBrowser(*data);
  EXPECT_EQ(data->GetUnlockedDirs(), (std::vector<std::string>{"Animals", "Fruit"}));

  // Fruit is still unfinished, so VisitBrowser returns before it reaches UnlockNextLevels.
  Complete(*data, "Animals");
  VisitBrowser(*data);
  EXPECT_FALSE(Contains(data->GetUnlockedDirs(), "Quiz"));

  Complete(*data, "Fruit");
  VisitBrowser(*data);
  EXPECT_TRUE(Contains(data->GetUnlockedDirs(), "Quiz"));
  // A newly opened category starts with a record at level 1, so it holds back the next one until
  // it is completed too.
  EXPECT_EQ(data->saveInstance->GetDirectoryState("Quiz")->currentLevel, 1);
  EXPECT_FALSE(Contains(data->GetUnlockedDirs(), "Sports"));

  Complete(*data, "Quiz");
  VisitBrowser(*data);
  EXPECT_TRUE(Contains(data->GetUnlockedDirs(), "Sports"));
  EXPECT_FALSE(Contains(data->GetUnlockedDirs(), "Music"));
}

// With no open category the loop in VisitBrowser has nothing to check, so the first visit goes
// straight to UnlockNextLevels. A step of 2 then opens order numbers 1 and 2.
TEST_F(DataManagerTest, WithNothingOpenAtStartTheFirstVisitOpensOneStep) {
  world.configure = [](DataManager& d) {
    d.Languages = {"english"};
    d.unlockedAtStart = 0;
    d.unlockStep = 2;
  };
  DataManager* data = world.Boot();
  EXPECT_TRUE(data->GetUnlockedDirs().empty());
  VisitBrowser(*data);
  EXPECT_EQ(data->GetUnlockedDirs(), (std::vector<std::string>{"Animals", "Fruit"}));
}

TEST_F(DataManagerTest, CoinsChangeInMemoryAndReachTheFileWithTheNextSave) {
  DataManager* data = world.Boot();
  int refreshed = -1;
  // The price comes through this hook. It is set after the world is constructed, because that
  // constructor clears the hooks.
  DataManager::hooks.hintCost = [](int hint) { return hint == 2 ? 50 : 0; };
  DataManager::hooks.refreshCoinsDisplay = [&](int c) { refreshed = c; };
  data->SaveGameState(MakeLevelInfo("Animals", 1));
  data->EarnCoins(-30, false);
  data->SaveGameState(MakeLevelInfo("Animals", 1));  // 120 on disk
  // Hint 2 costs 50, so 120 becomes 70 in the service, in saveInstance and on the display, while
  // the file stays at 120 until the next SaveGameState.
  data->SpendCoins(2, nullptr);
  EXPECT_EQ(data->coins, 70);
  EXPECT_EQ(data->saveInstance->GetCoins(), 70);
  EXPECT_EQ(refreshed, 70);
  EXPECT_EQ(SaveManager(data->path).GetCoins(), 120);
  data->SaveGameState(data->saveInstance->GetDirectoryState("Animals"));
  EXPECT_EQ(SaveManager(data->path).GetCoins(), 70);
}

TEST_F(DataManagerTest, RestartingACategoryStoresAndSavesLevelOne) {
  DataManager* data = world.Boot();
  LevelInfoRef handed;
  DataManager::hooks.setInfoTosave = [&](LevelInfoRef info) { handed = info; };
  data->SaveGameState(MakeLevelInfo("Animals", 2));
  // ReloadDirectory takes no name; it restarts the category that GetData has just made current.
  data->GetData("Animals");
  data->ReloadDirectory();
  ASSERT_TRUE(handed);
  EXPECT_EQ(handed, data->saveInstance->GetDirectoryState("Animals"));
  EXPECT_EQ(SaveManager(data->path).GetDirectoryState("Animals")->currentLevel, 1);
}

TEST_F(DataManagerTest, ControllersAndTheSaveHandlerAreAttachedOnceAcrossResets) {
  int purchase = 0, ads = 0, subscribed = 0, unsubscribed = 0;
  std::function<void(LevelInfoRef)> handler;
  DataManager::hooks.attachPurchaseController = [&](engine::GameObject&) { ++purchase; };
  DataManager::hooks.attachAdsController = [&](engine::GameObject&) { ++ads; };
  DataManager::hooks.subscribeSaveEvent = [&](std::function<void(LevelInfoRef)> h) {
    ++subscribed;
    handler = std::move(h);
    // Subscribing returns the function that undoes it. The service keeps that function and has to
    // call it once when it is destroyed.
    return std::function<void()>([&] { ++unsubscribed; });
  };
  DataManager* data = world.Boot();
  // Both calls repeat setup work on a service that is already running. If they subscribed again,
  // one save event would be handled more than once.
  data->InitializeSaveData();
  data->Reload();
  EXPECT_EQ(purchase, 1);
  EXPECT_EQ(ads, 1);
  EXPECT_EQ(subscribed, 1);

  handler(MakeLevelInfo("Fruit", 3));  // the level controller's save event
  EXPECT_EQ(SaveManager(data->path).GetDirectoryState("Fruit")->currentLevel, 3);

  engine::Engine::Reset();
  EXPECT_EQ(unsubscribed, 1);
  EXPECT_EQ(DataManager::Instance, nullptr);
}

TEST_F(DataManagerTest, AResetDropsUnsavedChangesAndReloadsTheFile) {
  DataManager* data = world.Boot();
  data->SaveGameState(MakeLevelInfo("Animals", 2));
  data->EarnCoins(500, false);
  // Memory holds 150 + 500 = 650 coins and the file 150. Reading the file again brings back 150
  // along with the saved level 2.
  data->InitializeSaveData();
  EXPECT_EQ(data->coins, 150);
  EXPECT_EQ(data->saveInstance->GetDirectoryState("Animals")->currentLevel, 2);
}

// Only a stored 1 turns on non-personalized ads; both 0 and 2 leave them off.
TEST_F(DataManagerTest, ConsentFlagFollowsTheStoredGdprSetting) {
  for (int stored : {1, 0, 2}) {
    engine::StoredSettings::SetInt("gdpr", stored);
    DataManager* data = world.Boot();
    EXPECT_EQ(data->adsSettings->nonpersonalizedAds, stored == 1) << stored;
    // Without this reset the first service would live on into the next round and keep the flag it
    // read at its own start.
    engine::Engine::Reset();
  }
}

TEST_F(DataManagerTest, ACloudCopyThatIsNotAheadIsIgnoredAndTheLocalRecordSaved) {
  DataManager* data = world.Boot();
  data->saveInstance->SetDirectoryState(MakeLevelInfo("Animals", 3));
  // The cloud is at level 2 against a local 3, so its 9000 coins are not taken either, and the
  // local record, until now only in memory, is written to the file.
  data->CheckIsPopupNeeded(R"({"coinsCount":9000,"ads":true,"levelsInfo":[{"directoryName":"Animals","currentLevel":2}]})");
  EXPECT_EQ(data->coins, 150);
  EXPECT_EQ(SaveManager(data->path).GetDirectoryState("Animals")->currentLevel, 3);
}

TEST_F(DataManagerTest, TakingTheCloudCopyKeepsLocalCategoriesItLacks) {
  DataManager* data = world.Boot();
  data->saveInstance->SetDirectoryState(MakeLevelInfo("Animals", 2));
  data->saveInstance->SetDirectoryState(MakeLevelInfo("Fruit", 1));
  DataToSave cloud(900);
  cloud.ads = false;
  // Fruit is in both records and goes from 1 to 5. Animals is missing from the cloud list and has
  // to survive in the saved file.
  cloud.levelsInfo.push_back(MakeLevelInfo("Fruit", 5));
  data->SaveFromGP(cloud);
  world.loop.RunFrames(1);
  SaveManager stored(data->path);
  EXPECT_EQ(stored.GetCoins(), 900);
  EXPECT_FALSE(stored.GetAds());
  EXPECT_EQ(stored.GetUnlockedDirectories(), (std::vector<std::string>{"Animals", "Fruit"}));
  EXPECT_EQ(stored.GetDirectoryState("Fruit")->currentLevel, 5);
  EXPECT_EQ(data->coins, 900);
  EXPECT_EQ(engine::SceneManager::activeSceneIndex(), 0);
}

TEST_F(DataManagerTest, RangedSettingsAreClampedWithAWarningNamingThem) {
  // A plain object is enough here, as the ranges are applied by a direct call without a scene.
  DataManager data;
  data.fullLettersCount = 40;
  data.gridSize = 1;
  data.penSpeed = 0.3f;
  LogCapture log;
  data.ApplySettingRanges();
  EXPECT_EQ(data.fullLettersCount, 30);
  EXPECT_EQ(data.gridSize, 2);
  EXPECT_FLOAT_EQ(data.penSpeed, 0.3f);
  EXPECT_TRUE(log.Contains("fullLettersCount", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("gridSize", LogLevel::Warning));
  // 40 drops to the upper limit of 30 and 1 rises to the lower limit of 2. Exactly two warnings
  // also shows that penSpeed and the untouched defaults were within their ranges.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

}  // namespace
