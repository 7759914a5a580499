/*
 * Pins the save format at two levels: save_json turns a record into compact JSON, and save_file
 * wraps that JSON in hexadecimal text. Encoding is compared with exact expected strings, so a
 * change in field order, spacing or letter case shows up at once. Decoding is checked by round
 * trips, by records with missing or extra keys, and by a table of damaged inputs that must each be
 * refused with a fitting reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/save_file_format.h"
#include "data/save_record_json.h"

namespace {

// The hexadecimal form of the JSON checked in the test below: 43 bytes, two digits each, 86
// characters.
constexpr const char* kNewPlayer =
    "7B22636F696E73436F756E74223A302C22616473223A747275652C226C6576656C73496E666F223A5B5D7D";

TEST(SaveFileFormat, NewPlayerRecordIsTheEightySixCharacterText) {
  std::string text = save_file::Encode(DataToSave(0));
  EXPECT_EQ(text, kNewPlayer);
  EXPECT_EQ(text.size(), 86u);
  EXPECT_EQ(save_json::Write(DataToSave(0)), R"({"coinsCount":0,"ads":true,"levelsInfo":[]})");
}

TEST(SaveFileFormat, LowercaseDigitsAreReadAsWell) {
  std::string lower = kNewPlayer;
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto data = save_file::Decode(lower);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->coinsCount, 0);
  EXPECT_TRUE(data->ads);
  EXPECT_TRUE(data->levelsInfo.empty());
}

// Absence does not survive the format: lists and the mask path that were not set are written as []
// and "", so after a round trip they hold an empty value instead of none.
TEST(SaveFileFormat, LevelRecordKeepsFieldOrderAndWritesAbsentListsEmpty) {
  DataToSave data(120);
  data.ads = false;
  data.levelsInfo.push_back(MakeLevelInfo("Sports", 3));
  EXPECT_EQ(save_json::Write(data),
            R"({"coinsCount":120,"ads":false,"levelsInfo":[{"directoryName":"Sports","currentLevel":3,)"
            R"("lettersOppened":0,"isLettersRemoved":false,"openedPictures":0,"openedPlanks":[],"maskPath":"",)"
            R"("disclosedAnswers":[],"chanseUsed":false,"levelBet":0}]})");

  auto back = save_file::Decode(save_file::Encode(data));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->levelsInfo.size(), 1u);
  const LevelInfo& info = *back->levelsInfo[0];
  ASSERT_TRUE(info.openedPlanks.has_value());
  EXPECT_TRUE(info.openedPlanks->empty());
  ASSERT_TRUE(info.maskPath.has_value());
  EXPECT_EQ(*info.maskPath, "");
}

TEST(SaveFileFormat, EveryFieldAndNonAsciiTextSurviveARoundTrip) {
  DataToSave data(-5);
  auto info = MakeLevelInfo("Ñandú \"quoted\" \\ / 日本", 7);
  info->lettersOppened = 2;
  info->isLettersRemoved = true;
  info->openedPictures = 3;
  info->openedPlanks = std::vector<int32_t>{4, 0, 24};
  info->maskPath = "/data/Ñandú.png";
  info->disclosedAnswers = {"uno", "dos"};
  info->chanseUsed = true;
  info->levelBet = 70;
  data.levelsInfo.push_back(info);
  std::string text = save_file::Encode(data);
  // Names with accents, quotes or Japanese characters still give plain uppercase hexadecimal
  // digits, since the bytes are encoded and not the letters.
  EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  auto back = save_file::Decode(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->coinsCount, -5);
  ASSERT_EQ(back->levelsInfo.size(), 1u);
  // Both sides are dereferenced to compare the contents; the decoded record is a separate object,
  // so comparing the pointers would fail.
  EXPECT_EQ(*back->levelsInfo[0], *info);
}

TEST(SaveFileFormat, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  auto data = save_json::Parse(R"({"levelsInfo":[{"directoryName":"x","extra":[1,2]}],"future":{"a":1}})");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->coinsCount, 0);
  EXPECT_TRUE(data->ads);
  ASSERT_EQ(data->levelsInfo.size(), 1u);
  // The parser leaves a missing level at 0. It reports what the text holds and does not raise the
  // value to a playable level.
  EXPECT_EQ(data->levelsInfo[0]->currentLevel, 0);
  // A missing list or path stays without a value, which is different from the empty one read from
  // [] or "".
  EXPECT_FALSE(data->levelsInfo[0]->openedPlanks.has_value());
  EXPECT_FALSE(data->levelsInfo[0]->maskPath.has_value());
}

// One refused input. The name becomes part of the test's name, so it must be unique and made of
// letters and digits; the reason is a fragment that has to occur in the message.
struct BadFile {
  const char* name;
  std::string text;
  const char* reason;
};

class SaveFileRejects : public ::testing::TestWithParam<BadFile> {};

TEST_P(SaveFileRejects, WithAReason) {
  std::string why;
  EXPECT_FALSE(save_file::Decode(GetParam().text, &why));
  EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
}

// The cases follow the decoding from outside in: size and digits, then JSON, then field types.
// Positions count from 0, so the G in "7B2G" is at 3. Dropping one character of the 86 leaves an
// odd 85. 4294967296 is 2^32, which would wrap to 0 if it were cut to 32 bits. In the UTF-8 case,
// C3 announces a second byte that 28 cannot be.
INSTANTIATE_TEST_SUITE_P(
    Damaged, SaveFileRejects,
    ::testing::Values(
        BadFile{"OddLength", std::string(kNewPlayer).substr(1), "odd length"},
        BadFile{"NonHexCharacter", "7B2G", "not a hexadecimal digit at position 3"},
        BadFile{"SpaceInside", std::string(kNewPlayer).insert(10, "  "), "not a hexadecimal digit at position 10"},
        BadFile{"PlainJson", R"({"coinsCount":0})", "not a hexadecimal digit at position 0"},
        BadFile{"NotJson", save_file::ToHex("hello"), "not valid JSON"},
        BadFile{"TruncatedJson", save_file::ToHex(R"({"coinsCount":1,"ads":tr)"), "not valid JSON"},
        BadFile{"InvalidUtf8", save_file::ToHex("{\"levelsInfo\":[{\"directoryName\":\"\xC3\x28\"}]}"),
                "not valid JSON"},
        // 200,000 levels overflowed the parser's stack at every start, before the file could be set aside.
        BadFile{"NestedTooDeep", save_file::ToHex("{\"x\":" + std::string(200'000, '[')), "nested deeper"},
        BadFile{"ArrayAtTop", save_file::ToHex("[1,2]"), "not a JSON object"},
        BadFile{"CoinsAsText", save_file::ToHex(R"({"coinsCount":"12"})"), "\"coinsCount\" is not an integer"},
        BadFile{"CoinsTooLarge", save_file::ToHex(R"({"coinsCount":4294967296})"), "32-bit range"},
        BadFile{"LevelNotObject", save_file::ToHex(R"({"levelsInfo":[3]})"), "not an object"},
        BadFile{"PlankNotNumber", save_file::ToHex(R"({"levelsInfo":[{"openedPlanks":["a"]}]})"),
                "\"openedPlanks\" is not an integer"},
        BadFile{"TooLarge", std::string(save_file::kMaxFileBytes + 2, '0'), "larger than"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
