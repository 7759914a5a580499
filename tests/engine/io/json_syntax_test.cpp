#include "engine/io/json_syntax.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A game maker is told where to look, counted as their editor counts: lines and characters from 1.
TEST(JsonSyntaxTest, SyntaxErrorIsPlacedByLineAndCharacter) {
  struct Case {
    std::string text;
    const char* place;  // "" = valid
  };
  const Case cases[] = {
      {"{\"a\": [1, 2]}", ""},
      {"{\n  \"a\": 1,\n}", "line 3, column 1: "},
      // Two-byte letters before the error count as one column each.
      {"{\"ñandú\": tru}", "line 1, column 14: "},
      {"[1, 2", "line 1, column 6: "},
      {"", "line 1, column 1: "},
      // Deep text is probed without recursion.
      {std::string(200'000, '[') + "1" + std::string(200'000, ']') + "x", "line 1, column 400002: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    auto error = JsonSyntaxError(c.text);
    if (!*c.place) {
      EXPECT_FALSE(error) << *error;
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->rfind(c.place, 0), 0u) << *error;
    EXPECT_GT(error->size(), std::string(c.place).size()) << "no reason given";
  }
}

}  // namespace
}  // namespace engine
