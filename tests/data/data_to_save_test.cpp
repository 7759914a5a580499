/*
 * Checks the plain save and catalogue records without starting the engine: how one save is judged
 * against another, what copies share, what constructors fill in and which names may become part of
 * a path. Despite its name, Equals asks whether the local record is at least as far as the other
 * in the categories the other one lists.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/current_task.h"
#include "data/data_to_save.h"
#include "data/file_names.h"
#include "data/sub_categories.h"
#include "data/tasks_dictionary.h"

namespace {

DataToSave Record(int coins, std::vector<std::pair<std::string, int>> levels) {
  DataToSave d(coins);
  for (auto& [name, level] : levels) d.levelsInfo.push_back(MakeLevelInfo(name, level));
  return d;
}

struct EqualsCase {
  const char* name;
  DataToSave cloud;
  bool expected;
};

class DataToSaveEquals : public ::testing::TestWithParam<EqualsCase> {};

TEST_P(DataToSaveEquals, LocalIsAtLeastAsFarAsTheOther) {
  DataToSave local = Record(100, {{"x", 3}, {"y", 1}});
  EXPECT_EQ(local.Equals(GetParam().cloud), GetParam().expected);
}

// Measured against x 3 and y 1: x 4 is ahead and z is unknown locally, so both give false, and so
// does y 2 even though x 1 is behind. An empty list has nothing that could be ahead and gives
// true.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataToSaveEquals,
    ::testing::Values(EqualsCase{"Behind", Record(100, {{"x", 2}}), true},
                      EqualsCase{"Ahead", Record(100, {{"x", 4}}), false},
                      EqualsCase{"UnknownCategory", Record(100, {{"z", 1}}), false},
                      EqualsCase{"EmptyList", Record(100, {}), true},
                      EqualsCase{"CoinsDifferOnly", Record(9999, {{"x", 3}, {"y", 1}}), true},
                      EqualsCase{"OneOfTwoAhead", Record(0, {{"x", 1}, {"y", 2}}), false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DataToSave, EqualityIsNotSymmetricAndIgnoresHints) {
  DataToSave a = Record(0, {{"x", 3}, {"y", 1}});
  DataToSave b = Record(0, {{"x", 3}});
  b.levelsInfo[0]->lettersOppened = 4;
  b.ads = false;
  EXPECT_TRUE(a.Equals(b));
  // Record b has no y, which a lists, so the answer turns around.
  EXPECT_FALSE(b.Equals(a));
}

// levelsInfo holds references, so copying the struct does not copy the levels, and a change
// through either copy shows in both.
TEST(DataToSave, CopiesShareTheLevelRecords) {
  DataToSave a = Record(0, {{"x", 1}});
  DataToSave b = a;
  b.levelsInfo[0]->lettersOppened = 2;
  EXPECT_EQ(a.levelsInfo[0]->lettersOppened, 2);
}

TEST(Records, ConstructorsGiveTheDocumentedDefaults) {
  LevelInfo info("Sports", 1);
  EXPECT_TRUE(info.disclosedAnswers.empty());
  EXPECT_FALSE(info.openedPlanks.has_value());
  EXPECT_FALSE(info.maskPath.has_value());
  EXPECT_FALSE(info.chanseUsed);
  EXPECT_EQ(info.levelBet, 0);

  // The last argument is an index from 0, so 4 becomes order number 5; the levels are numbered
  // from 1.
  TasksDictionary dict("Animals", 3, GameType::Pixel, 4);
  EXPECT_EQ(dict.localizedName, "Animals");
  EXPECT_EQ(dict.orderNumber, 5);
  ASSERT_EQ(dict.Levels.size(), 3u);
  EXPECT_EQ(dict.Levels[0].number, 1);
  EXPECT_EQ(dict.Levels[2].number, 3);
  EXPECT_EQ(dict.Levels[2].rightAnswer, "?");
  EXPECT_EQ(dict.Levels[2].wrongAnswers, (std::vector<std::string>{"?", "?", "?"}));

  SubCategories group;
  EXPECT_EQ(group.iconName, "Name");
  EXPECT_EQ(group.subcategories.size(), 2u);
  EXPECT_TRUE(DataToSave(7).ads);
}

}  // namespace

namespace {

TEST(FileNames, OnlyPlainNamesMayFormAPath) {
  for (const char* ok : {"Animals", "FruitVeg", "english", "Ñandú y más", "Sports 2", "a.b"})
    EXPECT_TRUE(IsPlainFileName(ok)) << ok;
  // The length keeps all 8 characters. Built from the literal alone, the string would end at the
  // null character and be the acceptable name "Anim".
  const std::string with_nul("Anim\0als", 8);
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../saves", "Sports/../..", "a/b", "a\\b", "x..y", "tab\there", with_nul})
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

}  // namespace
