/*
 * Checks how records move between C++ structs and JSON text through the read and write helpers.
 * Two sample structs supply overloads that name each field once for reading and once for writing,
 * and the vector of tiles shows that records nest. Reading starts from a struct that already holds
 * its defaults and replaces a field only when the JSON has a usable value for it. Most tests parse
 * a small text, read it over those defaults and look at which fields changed.
 */
#include "engine/io/json_record.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace engine {
namespace {

// The default of -1 differs from what a zeroed field would hold, so a test can tell a kept default
// from a value that was overwritten.
struct Tile {
  int x = -1;
  bool open = false;
};
void ReadRecord(const Json& j, Tile& t) {
  ReadField(j, "x", t.x);
  ReadField(j, "open", t.open);
}
Json WriteRecord(const Tile& t) {
  Json j = Json::object();
  WriteField(j, "x", t.x);
  WriteField(j, "open", t.open);
  return j;
}

struct Level {
  std::optional<std::string> name;
  int coins = 7;
  float speed = 1.5f;
  std::optional<std::vector<int>> ids;
  std::vector<char32_t> letters{U'Z'};
  std::vector<Tile> tiles;
};
// The optional fields are read through plain locals and then assigned, so after a read they are
// always set: a missing name becomes an empty string, not an absent one.
void ReadRecord(const Json& j, Level& l) {
  std::string name;
  ReadField(j, "name", name);
  l.name = name;
  ReadField(j, "coins", l.coins);
  ReadField(j, "speed", l.speed);
  std::vector<int> ids;
  ReadField(j, "ids", ids);
  l.ids = ids;
  ReadCharArray(j, "letters", l.letters);
  ReadField(j, "tiles", l.tiles);
}
// The order of these calls is the order of the keys in the output, which the compact output test
// compares as exact text.
Json WriteRecord(const Level& l) {
  Json j = Json::object();
  WriteField(j, "name", l.name);
  WriteField(j, "coins", l.coins);
  WriteField(j, "speed", l.speed);
  WriteField(j, "ids", l.ids);
  WriteCharArray(j, "letters", l.letters);
  WriteField(j, "tiles", l.tiles);
  return j;
}

// A text that does not parse fails the test but still returns the default level, so the caller can
// carry on.
Level Read(const char* text) {
  Level level;
  auto json = ParseJson(text);
  EXPECT_TRUE(json) << text;
  if (json) ReadRecord(*json, level);
  return level;
}

TEST(JsonRecordTest, CompactOutputInDeclarationOrderWithAbsentAsEmpty) {
  Level level;
  // Letters are written as code points: A is 65 and Ş is 350. The float 0.1f must come out as 0.1,
  // not as the longer digits of its double value.
  level.letters = {U'A', U'Ş'};
  level.speed = 0.1f;
  level.tiles = {{3, true}};
  EXPECT_EQ(DumpJson(WriteRecord(level)),
            R"({"name":"","coins":7,"speed":0.1,"ids":[],"letters":[65,350],"tiles":[{"x":3,"open":true}]})");
}

TEST(JsonRecordTest, RoundTrip) {
  Level level;
  level.name = "Animals";
  level.ids = std::vector<int>{1, 2, 3};
  // The emoji lies above 0xFFFF, so it shows that a letter stays one code point and is not split
  // in two.
  level.letters = {U'К', U'😀'};
  Level back = Read(DumpJson(WriteRecord(level)).c_str());
  EXPECT_EQ(back.name, "Animals");
  EXPECT_EQ(back.ids, level.ids);
  EXPECT_EQ(back.letters, level.letters);
  EXPECT_EQ(back.speed, 1.5f);
}

TEST(JsonRecordTest, MissingKeysKeepDefaultsUnknownKeysIgnored) {
  Level level = Read(R"({"coins":3,"future":{"deep":[1,2]},"other":null})");
  EXPECT_EQ(level.coins, 3);
  EXPECT_EQ(level.speed, 1.5f);
  EXPECT_EQ(level.letters, std::vector<char32_t>{U'Z'});
  EXPECT_EQ(level.name, "");
}

TEST(JsonRecordTest, WrongTypedValuesKeepDefaults) {
  // One bad element rejects the whole array: [65,"AB"] keeps the default Z and does not yield A.
  // Among the codes, 1114112 is one past the last Unicode code point and 55296 is the first
  // surrogate, so neither is a character.
  for (const char* text : {R"({"coins":"3"})", R"({"coins":3.5})", R"({"coins":true})", R"({"coins":null})",
                           R"({"coins":99999999999})", R"({"coins":[3]})", R"({"speed":"fast"})",
                           R"({"speed":1e300})", R"({"letters":"AB"})", R"({"letters":[65,"AB"]})",
                           R"({"letters":[-1]})", R"({"letters":[1114112]})", R"({"letters":[55296]})",
                           R"({"letters":[65,{}]})", R"({"tiles":[{"x":1},5]})"}) {
    Level level = Read(text);
    EXPECT_EQ(level.coins, 7) << text;
    EXPECT_EQ(level.speed, 1.5f) << text;
    EXPECT_EQ(level.letters, std::vector<char32_t>{U'Z'}) << text;
    EXPECT_TRUE(level.tiles.empty()) << text;
  }
  // A number written with a fraction is accepted for an int when the fraction is zero, unlike 3.5
  // above.
  EXPECT_EQ(Read(R"({"coins":4.0})").coins, 4);
  EXPECT_EQ(Read(R"({"speed":2})").speed, 2.0f);
  // The elements of a bool vector are packed bits that cannot be bound to a bool reference, so
  // this type needs its own check.
  std::vector<bool> flags{true};
  ReadField(*ParseJson(R"({"f":[false,true,false]})"), "f", flags);
  EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
}

// Hand-edited numbers reach float and int fields only when the type holds them; everything else is
// refused rather than converted (get<float>() of 1e300 is undefined behaviour).
TEST(JsonRecordTest, CheckedNumberConvertsOnlyWhatTheTypeHolds) {
  struct Case {
    Json value;
    std::optional<float> asFloat;
    std::optional<int> asInt;
  };
  // The int limits are tested at the edge: 2147483648 is one too many, while -2147483648 is
  // exactly the minimum. For float, 3.5e38 is just above the largest finite value, about 3.4e38.
  // Large integers may lose digits as floats but are still in range, so they are accepted.
  const Case cases[] = {
      {Json(2.5), 2.5f, std::nullopt},
      {Json(3.0), 3.0f, 3},
      {Json(-7), -7.0f, -7},
      {Json(-0.0), 0.0f, 0},
      {Json(1e300), std::nullopt, std::nullopt},
      {Json(-1e300), std::nullopt, std::nullopt},
      {Json(3.5e38), std::nullopt, std::nullopt},
      {Json(1e10), 1e10f, std::nullopt},
      {Json(2147483648.0), 2147483648.0f, std::nullopt},
      {Json(-2147483648.0), -2147483648.0f, std::numeric_limits<int>::min()},
      {*ParseJson("18446744073709551615"), 18446744073709551615.0f, std::nullopt},
      {*ParseJson("-9223372036854775808"), -9223372036854775808.0f, std::nullopt},
      {Json(std::numeric_limits<double>::quiet_NaN()), std::nullopt, std::nullopt},
      {Json(std::numeric_limits<double>::infinity()), std::nullopt, std::nullopt},
      {Json("NaN"), std::nullopt, std::nullopt},
      {Json("3"), std::nullopt, std::nullopt},
      {Json(true), std::nullopt, std::nullopt},
      {Json(nullptr), std::nullopt, std::nullopt},
      {Json::array({1}), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(CheckedNumber<float>(c.value), c.asFloat);
    EXPECT_EQ(CheckedNumber<int>(c.value), c.asInt);
  }
  // A range narrows what is taken; its ends are inside.
  EXPECT_EQ(CheckedNumber<float>(Json(-0.5), 0.0f), std::nullopt);
  EXPECT_EQ(CheckedNumber<float>(Json(1), 0.0f, 1.0f), 1.0f);
  EXPECT_EQ(CheckedNumber<int>(Json(100001), 0, 100000), std::nullopt);
  EXPECT_EQ(CheckedNumber<int>(Json(0), 0, 100000), 0);
}

TEST(JsonRecordTest, CharArrayAcceptsCodesAndOneCharacterStrings) {
  EXPECT_EQ(Read(R"({"letters":[65,66]})").letters, (std::vector<char32_t>{U'A', U'B'}));
  EXPECT_EQ(Read(R"({"letters":["A","ğ","😀"]})").letters, (std::vector<char32_t>{U'A', U'ğ', U'😀'}));
  // Ç has code 199, so both spellings may be mixed in one array and give the same letter.
  EXPECT_EQ(Read(R"({"letters":["Ç",199]})").letters, (std::vector<char32_t>{U'Ç', U'Ç'}));
  EXPECT_EQ(Read(R"({"letters":[]})").letters, std::vector<char32_t>{});
}

TEST(JsonRecordTest, NestedRecordsMissingFieldsKeepDefaults) {
  // A bad field costs only itself: the second tile keeps x at -1 but still takes its open flag.
  Level level = Read(R"({"tiles":[{"x":2},{"open":true,"x":"bad"}]})");
  ASSERT_EQ(level.tiles.size(), 2u);
  EXPECT_EQ(level.tiles[0].x, 2);
  EXPECT_FALSE(level.tiles[0].open);
  EXPECT_EQ(level.tiles[1].x, -1);
  EXPECT_TRUE(level.tiles[1].open);
}

TEST(JsonRecordTest, ParseAndDumpNeverThrow) {
  for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}}", "\xff"}) EXPECT_FALSE(ParseJson(text)) << text;
  std::string deep(100000, '[');
  EXPECT_FALSE(ParseJson(deep));
  Level level;
  // A document that is not an object leaves the record as it was.
  ReadRecord(Json(5), level);
  ReadRecord(Json::array(), level);
  EXPECT_EQ(level.coins, 7);
  Json bad = Json::object();
  // The byte 0xFF is not valid UTF-8; the dump replaces it with U+FFFD, the bytes EF BF BD.
  bad["s"] = std::string("a\xff");
  EXPECT_EQ(DumpJson(bad), "{\"s\":\"a\xEF\xBF\xBD\"}");
}

}  // namespace
}  // namespace engine
