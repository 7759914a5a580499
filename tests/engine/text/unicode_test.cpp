/*
 * Tests conversion between UTF-8 and code points, upper and lower case by culture, and the letter
 * check. Input is mostly literal text, with raw bytes where a sequence has to be malformed. The
 * current culture is shared state that the one-argument case functions read, so the fixture puts
 * it back after each test.
 */
#include "engine/text/unicode.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class UnicodeTest : public ::testing::Test {
 protected:
  // A Turkish culture left behind would change the case results of later tests.
  void TearDown() override { SetCurrentCulture("en"); }
};

TEST_F(UnicodeTest, Utf8RoundTrip) {
  for (const char* text : {"", "abc", "Çağrı", "Кот", "日本", "😀x", "\xC2\xA0"}) {
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(text)), text) << text;
  }
  EXPECT_EQ(DecodeUtf8("aş😀"), U"aş😀");
  // Counts code points, not bytes: the three characters take 1 + 2 + 4 = 7 bytes.
  EXPECT_EQ(Length("aş😀"), 3u);
  EXPECT_EQ(EncodeUtf8(U'€'), "\xE2\x82\xAC");
}

TEST_F(UnicodeTest, InvalidBytesBecomeReplacementCharacters) {
  const std::pair<std::string, std::u32string> cases[] = {
      {"a\xFF" "b", U"a\uFFFDb"},
      {"\xC3", U"\uFFFD"},                 // cut after the lead byte
      {"\xC3x", U"\uFFFDx"},               // resumes at the byte that did not fit
      {"\xC0\xAF", U"\uFFFD\uFFFD"},       // overlong '/'
      {"\xE0\x80\xAF", U"\uFFFD"},         // overlong three-byte form
      {"\xED\xA0\x80", U"\uFFFD"},         // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD"},     // past U+10FFFF
      {"\x80\x80", U"\uFFFD\uFFFD"},       // stray continuation bytes
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(DecodeUtf8(bytes), expected) << bytes;
  // Encoding replaces too: a surrogate or a value past U+10FFFF comes out as the three bytes of
  // U+FFFD.
  EXPECT_EQ(EncodeUtf8(static_cast<char32_t>(0xD800)), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(static_cast<char32_t>(0x110000)), "\xEF\xBF\xBD");
}

TEST_F(UnicodeTest, CaseFollowsTheCulture) {
  EXPECT_EQ(ToUpper("istanbul", "en"), "ISTANBUL");
  // Turkish has two letter pairs, dotted i with İ and dotless ı with I.
  EXPECT_EQ(ToUpper("istanbul", "tr"), "İSTANBUL");
  EXPECT_EQ(ToLower("ISPARTA", "tr"), "ısparta");
  // The language part of a regional name is enough to select the Turkish rules.
  SetCurrentCulture("tr-TR");
  EXPECT_EQ(CurrentCulture(), "tr-TR");
  EXPECT_EQ(ToUpper("kiş"), "KİŞ");
  EXPECT_EQ(ToUpper(U'i'), U'İ');
  SetCurrentCulture("en");
  EXPECT_EQ(ToUpper(U'i'), U'I');
  EXPECT_EQ(ToUpper("straße"), "STRASSE");
  EXPECT_EQ(ToUpper(U'ß'), U'ß');  // its upper form is two letters
  EXPECT_EQ(ToUpper("кот"), "КОТ");
  EXPECT_EQ(ToLower(U'Ş'), U'ş');
}

TEST_F(UnicodeTest, IsLetterTable) {
  for (char32_t c : {U'a', U'Z', U'ş', U'Ж', U'日', U'ا'}) EXPECT_TRUE(IsLetter(c)) << static_cast<uint32_t>(c);
  for (char32_t c : {U'1', U' ', U'-', U'?', U'😀', static_cast<char32_t>(0x0301), static_cast<char32_t>(0x110000)})
    EXPECT_FALSE(IsLetter(c)) << static_cast<uint32_t>(c);
}

}  // namespace
}  // namespace engine
