// Values read from a hand-edited or damaged "saves.json": each one is corrected where it is read, with
// one warning naming the category and the field, used by the game, and written back by the next save.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "data/coin_math.h"
#include "data/data_manager.h"
#include "data/save_file_format.h"
#include "data/save_record_json.h"
#include "data_test_world.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Builds the JSON of a whole save. levelsInfo is the inside of the array: nothing for no
// categories, or several Info results joined by commas.
std::string Record(const std::string& levelsInfo, int coins = 100) {
  return R"({"coinsCount":)" + std::to_string(coins) + R"(,"ads":true,"levelsInfo":[)" + levelsInfo + "]}";
}

// The fields come as ready JSON without a leading comma, which is added when there are some.
// Info("Animals", "") gives {"directoryName":"Animals"}, a record without a level.
std::string Info(const std::string& name, const std::string& fields) {
  return R"({"directoryName":")" + name + R"(")" + (fields.empty() ? "" : "," + fields) + "}";
}

struct Case {
  const char* what;
  std::string json;
  std::string fileEnd;   // appended after the hexadecimal text
  const char* warning;   // a fragment of the one warning, "" for none
  // Runs twice per case, on the record in memory after loading and on the one decoded from the
  // file after saving, so it must hold for both.
  std::function<void(const DataToSave&)> check;
};

TEST(SavedValues, DamagedValuesAreCorrectedUsedAndWrittenBack) {
  // Each input is valid JSON with one questionable value, or none. Missing and negative levels
  // become 1, negative coins 0, and picture stages are held to 0..3, so 7 becomes 3. A bet of 70
  // on Quiz is kept, while 55 is not an offered amount and 60 on Animals sits on a letter level,
  // so both become 0. Planks [3,99,3,-1,24,25] shrink to [3,24]: positions run from 0 to 24 and
  // the repeated 3 goes.
  const Case cases[] = {
      {"currentLevel missing", Record(Info("Animals", R"("lettersOppened":1)")), "",
       R"(category "Animals", field "currentLevel" was 0)",
       [](const DataToSave& d) { EXPECT_EQ(d.levelsInfo.at(0)->currentLevel, 1); }},
      {"currentLevel negative", Record(Info("Animals", R"("currentLevel":-4)")), "", R"(field "currentLevel" was -4)",
       [](const DataToSave& d) { EXPECT_EQ(d.levelsInfo.at(0)->currentLevel, 1); }},
      {"negative bet", Record(Info("Quiz", R"("currentLevel":1,"levelBet":-1000)")), "",
       R"(category "Quiz", field "levelBet" was -1000)",
       [](const DataToSave& d) { EXPECT_EQ(d.levelsInfo.at(0)->levelBet, 0); }},
      {"bet that is not offered", Record(Info("Quiz", R"("currentLevel":1,"levelBet":55)")), "",
       R"(field "levelBet" was 55)", [](const DataToSave& d) { EXPECT_EQ(d.levelsInfo.at(0)->levelBet, 0); }},
      {"bet on a letter level", Record(Info("Animals", R"("currentLevel":1,"levelBet":60)")), "",
       R"(category "Animals", field "levelBet" was 60)",
       [](const DataToSave& d) { EXPECT_EQ(d.levelsInfo.at(0)->levelBet, 0); }},
      {"offered bet is kept", Record(Info("Quiz", R"("currentLevel":1,"levelBet":70)")), "", "",
       [](const DataToSave& d) { EXPECT_EQ(d.levelsInfo.at(0)->levelBet, 70); }},
      {"negative coins", Record("", -5), "", R"(field "coinsCount" was -5)",
       [](const DataToSave& d) { EXPECT_EQ(d.coinsCount, 0); }},
      {"stage below 0", Record(Info("Fruit", R"("currentLevel":1,"openedPictures":-1)")), "",
       R"(category "Fruit", field "openedPictures" was -1)",
       [](const DataToSave& d) { EXPECT_EQ(d.levelsInfo.at(0)->openedPictures, 0); }},
      {"stage above 3", Record(Info("Fruit", R"("currentLevel":1,"openedPictures":7)")), "",
       R"(field "openedPictures" was 7)", [](const DataToSave& d) { EXPECT_EQ(d.levelsInfo.at(0)->openedPictures, 3); }},
      {"planks outside the grid and repeated", Record(Info("Sports", R"("currentLevel":1,"openedPlanks":[3,99,3,-1,24,25])")),
       "", R"(category "Sports", field "openedPlanks")",
       [](const DataToSave& d) { EXPECT_EQ(d.levelsInfo.at(0)->openedPlanks, (std::vector<int32_t>{3, 24})); }},
      {"two records of one category",
       Record(Info("Animals", R"("currentLevel":1)") + "," + Info("Fruit", R"("currentLevel":1)") + "," +
              Info("Animals", R"("currentLevel":2)")),
       "", R"(category "Animals" has more than one record)",
       [](const DataToSave& d) {
         // Of two records for one category the later one stays, at its own place, so Fruit now
         // comes first. The size is asserted before indexing; a failure leaves just this lambda,
         // and the loop goes on.
         ASSERT_EQ(d.levelsInfo.size(), 2u);
         EXPECT_EQ(d.levelsInfo[0]->directoryName, "Fruit");
         EXPECT_EQ(d.levelsInfo[1]->directoryName, "Animals");
         EXPECT_EQ(d.levelsInfo[1]->currentLevel, 2);
       }},
      {"trailing line break", Record(Info("Animals", R"("currentLevel":2)"), 321), "\n", "",
       [](const DataToSave& d) {
         EXPECT_EQ(d.coinsCount, 321);
         EXPECT_EQ(d.levelsInfo.at(0)->currentLevel, 2);
       }},
      {"trailing spaces and CRLF", Record("", 322), "  \r\n", "", [](const DataToSave& d) { EXPECT_EQ(d.coinsCount, 322); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new world, so no save or corrected value leaks into the next. The file and
    // configure must both be in place before Boot, which loads them.
    DataTestWorld world;
    world.configure = [](DataManager& d) {
      d.Languages = {"english"};
      d.defaultWinReward = 25;
    };
    const std::string file = world.DataFile("saves.json");
    // The line ending is added after the encoding, so it is raw text behind the hexadecimal digits
    // and not part of the JSON.
    ASSERT_TRUE(engine::WriteFileAtomic(file, save_file::ToHex(c.json) + c.fileEnd));

    LogCapture log;
    DataManager* data = world.Boot();
    ASSERT_NE(data, nullptr);
    // Correcting a value must not be confused with refusing the file: a refused save would start a
    // new record and lose the other progress.
    EXPECT_FALSE(log.Contains("cannot be decoded"));
    // An empty fragment marks a case that needs no correction; the log must then hold no "Save
    // file:" message at all.
    if (*c.warning) {
      EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning));
    } else {
      EXPECT_FALSE(log.Contains("Save file:"));
    }
    EXPECT_GE(data->coins, 0);
    c.check(data->saveInstance->saveData);

    // One step of play: the first stored category's level is built and left, which saves.
    const std::string played = data->saveInstance->saveData.levelsInfo.empty()
                                   ? std::string("Animals")
                                   : data->saveInstance->saveData.levelsInfo.back()->directoryName;
    CurrentTask task = data->GetData(played);
    EXPECT_GE(task.savedData->currentLevel, 1);
    // The answer is known here just for the first Animals level. Cases that leave Animals at level
    // 2, or play another category, skip this check.
    if (played == "Animals" && task.savedData->currentLevel == 1) {
      EXPECT_EQ(task.rightAnswer, "Lion");
    }
    // Saving takes the record GetData returned, so the file read back below contains what play
    // actually used.
    data->SaveGameState(task.savedData);

    auto text = engine::ReadFile(file);
    ASSERT_TRUE(text);
    auto written = save_file::Decode(*text);
    ASSERT_TRUE(written);
    c.check(*written);
    // The balance the game holds and the one in the file have to agree after the corrections.
    EXPECT_EQ(written->coinsCount, data->coins);
  }
}

