/*
 * Feeds JSON text to LocalizationData::Parse, from fixture files and from inline strings, and
 * checks the table that comes back, the warnings logged on the way and the reason given on
 * refusal. Two outcomes are kept apart: text that is not a JSON object yields no table at all,
 * while a wrong value inside a sound object is dropped or replaced by a default and the rest is
 * still read. A LogCapture is created before the parsing whose warnings a test inspects. Round
 * trips through ToJson check that writing loses nothing, and the element numbers are pinned
 * because item keys can be written as numbers.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/element_type.h"
#include "data/localization_data.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// The path starts at the source directory, so the tests run from any working directory. The result
// of ReadFile is dereferenced unchecked: the named fixture has to exist.
std::string Fixture(const char* name) {
  return *engine::ReadFile(std::string(STELLAPIX_SOURCE_DIR) + "/tests/data/fixtures/" + name);
}

// Tables may give a key as a number, as in {"key":0,"value":"Play"}, so inserting or reordering an
// element would silently attach existing texts to other elements. Sampling values along the list
// catches such a shift.
TEST(ElementType, NumbersFollowTheListOrder) {
  EXPECT_EQ(static_cast<int>(ElementType::play_button), 0);
  EXPECT_EQ(static_cast<int>(ElementType::locked_text), 5);
  EXPECT_EQ(static_cast<int>(ElementType::chanse_to_mistake), 32);
  EXPECT_EQ(static_cast<int>(ElementType::sharing_title), 34);
  EXPECT_EQ(static_cast<int>(ElementType::education_hints), 37);
  EXPECT_EQ(static_cast<int>(ElementType::education_bet), 45);
  EXPECT_EQ(static_cast<int>(ElementType::reset_progress_text), 57);
  EXPECT_EQ(ElementTypeName(ElementType::education_pixelate_image), "education_pixelate_image");
  EXPECT_EQ(ElementTypeFromName("insta_btn"), ElementType::insta_btn);
  // 57 is pinned above as reset_progress_text; 58 is just past it and must convert to nothing
  // instead of an unnamed enum value.
  EXPECT_FALSE(ElementTypeFromInt(58));
}

TEST(LocalizationData, ReadsTheCatalogueTextsGroupsAndLetters) {
  LogCapture log;
  auto data = LocalizationData::Parse(Fixture("english.json"), "english.json", nullptr);
  ASSERT_TRUE(data);
  ASSERT_EQ(data->tasksData.size(), 5u);
  const TasksDictionary& quiz = data->tasksData[1];
  EXPECT_EQ(quiz.gameType, GameType::ChoseAnAnswer);
  EXPECT_EQ(quiz.orderNumber, 3);
  EXPECT_EQ(quiz.Levels[0].wrongAnswers, (std::vector<std::string>{"Rome", "Oslo", "Bern"}));
  EXPECT_EQ(data->tasksData[0].Levels[1].rightAnswer, "Polar Bear");
  EXPECT_EQ(data->tasksData[0].Levels[1].cost, 7);
  ASSERT_EQ(data->subCategories.size(), 1u);
  EXPECT_EQ(data->subCategories[0].subcategories, (std::vector<std::string>{"Animals", "Fruit"}));
  // Letters are held as whole code points, not as UTF-8 bytes, so one entry is one letter whatever
  // its encoded length.
  EXPECT_EQ(data->randomLetters, (std::vector<char32_t>{U'a', U'b', U'c'}));

  // The repeated key keeps its first value, with a warning.
  ASSERT_EQ(data->gameItems.size(), 2u);
  EXPECT_EQ(data->gameItems[0].value, "Play");
  EXPECT_TRUE(log.Contains("repeats the key play_button", LogLevel::Warning));
}

TEST(LocalizationData, LettersWrittenAsCharacterCodesReadTheSame) {
  auto data = LocalizationData::Parse(Fixture("spanish.json"), "spanish.json", nullptr);
  ASSERT_TRUE(data);
  // In UTF-8 ñ takes two bytes, yet it has to arrive as a single entry.
  EXPECT_EQ(data->randomLetters, (std::vector<char32_t>{U'a', U'ñ', U'o'}));
  EXPECT_EQ(data->tasksData[0].Levels[0].rightAnswer, "León");
}

TEST(LocalizationData, WritingAndReadingAgainKeepsTheTable) {
  auto data = LocalizationData::Parse(Fixture("spanish.json"), "spanish.json", nullptr);
  ASSERT_TRUE(data);
  // The second parse takes the first table's own output. Comparing the two ToJson texts then
  // covers every field that is written without needing an equality operator on the table.
  auto again = LocalizationData::Parse(data->ToJson(), "copy", nullptr);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->ToJson(), data->ToJson());
  EXPECT_EQ(again->randomLetters, data->randomLetters);
}

TEST(LocalizationData, BrokenTablesAreRefusedOrCleanedWithWarnings) {
  std::string why;
  // The same string receives each reason in turn, so the second check also shows that a new
  // failure replaces the old text.
  EXPECT_FALSE(LocalizationData::Parse("{\"tasksData\":[", "t", &why));
  EXPECT_EQ(why, "the table is not valid JSON");
  EXPECT_FALSE(LocalizationData::Parse("[]", "t", &why));
  EXPECT_EQ(why, "the table is not a JSON object");

  LogCapture log;
  // Six faults in one valid object: a task that is a number, game type 9, a level that is a
  // number, item key 99, subCategories as a string, and a "letter" of two characters. None of them
  // may cost the whole table.
  auto data = LocalizationData::Parse(
      R"({"tasksData":[3,{"name":"A","gameType":9,"Levels":[1]}],"gameItems":[{"key":99,"value":"x"}],)"
      R"("subCategories":"none","randomLetters":["ab"]})",
      "t", nullptr);
  ASSERT_TRUE(data);
  ASSERT_EQ(data->tasksData.size(), 1u);
  // The task itself survives its unknown game type, which falls back to Default; the bare 3 before
  // it is dropped, leaving one task.
  EXPECT_EQ(data->tasksData[0].gameType, GameType::Default);
  EXPECT_TRUE(data->tasksData[0].Levels.empty());
  EXPECT_TRUE(data->gameItems.empty());
  EXPECT_TRUE(data->randomLetters.empty());
  EXPECT_GE(log.Count(LogLevel::Warning), 5);
}

TEST(LocalizationData, NamedTextsAreReadKeptAndCheckedByShape) {
  LogCapture log;
  // A text of the wrong type is left out on its own: "stay" disappears while "quit" is kept.
  // Unlike gameItems, where the first of two equal keys wins, the later value counts here.
  auto data = LocalizationData::Parse(R"({"gameItems":[],"texts":{"quit":"Salir","stay":7,"quit":"Cerrar"}})", "t", nullptr);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->texts, (std::map<std::string, std::string>{{"quit", "Cerrar"}}));  // a repeated key: the last one
  EXPECT_TRUE(log.Contains("the text \"stay\" is not a string", LogLevel::Warning));
  auto again = LocalizationData::Parse(data->ToJson(), "copy", nullptr);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->texts, data->texts);

  auto flat = LocalizationData::Parse(R"({"texts":["Salir"]})", "t", nullptr);
  ASSERT_TRUE(flat);
  EXPECT_TRUE(flat->texts.empty());
  EXPECT_TRUE(log.Contains("\"texts\" is not an object", LogLevel::Warning));

  // ReadText fetches one named text straight from the JSON. It gives nothing, rather than an empty
  // string, when the value is not a string or the JSON is broken.
  EXPECT_EQ(LocalizationData::ReadText(R"({"texts":{"language_name":"Español"}})", "language_name"), "Español");
  EXPECT_FALSE(LocalizationData::ReadText(R"({"texts":{"language_name":1}})", "language_name"));
  EXPECT_FALSE(LocalizationData::ReadText("{", "language_name"));
}

TEST(LocalizationData, NestingTooDeepIsAnUnparsableTable) {
  std::string why;
  // The brackets balance, so depth is the sole reason to refuse this text. A parser that recursed
  // once per bracket could exhaust the stack here.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(LocalizationData::Parse(deep, "t", &why));
  EXPECT_EQ(why, "the table is not valid JSON");
  // Inside an otherwise good table too: nothing of it is taken.
  why.clear();
  // The valid item stands before the deep value, so a reader that stored entries as it went would
  // already hold "Play" when the failure came.
  EXPECT_FALSE(LocalizationData::Parse(R"({"gameItems":[{"key":0,"value":"Play"}],"x":)" + deep + "}", "t", &why));
  EXPECT_EQ(why, "the table is not valid JSON");
}

TEST(LocalizationData, ValuesReadAsTheRecordReadersReadThem) {
  LogCapture log;
  // A byte-order mark, integers written as floats, a number too large for its field, letters as codes
  // and strings mixed, a key given twice (the last counts), and spaces inside an entry that is refused.
  auto data = LocalizationData::Parse(
      "\xEF\xBB\xBF"
      R"({"tasksData":[{"name":"A","name":"B","gameType":1.0,"orderNumber":2,"Levels":[)"
      R"({"number":3.0,"cost":1e40,"rightAnswer":"x","wrongAnswers":["a",1]}]}],)"
      R"("gameItems":[ { "key" : 99 , "value" : "x" } ],"randomLetters":[97,"b","ñ"]})",
      "t", nullptr);
  ASSERT_TRUE(data);
  ASSERT_EQ(data->tasksData.size(), 1u);
  const TasksDictionary& dict = data->tasksData[0];
  EXPECT_EQ(dict.name, "B");
  // 1.0 is a whole number written as a float and is accepted as game type 1.
  EXPECT_EQ(dict.gameType, GameType::Pixel);
  ASSERT_EQ(dict.Levels.size(), 1u);
  EXPECT_EQ(dict.Levels[0].number, 3);
  // 1e40 does not fit the field, so cost stays at 0 while its neighbours in the same level are
  // still read.
  EXPECT_EQ(dict.Levels[0].cost, 0);
  EXPECT_EQ(dict.Levels[0].rightAnswer, "x");
  EXPECT_TRUE(dict.Levels[0].wrongAnswers.empty()) << "a list is taken whole or not at all";
  EXPECT_EQ(data->randomLetters, (std::vector<char32_t>{U'a', U'b', U'ñ'}));
  // The warning quotes the entry in compact form, without the spaces the input had.
  EXPECT_TRUE(log.Contains(R"(a gameItems entry has no known key ({"key":99,"value":"x"}); skipped)",
                           LogLevel::Warning));

  // An integer past 64 bits is valid JSON: its field keeps the default and the rest is read.
  auto big = LocalizationData::Parse(R"({"tasksData":[{"name":"A","orderNumber":100000000000000000000}]})", "t",
                                     nullptr);
  // 10^20 is beyond even an unsigned 64-bit integer, whose limit is about 1.8 * 10^19.
  ASSERT_TRUE(big);
  ASSERT_EQ(big->tasksData.size(), 1u);
  EXPECT_EQ(big->tasksData[0].name, "A");
  EXPECT_EQ(big->tasksData[0].orderNumber, 0);
  // By contrast, a leading zero breaks JSON's number grammar, so the whole table is refused, not
  // just the field.
  EXPECT_FALSE(LocalizationData::Parse(R"({"tasksData":[{"orderNumber":012}]})", "t", nullptr));
}

}  // namespace
