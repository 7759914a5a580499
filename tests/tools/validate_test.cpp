/*
 * Runs the content validator on small packs written to disk and checks what it reports, from a
 * clean pack through packs with a single thing wrong to the real assets folder. In most tests a
 * FixturePack is built, its files or tables are edited, Validate reads the folder, and the Report
 * is searched by check, message fragment, category and level. Edits must come before the Validate
 * call, since the report describes the folder as it was then. One test runs the command-line tool
 * as a separate process and reads its exit code and JSON. The last one needs no pack and checks
 * how an answer is split over two lines.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/io/json_record.h"
#include "engine/io/paths.h"
#include "fixture_pack.h"
#include "answer_row.h"
#include "validator.h"
#include "support/expected_errors.h"

namespace {

using content::Report;
using content::Validate;
using content::testing::FixturePack;
using engine::Json;

// Streamed into the assertions so that a failure prints the whole report, not just a count or a
// false.
std::string Dump(const Report& r) { return r.ToText(); }

class ValidateTest : public ::testing::Test {
 protected:
  // The assets path is static state shared by the whole process, while each pack folder belongs to
  // one test. Resetting it here keeps a path set during one test from reaching the next.
  void TearDown() override { engine::Paths::SetAssetsPath(""); }
  // As a member it exists before the test body starts and is destroyed only after TearDown, so it
  // spans everything a test does.
  engine::LogCapture log_;
};

// The baseline for the other tests: because the untouched pack gives neither errors nor warnings,
// whatever a later test finds comes from its own edit. If the validator gains a rule the fixture
// does not meet, this fails first and the fixture needs the update.
TEST_F(ValidateTest, FixturePackIsClean) {
  FixturePack pack;
  Report report = Validate(pack.dir());
  EXPECT_EQ(report.errors(), 0) << Dump(report);
  EXPECT_EQ(report.warnings(), 0) << Dump(report);
}

// One way to spoil a clean pack, and the finding that must result.
struct Breakage {
  const char* name;
  // Gets a pack of its own, so it may delete or overwrite files without putting them back.
  std::function<void(const FixturePack&)> apply;
  const char* check;
  // Only a part of the message, chosen to hold the telling detail such as a key, a count or a
  // position.
  const char* fragment;
  // Empty in the rows whose problem belongs to the whole pack or table, such as a lost flag or a
  // setting.
  const char* category;
  // Counted from 1, while the edits index Levels from 0: the row that empties Levels[1] expects
  // level 2. Rows not tied to a single level hold 0.
  int level;
};

// Copies every item with another key into a new array, so all items with this key go, however many
// there are. A key that is not in the table leaves its items as they were.
void DropText(Json& t, int key) {
  Json kept = Json::array();
  for (const Json& i : t["gameItems"])
    if (i["key"] != key) kept.push_back(i);
  t["gameItems"] = kept;
}

// Returns a reference into the table, so callers change the table itself by assigning through it.
// An unknown name throws, which makes a misspelt category stop the test instead of leaving the
// pack unbroken.
Json& Category(Json& t, const std::string& name) {
  for (Json& c : t["tasksData"])
    if (c["name"] == name) return c;
  throw std::runtime_error("no category " + name);
}

// Tutorial pointers switched on, with templates shaped like the bundled ones.
void WithTutorial(const FixturePack& p) {
  p.EditSettings([](Json& f) { f["enableEducation"] = true; });
  // The sprite path has neither the resources folder nor an extension; the picture written for it
  // below ends up as resources/Tutorial/arrow.png, the file one breakage removes.
  p.Write("resources/~PREFABS/EducationArrow.json",
          R"({"name": "EducationArrow", "components": [{"type": "Image", "fields": {"sprite": "Tutorial/arrow"}}]})");
  // The LocalizedText sits on a child object, so a check that looked only at the root's components
  // would miss it. The breakage for this template overwrites it with one that has no components at
  // all.
  p.Write("resources/~PREFABS/EducationTextField.json",
          R"({"name": "EducationTextField", "components": [], "children": [{"name": "Text", "components": [)"
          R"({"type": "Text", "fields": {}}, {"type": "LocalizedText", "fields": {"key": "education_hints"}}]}]})");
  p.WritePicture("Tutorial/arrow");
}

// Where a row expects numbers, they follow from its edit. "Hippopotamuses" has 14 letters, hence
// 14 fields; "Elephants" has 9, one more than a tray of 8, and 8 is the lowest size the settings
// allow, so the size itself is no error. In the 20 w, 13 b, c answer the longer line sets the
// width: 20 fields. JSON positions count characters, not bytes: in the Spanish table the stray
// brace is at column 17 because the two-byte Ñ counts once. Changing a text here means working its
// numbers out again.
const Breakage kBreakages[] = {
    {"level picture removed", [](auto& p) { p.Remove("resources/Animals/2.png"); }, "pictures", "level picture is missing", "Animals", 2},
    {"four-picture slot not a picture", [](auto& p) { p.Write("resources/Four/1_3.png", "not a png"); }, "pictures", "picture 3 of 4 cannot be decoded", "Four", 1},
    {"group icon removed", [](auto& p) { p.Remove("resources/Groups/nature.png"); }, "pictures", "icon of group", "", 0},
    {"flag removed", [](auto& p) { p.Remove("resources/spanish.png"); }, "pictures", "the flag of spanish is missing", "", 0},
    {"text key missing", [](auto& p) { p.EditTable("spanish", [](Json& t) { DropText(t, 32); }); }, "texts", "chanse_to_mistake (32) is missing", "", 0},
    {"text key repeated", [](auto& p) { p.EditTable("english", [](Json& t) { t["gameItems"].push_back({{"key", 5}, {"value", "x"}}); }); }, "texts", "locked_text (5) appears 2 times", "", 0},
    {"category renamed in one language", [](auto& p) { p.EditTable("spanish", [](Json& t) { Category(t, "Animals")["name"] = "Animales"; }); }, "languages", "missing here", "Animals", 0},
    {"kind differs between languages", [](auto& p) { p.EditTable("spanish", [](Json& t) { Category(t, "Clues")["gameType"] = 1; }); }, "languages", "kind Pixel differs", "Clues", 0},
    {"answer empty", [](auto& p) { p.EditTable("english", [](Json& t) { Category(t, "Animals")["Levels"][1]["rightAnswer"] = " "; }); }, "answers", "the answer is empty", "Animals", 2},
    {"answer not a string", [](auto& p) { p.EditTable("english", [](Json& t) { Category(t, "Animals")["Levels"][0]["rightAnswer"] = 7; }); }, "table", "\"rightAnswer\" is missing or not a string", "Animals", 1},
    {"answer with a gap mark", [](auto& p) { p.EditTable("english", [](Json& t) { Category(t, "Animals")["Levels"][0]["rightAnswer"] = "li_on"; }); }, "answers", "holds '_'", "Animals", 1},
    {"letter the font lacks", [](auto& p) { p.EditTable("spanish", [](Json& t) { Category(t, "Animals")["Levels"][0]["rightAnswer"] = "León\xE5\xAD\x97"; }); }, "font", "which the font cannot draw", "Animals", 1},
    {"one long word overflows the row", [](auto& p) { p.EditTable("english", [](Json& t) { Category(t, "Animals")["Levels"][0]["rightAnswer"] = "Hippopotamuses"; }); }, "fit", "one line of 14 fields need 836 units, but the row is 740", "Animals", 1},
    {"answer with more letters than the tray has tiles", [](auto& p) { p.EditSettings([](Json& f) { f["fullLettersCount"] = 8; }); p.EditTable("english", [](Json& t) { Category(t, "Animals")["Levels"][0]["rightAnswer"] = "Elephants"; }); }, "fit", "has 9 letters, more than the tray's 8 tiles", "Animals", 1},
    {"two-line row too narrow for its letters", [](auto& p) { p.EditTable("english", [](Json& t) { Category(t, "Animals")["Levels"][1]["rightAnswer"] = "wwwwwwwwwwwwwwwwwwww bbbbbbbbbbbbb c"; }); }, "fit", "two lines of 20 fields", "Animals", 2},
    {"too few wrong answers for the box", [](auto& p) { p.EditTable("english", [](Json& t) { Category(t, "Quiz")["Levels"][0]["wrongAnswers"].erase(0); }); }, "answers", "3 answers (2 wrong + the right one), but the answer box template ChoseAnAnswerBox has 4 buttons", "Quiz", 1},
    {"wrong answer repeats the right one", [](auto& p) { p.EditTable("spanish", [](Json& t) { Category(t, "Quiz")["Levels"][0]["wrongAnswers"][1] = "ESPAÑA"; }); }, "answers", "repeats the answer", "Quiz", 1},
    {"clue text missing", [](auto& p) { p.EditTable("english", [](Json& t) { Category(t, "Clues")["Levels"][0]["imageText"] = ""; }); }, "answers", "no clue text", "Clues", 1},
    {"random letters empty", [](auto& p) { p.EditTable("english", [](Json& t) { t["randomLetters"] = Json::array(); }); }, "letters", "randomLetters is empty", "", 0},
    {"group names an unknown category", [](auto& p) { p.EditTable("english", [](Json& t) { t["subCategories"][0]["subcategories"].push_back("Plants"); }); }, "groups", "unknown category \"Plants\"", "", 0},
    {"table not JSON", [](auto& p) { p.Write("streaming/spanish.json", "{\"tasksData\": [\n  {\"name\": \"Ñu\",}\n"); }, "table", "not valid JSON: syntax error at line 2, column 17", "", 0},
    {"scene no check reads not JSON", [](auto& p) { p.Write("scenes/start_promo.json", "{\"objects\": [\n  {\"name\": \"Promo\"\n  {\"name\": \"x\"}]}"); }, "json", "JSON syntax error at line 3, column 3", "", 0},
    {"template not JSON, placed", [](auto& p) { p.Write("resources/~PREFABS/Letter.json", "{\n\"name\": \"Letter\",\n\"components\": [}"); }, "json", "JSON syntax error at line 3, column 16", "", 0},
    {"language without a table", [](auto& p) { p.EditSettings([](Json& f) { f["Languages"].push_back("french"); }); }, "table", "the language \"french\" has no table", "", 0},
    {"setting out of range", [](auto& p) { p.EditSettings([](Json& f) { f["fullLettersCount"] = 40; }); }, "settings", "fullLettersCount is 40; it must be within 8..30", "", 0},
    {"float setting out of range", [](auto& p) { p.EditSettings([](Json& f) { f["penSpeed"] = 0.9; }); }, "settings", "penSpeed is 0.9", "", 0},
    {"popup interval zero", [](auto& p) { p.EditSettings([](Json& f) { f["afterEeachLevel"] = 0; }); }, "settings", "afterEeachLevel is 0; it must be at least 1", "", 0},
    {"text-only category without its icon", [](auto& p) { p.EditSettings([](Json& f) { f["onlyText"] = true; }); p.Remove("resources/Clues/icon.png"); }, "pictures", "the category icon is missing", "Clues", 0},
    {"answer box template missing", [](auto& p) { p.Remove("resources/~PREFABS/ChoseAnAnswerBox.json"); }, "templates", "template ChoseAnAnswerBox is missing", "", 0},
    {"template not JSON", [](auto& p) { p.Write("resources/~PREFABS/Letter.json", "{"); }, "templates", "template Letter is not valid JSON", "", 0},
    {"template needed by a setting", [](auto& p) { p.EditSettings([](Json& f) { f["debugButton"] = true; }); }, "templates", "template DebugButton is missing (needed by debugButton)", "", 0},
    {"consent button tinted", [](auto& p) { p.Write("resources/~PREFABS/GDPR_dialog.json", R"({"name": "GDPR_dialog",
       "components": [{"type": "GDPRdialog", "fields": {"yes": "yes", "no": "no"}}],
       "children": [{"name": "yes", "components": [{"type": "Image", "fields": {"color": "#35A86B"}}]},
                    {"name": "no", "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 1]}}]}]})"); },
     "templates", "GDPRdialog.yes is \"#35A86B\"; it must be white", "", 0},
    {"tutorial arrow without its picture", [](auto& p) { WithTutorial(p); p.Remove("resources/Tutorial/arrow.png"); }, "pictures", "the tutorial arrow's picture is missing", "", 0},
    {"tutorial explanation without its text", [](auto& p) { WithTutorial(p); p.Write("resources/~PREFABS/EducationTextField.json", R"({"name": "EducationTextField", "components": []})"); }, "templates", "no LocalizedText", "", 0},
    {"sound missing", [](auto& p) { p.Remove("resources/Sounds/startAim.wav"); }, "sounds", "\"startAim\" is missing", "", 0},
    {"sound unreadable", [](auto& p) { p.Write("resources/Sounds/blup.wav", "RIFF...."); }, "sounds", "\"blup\" cannot be read", "", 0},
};

// Expectations rather than assertions are used inside the loop, so one failing row does not hide
// the rows after it.
TEST_F(ValidateTest, EachBreakageIsReportedWithItsPlace) {
  // Declared outside the loop so that one object covers the log messages of all rows.
  test_support::ExpectedErrors expected{"Could not decode picture", "was not loaded", "is not valid JSON"};
  for (const Breakage& b : kBreakages) {
    SCOPED_TRACE(b.name);
    // Built anew for each row; with a shared pack the breakages would pile up and a finding could
    // come from an earlier row.
    FixturePack pack;
    b.apply(pack);
    Report report = Validate(pack.dir());
    // The search below does not ask for a severity, so this is what shows that the pack fails and
    // does not merely get a warning.
    EXPECT_GT(report.errors(), 0) << Dump(report);
    EXPECT_TRUE(report.Has(b.check, b.fragment, b.category, b.level)) << Dump(report);
  }
}

// All six edits go into one pack, as they touch different things. The error count must stay at
// zero, and each edit must still be reported.
TEST_F(ValidateTest, ThingsThatStillWorkAreWarningsOnly) {
  FixturePack pack;
  // The same loss is an error in the breakage table, where onlyText is on and the Clues icon is
  // removed.
  pack.Remove("resources/Quiz/icon.png");  // only shown when the category runs text-only
  pack.Remove("resources/~PREFABS/GDPR.json");
  // Leaves Animals with one level in Spanish and two in English, hence "1 levels, but 2".
  pack.EditTable("spanish", [](Json& t) { Category(t, "Animals")["Levels"].erase(1); });
  // Picked by position, not by key: the fourth item is the one reported as back_button, so
  // reordering the fixture's items would break this.
  pack.EditTable("english", [](Json& t) { t["gameItems"][3]["value"] = ""; });
  pack.EditTable("spanish", [](Json& t) { t["texts"].erase("stay"); });
  // Without {0} the text has no place where the price can be filled in.
  pack.EditTable("spanish", [](Json& t) { t["texts"]["price_scratch"] = "por raspado"; });
  Report report = Validate(pack.dir());
  EXPECT_EQ(report.errors(), 0) << Dump(report);
  EXPECT_TRUE(report.Has("pictures", "the category icon is missing", "Quiz"));
  EXPECT_TRUE(report.Has("templates", "template GDPR is missing"));
  EXPECT_TRUE(report.Has("languages", "1 levels, but 2", "Animals"));
  EXPECT_TRUE(report.Has("texts", "the text back_button is empty"));
  EXPECT_TRUE(report.Has("texts", "the named text stay is missing; it shows \"Stay\""));
  EXPECT_TRUE(report.Has("texts", "the named text price_scratch has no {0}"));
}

// The category name is the picture folder on every system the game ships to.
TEST_F(ValidateTest, CategoryNamesThatCannotNameAPictureFolder) {
  // A null why marks a name that must be accepted.
  struct Case { const char* name; const char* why; };
  // The device names are matched without regard to case and up to the dot, so "lpt1.birds" is
  // refused, while "Con Leche" passes because its part before any dot is more than "Con".
  // "Ñandúes" shows that letters beyond ASCII are fine.
  const Case cases[] = {
      {"Birds/Owls", "separates folders"}, {"Birds\\Owls", "separates folders"}, {"..", "its parent"},
      {"Up..", "leads out of the folder"}, {"Birds.", "ends in a dot or a space"}, {"Birds ", "ends in a dot or a space"},
      {"Tab\tBirds", "control character"}, {"Why?", "Windows refuses"}, {"a:b", "Windows refuses"},
      {"CON", "device name"}, {"lpt1.birds", "device name"}, {"Ñandúes", nullptr}, {"Con Leche", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixturePack pack;
    // Renamed in both tables, because a name changed in one language only is a finding of its own.
    // The pictures stay in the Animals folder, so the test looks for the table finding and does
    // not count errors.
    for (const char* language : {"english", "spanish"})
      pack.EditTable(language, [&](Json& t) { Category(t, "Animals")["name"] = c.name; });
    Report report = Validate(pack.dir());
    const bool reported = report.Has("table", "the name cannot be a picture folder", c.name);
    // Checks both directions: a bad name must be reported and a good one must not be.
    EXPECT_EQ(reported, c.why != nullptr) << Dump(report);
    if (c.why) {
      EXPECT_TRUE(report.Has("table", c.why, c.name)) << Dump(report);
    }
  }
}

// The tray always holds the answer's own tiles, so a letter the tray alphabet lacks leaves the level
// solvable but gives it away: said once per table, naming the first level of each letter.
TEST_F(ValidateTest, TrayAlphabetLackingAnAnswersLetterIsNamedOnce) {
  FixturePack pack;
  pack.EditTable("spanish", [](Json& t) {
    Category(t, "Animals")["Levels"][0]["rightAnswer"] = "CAFÉ";
    Category(t, "Animals")["Levels"][1]["rightAnswer"] = "Té verde";
  });
  Report report = Validate(pack.dir());
  EXPECT_EQ(report.errors(), 0) << Dump(report);
  // Adds one for each finding of this check on the Spanish table, so a second message, say one per
  // level, would show as 2.
  int said = 0;
  for (const auto& f : report.findings()) said += f.check == "letters" && f.file == "streaming/spanish.json";
  EXPECT_EQ(said, 1) << Dump(report);
  // Both answers use the letter, but only level 1 is named. The upper-case É of "CAFÉ" is reported
  // as "é", so the two cases count as one letter.
  EXPECT_TRUE(report.Has("letters", "randomLetters lacks letters the answers use: \"é\" (Animals level 1 \"CAFÉ\")")) << Dump(report);
  // Adding the upper-case letter alone must settle both answers, including the lower-case é in "Té
  // verde".
  pack.EditTable("spanish", [](Json& t) { t["randomLetters"].push_back("É"); });
  EXPECT_FALSE(Validate(pack.dir()).Has("letters", "randomLetters lacks"));
}

// With its spaces the answer takes 16 fields, and 14 are already too wide for the row in the
// breakage table. It passes only because it can be broken at a space.
TEST_F(ValidateTest, TwoWordAnswerLongerThanTheLineGoesOnTwoLinesAndFits) {
  FixturePack pack;
  pack.EditTable("english", [](Json& t) { Category(t, "Animals")["Levels"][1]["rightAnswer"] = "Green apple tree"; });
  Report report = Validate(pack.dir());
  EXPECT_EQ(report.errors(), 0) << Dump(report);
}

// Reads the real assets folder and changes nothing in it. Warnings are let through; an error from
// a check other than the two named below fails the test.
TEST_F(ValidateTest, ShippedPackHasNoContentErrors) {
  Report report = Validate(std::string(STELLAPIX_SOURCE_DIR) + "/assets");
  // Templates and settings come with the scenes; everything else is the pack's own.
  for (const auto& f : report.findings()) {
    if (f.severity == content::Severity::Error) {
      EXPECT_TRUE(f.check == "templates" || f.check == "settings") << f.file << ": " << f.message;
    }
  }
}

// Validation happens in the tool's own process here, so the test needs neither the log capture nor
// the path reset of the fixture class.
TEST(ValidateCommand, ExitCodeAndJsonNameTheFileCategoryAndLevel) {
  FixturePack pack;
  // Appends the tool's output to out and returns its exit code. It can be called again after the
  // pack is edited, with a fresh string for each call.
  auto run = [&](std::string* out) {
    std::string cmd = std::string(STELLAPIX_CONTENT_TOOL) + " validate " + pack.dir() + " --json";
    // The pipe carries standard output only, so anything the tool prints to standard error stays
    // out of the text parsed as JSON.
    FILE* pipe = popen(cmd.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out->append(buffer, n);
    // pclose waits for the tool to end and returns a wait status, not the exit code: an exit with
    // 1 comes back as 256 on Linux, which WEXITSTATUS turns into 1.
    return WEXITSTATUS(pclose(pipe));
  };
  std::string clean;
  EXPECT_EQ(run(&clean), 0) << clean;
  pack.Remove("resources/Animals/2.png");
  std::string broken;
  EXPECT_EQ(run(&broken), 1);
  auto json = engine::ParseJson(broken);
  // Has to stop the test on failure, since the lines below dereference the parsed value.
  ASSERT_TRUE(json) << broken;
  // Exactly one error, so the first finding read below is the one for the removed picture.
  EXPECT_EQ((*json)["errors"], 1);
  const Json& f = (*json)["findings"][0];
  EXPECT_EQ(f["severity"], "error");
  EXPECT_EQ(f["file"], "resources/Animals/2.png");
  EXPECT_EQ(f["category"], "Animals");
  EXPECT_EQ(f["level"], 2);
}

}  // namespace

namespace {

TEST(AnswerRow, TwoLineLayoutFollowsTheBoard) {
  struct Case { const char* answer; const char* expected; };
  // The result is both lines joined, equally long, with '_' for spaces and padding. "green apple
  // tree" breaks after "green", as "apple tree" needs 10 fields and "green apple" would need 11;
  // the 5 spare fields go 3 left, 2 right. In the second case both middle breaks need 11, and the
  // one with the shorter first line is expected. The third shows that a line may exceed the limit
  // of 12. An empty result means one line: "red apple" fits with 9, and the 16 letters have no
  // space to break at.
  const Case cases[] = {
      {"green apple tree", "___green__apple_tree"},
      {"aaa bbb ccc ddd eee", "__aaa_bbb__ccc_ddd_eee"},
      {"aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbb c", "aaaaaaaaaaaaaaaaaaaa___bbbbbbbbbbbbb_c__"},
      {"red apple", ""},
      {"abcdefghijklmnop", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(content::TwoLineLayout(c.answer, 12), c.expected) << c.answer;
}

}  // namespace
