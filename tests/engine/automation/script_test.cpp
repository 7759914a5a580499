/*
 * Feeds small script texts to Script::Parse and checks the commands it returns or the error it
 * gives. One test reads a whole script in one pass and compares kinds, arguments and line numbers;
 * the next goes through bad scripts one at a time and checks where the error points and what it
 * says. The last checks how key names map to key codes. Nothing here runs a command, so no engine
 * or scene has to be set up.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/automation/script.h"

namespace engine {
namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptTest, ReadsEveryCommandWithItsArguments) {
  std::string error;
  auto commands = Script::Parse(
      "# a comment line\n"
      "\n"
      "frames 3\n"
      "wait 1.5   # trailing comment\n"
      "tap Main Menu/play\n"
      "tap lettersBoard/Letter[3]\n"
      "tap-at 100 250.5\n"
      "drag Content/Item[2] 0 -300\n"
      "key Escape\n"
      "app focus-lost\n"
      "find Canvas/Popup#2\n"
      "tree\n"
      "dump out.json\n"
      "screenshot shots/a b.png\n"
      "expect browser.categories.0.name \"Animals\"\n"
      "log level #3 starts\r\n"
      "screen 700x420\n",
      "t", &error);
  ASSERT_TRUE(commands) << error;
  // The text has 17 lines; the comment line and the blank line give no command, which leaves 15.
  ASSERT_EQ(commands->size(), 15u);
  const auto& c = *commands;
  EXPECT_EQ(c[0].kind, Kind::Frames);
  EXPECT_EQ(c[0].x, 3);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].kind, Kind::Wait);
  EXPECT_DOUBLE_EQ(c[1].x, 1.5);
  EXPECT_EQ(c[2].text, "Main Menu/play");  // names with blanks run to the end of the line
  EXPECT_EQ(c[3].text, "lettersBoard/Letter[3]");
  EXPECT_EQ(c[4].kind, Kind::TapAt);
  EXPECT_DOUBLE_EQ(c[4].y, 250.5);
  EXPECT_EQ(c[5].kind, Kind::Drag);
  EXPECT_EQ(c[5].text, "Content/Item[2]");
  EXPECT_EQ(c[5].y, -300);
  EXPECT_EQ(c[6].text, "Escape");
  EXPECT_EQ(c[7].text, "focus-lost");
  EXPECT_EQ(c[8].text, "Canvas/Popup#2");  // "#" inside a word is not a comment
  EXPECT_EQ(c[9].kind, Kind::Tree);
  EXPECT_EQ(c[10].text, "out.json");
  EXPECT_EQ(c[11].text, "shots/a b.png");
  EXPECT_EQ(c[12].text, "browser.categories.0.name");
  // The value keeps its quotes: the parser hands over the raw text and does not unwrap the string.
  EXPECT_EQ(c[12].value, "\"Animals\"");
  // The line ends in "\r\n" in the script, so this also shows that the carriage return is not kept
  // in the text.
  EXPECT_EQ(c[13].text, "level #3 starts");  // log text is free text
  EXPECT_EQ(c[13].line, 16);
  EXPECT_EQ(c[14].kind, Kind::Screen);
  EXPECT_EQ(c[14].x, 700);
  EXPECT_EQ(c[14].y, 420);
}

TEST(ScriptTest, NamesTheFirstBadLine) {
  struct Case {
    const char* script;
    const char* where;
    const char* why;
  };
  const Case cases[] = {
      {"frames 2\njump 3\n", "s:2:", "unknown command \"jump\""},
      {"frames two\n", "s:1:", "whole number"},
      {"frames 1.5\n", "s:1:", "whole number"},
      {"frames -1\n", "s:1:", "whole number"},
      {"frames 1e10\n", "s:1:", "whole number"},  // past an int: the driver's cast was undefined
      {"tap-at 1e300 5\n", "s:1:", "X and Y"},
      {"drag play 1 -1e300\n", "s:1:", "DX and DY"},
      {"wait\n", "s:1:", "seconds"},
      {"tap\n", "s:1:", "needs a path"},
      {"tap-at 5\n", "s:1:", "X and Y"},
      {"drag play 10\n", "s:1:", "DX and DY"},
      {"drag play ten 10\n", "s:1:", "DX and DY"},
      {"key hyperspace\n", "s:1:", "key name"},
      {"app sleep\n", "s:1:", "pause, resume"},
      {"screenshot\n", "s:1:", "file name"},
      {"screen 700\n", "s:1:", "WxH"},
      {"screen 10x420\n", "s:1:", "WxH"},   // under 16 pixels a side
      {"screen 700x420 2\n", "s:1:", "WxH"},
      {"frames 1\n\n# fine\nexpect coins\n", "s:4:", "KEY and a VALUE"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Script::Parse(c.script, "s", &error)) << c.script;
    // rfind with position 0 can match at the very start alone, so this is a "starts with" check.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

// Letter case does not matter for the names tried here, and two names may share one code. An
// unknown name gives an empty result instead of some default key.
TEST(ScriptTest, KeyNames) {
  EXPECT_EQ(Script::KeyNamed("escape"), KeyCode::Escape);
  EXPECT_EQ(Script::KeyNamed("back"), KeyCode::Escape);
  EXPECT_EQ(Script::KeyNamed("Q"), KeyCode::Q);
  EXPECT_EQ(Script::KeyNamed("z"), KeyCode::Z);
  EXPECT_EQ(Script::KeyNamed("0"), KeyCode::Alpha0);
  EXPECT_EQ(Script::KeyNamed("f12"), KeyCode::F12);
  EXPECT_EQ(Script::KeyNamed("left"), KeyCode::LeftArrow);
  EXPECT_FALSE(Script::KeyNamed("f13"));
  EXPECT_FALSE(Script::KeyNamed("ab"));
  EXPECT_FALSE(Script::KeyNamed(""));
}

}  // namespace
}  // namespace engine