// Animals is stored without a level, which reads as 0, and no task has that number. Asking for
// Quiz first leaves another category's answer behind, which would show up here if the level were
// not raised to 1.
TEST(SavedValues, ALevelZeroRecordDoesNotTakeThePreviousCategorysAnswer) {
  DataTestWorld world;
  world.configure = [](DataManager& d) { d.Languages = {"english"}; };
  ASSERT_TRUE(engine::WriteFileAtomic(world.DataFile("saves.json"),
                                      save_file::ToHex(Record(Info("Animals", "") + "," +
                                                              Info("Quiz", R"("currentLevel":1)")))));
  engine::LogCapture log;
  DataManager* data = world.Boot();
  ASSERT_NE(data, nullptr);
  // Called for its effect on the manager; the returned task is not needed.
  data->GetData("Quiz");
  EXPECT_EQ(data->GetData("Animals").rightAnswer, "Lion");
}

// The sum is held to 0..INT_MAX. The operands are 64-bit, so large values reach the function whole
// instead of being cut at the call.
TEST(CoinMath, AddCoinsStaysInsideTheBalanceRange) {
  struct Sum {
    int64_t balance, change;
    int32_t expected;
  };
  // 60 - 90 stops at 0, and INT_MAX - 2 + 10 stops at INT_MAX. A negative balance counts as 0
  // before the change is added, so -7 and 3 give 3, not 0. INT_MAX - 1 shows that a full purse can
  // still be spent from.
  for (const Sum& s : {Sum{100, 10, 110}, Sum{INT_MAX - 2, 10, INT_MAX}, Sum{INT_MAX, INT_MAX, INT_MAX},
                       Sum{60, -90, 0}, Sum{5, INT64_MIN / 2, 0}, Sum{-7, 3, 3}, Sum{INT_MAX, -1, INT_MAX - 1}}) {
    SCOPED_TRACE(std::to_string(s.balance) + " + " + std::to_string(s.change));
    EXPECT_EQ(AddCoins(s.balance, s.change), s.expected);
  }
}

TEST(CoinMath, ARewardOnAFullPurseSavesTheLargestBalance) {
  DataTestWorld world;
  world.configure = [](DataManager& d) { d.Languages = {"english"}; };
  // Two below the limit, so a reward of 10 would overflow a 32-bit sum.
  ASSERT_TRUE(engine::WriteFileAtomic(world.DataFile("saves.json"), save_file::ToHex(Record("", INT_MAX - 2))));
  DataManager* data = world.Boot();
  ASSERT_NE(data, nullptr);
  data->EarnCoins(10, false);
  EXPECT_EQ(data->coins, INT_MAX);
  data->SaveGameState(MakeLevelInfo("Animals", 1));
  // A new manager reads the file itself, proving that the capped balance was written and not just
  // held in memory.
  EXPECT_EQ(SaveManager(world.DataFile("saves.json")).GetCoins(), INT_MAX);
}

}  // namespace
