#include "engine/io/json_parse.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

std::string Nested(int depth, const std::string& inner = "1") {
  return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonParseTest, NestingIsCountedBeforeParsing) {
  struct Case {
    std::string text;
    bool parses;
    const char* why;  // when it does not
  };
  const Case cases[] = {
      {Nested(kMaxJsonDepth), true, ""},
      {Nested(kMaxJsonDepth + 1), false, "nested deeper than 256 levels"},
      {"{\"a\":" + Nested(kMaxJsonDepth - 1) + "}", true, ""},
      {"{\"a\":" + Nested(kMaxJsonDepth) + "}", false, "nested deeper"},
      // Brackets inside strings, escaped quotes included, are text.
      {"[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]", true, ""},
      // Closers without openers do not buy depth for what follows.
      {std::string(1000, ']') + Nested(kMaxJsonDepth + 1), false, "nested deeper"},
      // 200,000 levels: a stack overflow in the recursive parser before the limit existed.
      {Nested(200'000), false, "nested deeper"},
      {"{\"a\":", false, "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string why;
    auto json = ParseJson(c.text, &why);
    EXPECT_EQ(json.has_value(), c.parses);
    if (!c.parses) {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
}

}  // namespace
}  // namespace engine
