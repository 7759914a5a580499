/*
 * Checks a content pack's language tables, pictures, settings, templates and sounds, and gathers
 * the findings as errors and warnings in one Report. Validate loads the pack and hands it to
 * Checker, whose Run first reads slot counts from two templates, then goes through the tables one
 * by one, then checks what the tables share. The table pass also collects the kinds, categories
 * and tray gaps that the later checks read, so the order in Run matters. Shape and text checks
 * read the JSON as written, while the level checks read the parsed data. A finding does not end
 * the run; a check returns early where its remaining steps would have nothing to work on or would
 * report the same trouble again.
 */
#include "validator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "content_pack.h"
#include "data/element_type.h"
#include "data/game_type.h"
#include "data/named_texts.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_syntax.h"
#include "engine/io/resource_store.h"
#include "engine/render/font.h"
#include "engine/text/unicode.h"
#include "answer_row.h"
#include "scene_data.h"

namespace content {
namespace {

using engine::Json;

// The names are indexed by the enum's integer value, so their order has to follow GameType. A
// value outside the range gives "?" instead of reading past the array.
const char* KindName(GameType t) {
  static const char* names[] = {"Default", "Pixel", "Erasure", "Planks", "ImageText", "ChoseAnAnswer", "FourImages"};
  int i = static_cast<int>(t);
  return i >= 0 && i < kGameTypeCount ? names[i] : "?";
}

// These kinds can be set to play without pictures. CheckPictures then asks for no level pictures,
// but treats a missing category icon as an error instead of a warning.
bool TextOnly(GameType kind, const PackSettings& s) {
  return (kind == GameType::ImageText && s.onlyText) || (kind == GameType::ChoseAnAnswer && s.withoutImage);
}

// Strips spaces, tabs and line ends only. A string made of nothing else gives "", which is how the
// checks here recognise a blank text.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Why a category name cannot be the name of its picture folder on every system a game ships to, or
// "" when it can. Windows refuses some characters and device names, drops a trailing dot or space
// (so "Birds." would share "Birds"'s pictures), and a separator or ".." leads out of the folder.
std::string FolderNameProblem(const std::string& name) {
  // The name must not be empty, because front() and back() are read further down; CheckShape calls
  // this only for names that are not. The tests run from the most specific to the most general and
  // the first hit is returned, so ".." gets its own message and not the one about a trailing dot.
  if (name == "." || name == "..") return Quote(name) + " is the folder itself or its parent";
  for (char32_t ch : engine::DecodeUtf8(name)) {
    if (ch < 0x20 || ch == 0x7F) return "it holds a control character";
    if (ch == U'/' || ch == U'\\') return "it holds " + Quote(engine::EncodeUtf8(ch)) + ", which separates folders";
    if (std::u32string_view(U"<>:\"|?*").find(ch) != std::u32string_view::npos)
      return "it holds " + Quote(engine::EncodeUtf8(ch)) + ", which Windows refuses in a file name";
  }
  if (name.find("..") != std::string::npos) return "it holds \"..\", which leads out of the folder";
  if (name.back() == '.' || name.back() == ' ') return "it ends in a dot or a space, which Windows drops";
  if (name.front() == ' ') return "it starts with a space";
  // Device names, also before an extension ("con.png" is the console too).
  std::string stem = engine::ToLower(name.substr(0, name.find('.')));
  static const std::set<std::string> kDevices = {"con", "prn", "aux", "nul", "com1", "com2", "com3", "com4", "com5",
                                                 "com6", "com7", "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4",
                                                 "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
  if (kDevices.count(stem)) return Quote(name) + " is a device name Windows reserves";
  return "";
}

// Holds the state of one run over one pack. The pack and the report are references owned by the
// caller and must outlive the checker.
class Checker {
 public:
  Checker(ContentPack& pack, Report& report) : pack_(pack), report_(report) {}

  void Run() {
    // Loaded before any table is read, because CheckDrawable and CheckFit measure with these
    // fonts. If either is absent, one error is given here and CheckDrawable stays silent, instead
    // of blaming every text in the pack.
    fonts_ = {engine::Font::Default(false), engine::Font::Default(true)};
    if (!fonts_[0] || !fonts_[1]) report_.Error("fonts", "fonts", "the bundled font cannot be loaded; no text can be drawn");
    // Has to come before the loop: CheckChoices compares each level with the number of answer
    // buttons, and CheckPictures later uses the number of picture slots.
    ReadTemplateCounts();
    for (LanguageTable& t : pack_.tables) {
      CheckShape(t);
      CheckTexts(t);
      CheckRandomLetters(t);
      CheckCategories(t);
      CheckGroups(t);
      CheckFlag(t);
    }
    // From here on the checks depend on what the loop collected: trayGaps_ for this report,
    // categories_ for the pictures and kinds_ for the templates.
    ReportTrayAlphabets();
    CheckAcrossLanguages();
    CheckPictures();
    CheckJsonSyntax();
    CheckSettings();
    CheckTemplates();
    CheckSounds();
  }

 private:
  // ---- table shape, as written (the game's reader skips or defaults what is malformed) ----
  void CheckShape(const LanguageTable& t) {
    static const char* keys[] = {"tasksData", "gameItems", "subCategories", "randomLetters"};
    for (const char* key : keys) {
      if (!t.json.contains(key)) report_.Error("table", t.file, std::string("missing the key \"") + key + "\"");
      else if (!t.json[key].is_array()) report_.Error("table", t.file, std::string("\"") + key + "\" is not an array");
    }
    // A missing key falls back to an empty array and a value of another type ends the check. Both
    // were already reported by the loop above, so neither adds a second finding.
    const Json& tasks = t.json.value("tasksData", Json::array());
    if (!tasks.is_array()) return;
    std::set<std::string> names;
    for (size_t i = 0; i < tasks.size(); ++i) {
      const Json& c = tasks[i];
      const std::string where = "tasksData[" + std::to_string(i) + "]";
      if (!c.is_object()) {
        report_.Error("table", t.file, where + " is not an object; the game skips it");
        continue;
      }
      // A name that is missing or not a string becomes "", and the remaining findings on this
      // category then carry an empty category name; `where` gives the position for the finding
      // that reports it.
      std::string name = c.value("name", Json()).is_string() ? c["name"].get<std::string>() : "";
      if (name.empty()) report_.Error("table", t.file, where + " has no \"name\"");
      else if (!names.insert(name).second) report_.Error("table", t.file, "the category name is used twice", name);
      else if (std::string why = FolderNameProblem(name); !why.empty())
        report_.Error("table", t.file, "the name cannot be a picture folder: " + why, name);
      // The type is tested before the value is read, since get<int>() on a string would throw. The
      // second branch can therefore rely on an integer and test only its range.
      if (!c.contains("gameType") || !c["gameType"].is_number_integer())
        report_.Error("table", t.file, "\"gameType\" is missing or not an integer", name);
      else if (int k = c["gameType"].get<int>(); k < 0 || k >= kGameTypeCount)
        report_.Error("table", t.file, "unknown gameType " + std::to_string(k) + " (0-6); the game plays it as 0", name);
      if (!c.contains("orderNumber") || !c["orderNumber"].is_number_integer())
        report_.Warning("table", t.file, "\"orderNumber\" is missing or not an integer; it sorts as 0", name);
      if (!c.value("localizedName", Json()).is_string() || c["localizedName"].get<std::string>().empty())
        report_.Warning("table", t.file, "no \"localizedName\"; the category list shows an empty title", name);
      if (!c.contains("Levels") || !c["Levels"].is_array()) {
        report_.Error("table", t.file, "\"Levels\" is missing or not an array", name);
        continue;
      }
      if (c["Levels"].empty()) report_.Error("table", t.file, "the category has no levels", name);
      // Counts from 1 over the array as written, entries that are not objects included, so the
      // reported number is the level's position in the file.
      int n = 0;
      for (const Json& level : c["Levels"]) {
        ++n;
        if (!level.is_object()) {
          report_.Error("table", t.file, "the level is not an object; the game skips it", name, n);
          continue;
        }
        if (!level.value("rightAnswer", Json()).is_string())
          report_.Error("table", t.file, "\"rightAnswer\" is missing or not a string", name, n);
        for (const char* key : {"imageText", "imageDescription"})
          if (level.contains(key) && !level[key].is_string())
            report_.Error("table", t.file, std::string("\"") + key + "\" is not a string", name, n);
        // A level may leave wrongAnswers out, but where the key exists one element that is not a
        // string makes the whole list an error.
        if (level.contains("wrongAnswers")) {
          const Json& w = level["wrongAnswers"];
          if (!w.is_array() || std::any_of(w.begin(), w.end(), [](const Json& x) { return !x.is_string(); }))
            report_.Error("table", t.file, "\"wrongAnswers\" is not an array of strings", name, n);
        }
        if (level.contains("cost") && (!level["cost"].is_number_integer() || level["cost"].get<int>() < 0))
          report_.Error("table", t.file, "\"cost\" must be a whole number of coins, 0 or more", name, n);
      }
    }
  }

  // ---- UI texts ----
  void CheckTexts(const LanguageTable& t) {
    const Json& items = t.json.value("gameItems", Json::array());
    if (!items.is_array()) return;
    // Counts how often each key occurs, so that one pass over the entries can serve the search for
    // both missing and repeated texts below.
    std::map<int64_t, int> count;
    for (const Json& e : items) {
      if (!e.is_object() || !e.contains("key") || !e["key"].is_number_integer()) {
        report_.Error("texts", t.file, "a gameItems entry has no integer \"key\"");
        continue;
      }
      int64_t key = e["key"].get<int64_t>();
      // Counted before the value is looked at, so an entry with a bad or empty value is reported
      // for that value and not as a missing text as well.
      ++count[key];
      if (!ElementTypeFromInt(key)) {
        report_.Warning("texts", t.file, "unknown text key " + std::to_string(key) + " (0-57); never shown");
        continue;
      }
      const std::string name(ElementTypeName(static_cast<ElementType>(key)));
      if (!e.value("value", Json()).is_string()) report_.Error("texts", t.file, "the text " + name + " has no string value");
      else if (Trim(e["value"].get<std::string>()).empty()) report_.Warning("texts", t.file, "the text " + name + " is empty");
      else CheckDrawable(t.file, e["value"].get<std::string>(), "the text " + name, {}, 0, false);
    }
    // Walks the known keys instead of the entries, because a text that is absent from the table
    // can be noticed in no other way. Keys outside the range were counted too, but are not looked
    // up here.
    for (int k = 0; k < kElementTypeCount; ++k) {
      const std::string name(ElementTypeName(static_cast<ElementType>(k)));
      int c = count.count(k) ? count[k] : 0;
      if (c == 0) report_.Error("texts", t.file, "the text " + name + " (" + std::to_string(k) + ") is missing; labels show \"no value\"");
      else if (c > 1) report_.Error("texts", t.file, "the text " + name + " (" + std::to_string(k) + ") appears " + std::to_string(c) + " times");
    }
    CheckNamedTexts(t);
  }

  // Named texts are optional in a table: a missing one shows the game's English, which a player of
  // another language should not meet, so it is a warning and not an error.
  void CheckNamedTexts(const LanguageTable& t) {
    const Json none = Json::object();
    const Json& texts = t.json.contains("texts") ? t.json["texts"] : none;
    if (!texts.is_object()) {
      report_.Warning("texts", t.file, "\"texts\" is not an object; every named text shows its English");
      return;
    }
    for (const NamedText& named : NamedTexts()) {
      const std::string name(named.name);
      if (!texts.contains(name) || !texts[name].is_string())
        report_.Warning("texts", t.file, "the named text " + name + " is missing; it shows \"" + std::string(named.english) + "\"");
      else if (Trim(texts[name].get<std::string>()).empty())
        report_.Warning("texts", t.file, "the named text " + name + " is empty");
      else {
        const std::string text = texts[name].get<std::string>();
        CheckDrawable(t.file, text, "the named text " + name, {}, 0, false);
        // A price or a name the game fills in has to have its place in the text, or the player never reads it.
        if (named.english.find("{0}") != std::string_view::npos && text.find("{0}") == std::string::npos)
          report_.Warning("texts", t.file, "the named text " + name + " has no {0}; what the game fills in there does not show");
      }
    }
  }

  // Whether a character is a letter is tested as written, but the glyph is looked up in upper
  // case, the same form in which the answers are checked. A missing glyph is an error here, while
  // for UI texts it is a warning.
  void CheckRandomLetters(const LanguageTable& t) {
    if (t.data.randomLetters.empty()) {
      report_.Error("letters", t.file, "randomLetters is empty; the tile tray cannot be filled");
      return;
    }
    for (char32_t c : t.data.randomLetters) {
      if (!engine::IsLetter(c)) report_.Warning("letters", t.file, "random letter " + Quote(engine::EncodeUtf8(c)) + " is not a letter");
      CheckDrawable(t.file, engine::EncodeUtf8(engine::ToUpper(c)), "random letter", {}, 0, true);
    }
  }

  // ---- every level of every category ----
  void CheckCategories(const LanguageTable& t) {
    // Maps each orderNumber to the first category that used it. emplace leaves an existing entry
    // alone, so with three categories on number 5 the second and the third warning both name the
    // first.
    std::map<int, std::string> orders;
    for (const TasksDictionary& c : t.data.tasksData) {
      // Nameless categories were reported by CheckShape, and without a name they have no picture
      // folder or entry in categories_.
      if (c.name.empty()) continue;
      kinds_.insert(c.gameType);
      auto [it, fresh] = orders.emplace(c.orderNumber, c.name);
      if (!fresh) report_.Warning("table", t.file, "orderNumber " + std::to_string(c.orderNumber) + " is also used by " + it->second + "; catalogue order decides", c.name);
      // One entry per name is shared by all tables. The level count is the largest found, so 10
      // levels in one language and 12 in another ask for pictures 1 to 12. The kind is that of the
      // last table read; differing kinds are reported by CheckAcrossLanguages.
      auto& info = categories_[c.name];
      info.kind = c.gameType;
      info.levels = std::max(info.levels, static_cast<int>(c.Levels.size()));
      int n = 0;
      for (const TaskExample& level : c.Levels) CheckLevel(t, c, level, ++n);
    }
  }

  void CheckLevel(const LanguageTable& t, const TasksDictionary& c, const TaskExample& level, int n) {
    const std::string& file = t.file;
    const std::string answer = level.rightAnswer;
    // Ends the level's checks at once, because CheckFit divides by the answer's length and the
    // other checks have no characters to look at.
    if (Trim(answer).empty()) {
      report_.Error("answers", file, "the answer is empty", c.name, n);
      return;
    }
    if (c.gameType == GameType::ImageText && Trim(level.imageText).empty())
      report_.Error("answers", file, "no clue text (imageText) for an image-text level", c.name, n);
    if (!level.imageText.empty()) CheckDrawable(file, level.imageText, "the clue text", c.name, n, false);
    // Multiple-choice answers are whole buttons and not tiles, so the tests for spaces, letters,
    // row width and tray size below do not apply to them.
    if (c.gameType == GameType::ChoseAnAnswer) {
      CheckChoices(file, c, level, n);
      return;
    }
    if (Trim(answer) != answer) report_.Error("answers", file, "the answer " + Quote(answer) + " starts or ends with a space; that becomes an empty answer field", c.name, n);
    if (answer.find("  ") != std::string::npos) report_.Warning("answers", file, "the answer " + Quote(answer) + " has two spaces in a row", c.name, n);
    // Goes by code point, so an accented letter is tested once and not byte by byte. The
    // underscore is tested first because it would otherwise fall under the milder warning for
    // characters that are not letters.
    for (char32_t ch : engine::DecodeUtf8(answer)) {
      if (ch == U'_') report_.Error("answers", file, "the answer " + Quote(answer) + " holds '_', which the answer row uses for gaps", c.name, n);
      else if (ch != U' ' && !engine::IsLetter(ch))
        report_.Warning("answers", file, "the answer " + Quote(answer) + " holds " + Quote(engine::EncodeUtf8(ch)) + ", which is not a letter; it becomes a tile", c.name, n);
    }
    CheckDrawable(file, engine::ToUpper(answer), "the answer " + Quote(answer), c.name, n, true);
    NoteTrayAlphabet(t, c.name, n, answer);
    CheckFit(file, c.name, n, answer);
    CheckTray(file, c.name, n, answer);
  }

  // The tray always holds the answer's own tiles, so a letter the tray alphabet lacks keeps the level
  // solvable, but such a tile is never filler: an "é" on the tray is always right and gives the answer
  // away. Collected per table and said once, with the first level that needs each letter.
  void NoteTrayAlphabet(const LanguageTable& t, const std::string& category, int n, const std::string& answer) {
    // Both sides are compared in lower case, so an alphabet with "é" also covers an answer with
    // "É".
    std::set<char32_t> alphabet;
    for (char32_t c : t.data.randomLetters) alphabet.insert(engine::ToLower(c));
    // Creates the table's entry even when nothing turns out to be missing, which is why
    // ReportTrayAlphabets skips empty ones. A letter already recorded is left alone, so the level
    // kept for it is the first that needed it.
    auto& missing = trayGaps_[t.file];
    for (char32_t ch : engine::DecodeUtf8(answer)) {
      const char32_t lower = engine::ToLower(ch);
      if (ch != U' ' && engine::IsLetter(ch) && !alphabet.count(lower) && !missing.count(lower))
        missing[lower] = category + " level " + std::to_string(n) + " " + Quote(answer);
    }
  }

  void ReportTrayAlphabets() {
    for (const auto& [file, missing] : trayGaps_) {
      if (missing.empty()) continue;
      std::string list;
      for (const auto& [letter, first] : missing)
        list += (list.empty() ? "" : ", ") + Quote(engine::EncodeUtf8(letter)) + " (" + first + ")";
      report_.Warning("letters", file, "randomLetters lacks letters the answers use: " + list +
                      "; those tiles are never filler, so they give the answer away");
    }
  }

  // The tray's cells are sized for fullLettersCount tiles; an answer with more letters than that
  // makes more tiles than cells, and the last ones land off the screen where no tap reaches them.
  void CheckTray(const std::string& file, const std::string& category, int n, const std::string& answer) {
    // Everything but spaces counts, punctuation included, since it becomes a tile too. With a tray
    // of 12, "ICE CREAM" needs 8 tiles and passes; an answer of exactly 12 letters still fits, and
    // one of 13 is an error.
    size_t letters = 0;
    for (char32_t ch : engine::DecodeUtf8(answer))
      if (ch != U' ') ++letters;
    const int tray = pack_.settings.fullLettersCount;
    if (static_cast<int>(letters) > tray)
      report_.Error("fit", file, "the answer " + Quote(answer) + " has " + std::to_string(letters) +
                    " letters, more than the tray's " + std::to_string(tray) +
                    " tiles (DataManager.fullLettersCount): the level cannot be solved", category, n);
  }

  void CheckChoices(const std::string& file, const TasksDictionary& c, const TaskExample& level, int n) {
    const std::string right = engine::ToLower(Trim(level.rightAnswer));
    // Starts with the right answer in it, so one set catches a wrong answer that repeats the right
    // one as well as two equal wrong ones. Trimming and lower case make "Paris " and "paris" the
    // same answer.
    std::set<std::string> seen{right};
    for (const std::string& w : level.wrongAnswers) {
      if (Trim(w).empty()) report_.Error("answers", file, "a wrong answer is empty", c.name, n);
      else if (!seen.insert(engine::ToLower(Trim(w))).second)
        report_.Error("answers", file, "the wrong answer " + Quote(w) + " repeats the answer or another wrong answer", c.name, n);
      CheckDrawable(file, engine::ToUpper(w), "the wrong answer " + Quote(w), c.name, n, true);
    }
    CheckDrawable(file, engine::ToUpper(level.rightAnswer), "the answer " + Quote(level.rightAnswer), c.name, n, true);
    // Three wrong answers and the right one make 4, which must equal the number of buttons. When
    // answerButtons_ is 0 the template gave no count, and the comparison is left out so that
    // CheckTemplates can report the cause once instead of every level.
    const int answers = static_cast<int>(level.wrongAnswers.size()) + 1;
    if (answerButtons_ > 0 && answers != answerButtons_)
      report_.Error("answers", file, std::to_string(answers) + " answers (" + std::to_string(answers - 1) +
                    " wrong + the right one), but the answer box template ChoseAnAnswerBox has " +
                    std::to_string(answerButtons_) + " buttons", c.name, n);
  }

  // Every character the player would see must exist in the bundled font (regular and bold), or it
  // shows as a box.
  void CheckDrawable(const std::string& file, const std::string& text, const std::string& what,
                     const std::string& category, int level, bool isError) {
    if (!fonts_[0] || !fonts_[1]) return;
    // A set, so a character that occurs several times in a text is named once, and one message
    // covers the whole text. A character is missing as soon as one of the two fonts lacks it, as
    // it may be shown in either weight.
    std::set<char32_t> missing;
    for (char32_t ch : engine::DecodeUtf8(text))
      if (ch != U' ' && ch != U'\n' && (!fonts_[0]->HasGlyph(ch) || !fonts_[1]->HasGlyph(ch))) missing.insert(ch);
    if (missing.empty()) return;
    std::string list;
    for (char32_t ch : missing) {
      if (!list.empty()) list += ' ';
      list += Quote(engine::EncodeUtf8(ch));
    }
    std::string message = what + " uses " + list + ", which the font cannot draw";
    if (isError) report_.Error("font", file, message, category, level);
    else report_.Warning("font", file, message, category, level);
  }

  // The answer row at the reference resolution: one line of fields, or the two-line grid of the board.
  void CheckFit(const std::string& file, const std::string& category, int n, const std::string& answer) {
    // Works out the width of one answer field as `cell`, then compares it with the widest letter
    // of the answer. An empty result from TwoLineLayout selects the single line; otherwise the
    // string holds the fields of both lines one after the other.
    const RowGeometry& row = pack_.row;
    const std::string lower = engine::ToLower(answer);
    const std::string twoLine = TwoLineLayout(lower, pack_.settings.addSecondLineAfterXLetters);
    float cell = 0;
    std::string layout;
    if (!twoLine.empty()) {
      // Half of the string is one line. A layout of 20 fields gives 10 per line, and with a ratio
      // of 1 and the cleaning buttons present each field gets 850 / 1 / 10 = 85 units.
      const int perLine = static_cast<int>(engine::Length(twoLine) / 2);
      const float budget = pack_.settings.removeCleaningButtons ? 1200.0f : 850.0f;
      cell = budget / row.ratio / static_cast<float>(perLine);
      layout = "two lines of " + std::to_string(perLine) + " fields";
    } else {
      const int count = static_cast<int>(engine::Length(lower));
      // The width left after the gaps, shared equally; spaces in the answer count as fields. With
      // a row of 1000, a spacing of 10 and 5 fields this is (1000 - 40) / 5 = 192.
      const float shared = (row.oneLineWidth - row.spacing * static_cast<float>(count - 1)) / static_cast<float>(count);
      layout = "one line of " + std::to_string(count) + " fields";
      if (row.layoutSizesFields || row.fieldWidth <= 0) {
        cell = shared;
      } else {
        // Fields of a fixed width do not shrink, so their sum has to fit. In a row of 1000 with a
        // spacing of 10, five fields of 180 need 940 and pass, while five of 200 need 1040 and are
        // an error. The extra 0.5 keeps a rounding difference from counting as too wide.
        cell = row.fieldWidth;
        const float needed = row.fieldWidth * static_cast<float>(count) + row.spacing * static_cast<float>(count - 1);
        if (needed > row.oneLineWidth + 0.5f) {
          char buffer[96];
          std::snprintf(buffer, sizeof buffer, "%.0f units, but the row is %.0f", needed, row.oneLineWidth);
          report_.Error("fit", file, "the answer " + Quote(answer) + " does not fit the answer row: " + layout +
                        " need " + buffer + " (" + row.source + ")", category, n);
          // Leaves before the letter comparison, so an answer that is already too long for the row
          // gets one finding and not two.
          return;
        }
      }
    }
    // The size is rounded to a whole number and kept at 1 or more, because glyphs are requested at
    // integer sizes.
    const int size = std::max(1, static_cast<int>(std::lround(row.letterSize)));
    // Upper-case letters are measured in both weights and the widest one found decides, so the
    // answer has to fit whichever font draws it.
    int widest = 0;
    char32_t widestLetter = 0;
    for (char32_t ch : engine::DecodeUtf8(engine::ToUpper(answer))) {
      if (ch == U' ') continue;
      for (const auto& font : fonts_) {
        if (!font) continue;
        const engine::Glyph& g = font->GetGlyph(ch, size);
        if (g.width > widest) widest = g.width, widestLetter = ch;
      }
    }
    // The second test catches a row with no room left, where the gaps alone use up the width and
    // `cell` falls below one unit or even below zero.
    if (cell < static_cast<float>(widest) || cell < 1) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.1f", cell);
      report_.Error("fit", file, "the answer " + Quote(answer) + " does not fit the answer row: " + layout + " " +
                    buffer + " units wide, but " + Quote(engine::EncodeUtf8(widestLetter)) + " needs " +
                    std::to_string(widest) + " at size " + std::to_string(size) + " (" + row.source + ")",
                    category, n);
    }
  }

  // ---- categories must agree between languages: saved progress names them ----
  void CheckAcrossLanguages() {
    // Every later table is compared with the first one, not with each other, so a category that
    // only the first table lacks is reported once for each table that has it. With a single table
    // there is nothing to compare.
    if (pack_.tables.size() < 2) return;
    const LanguageTable& first = pack_.tables.front();
    // Maps names to pointers into the pack's own data, which stay valid because the pack is not
    // changed during the checks. If a name is used twice in a table, the later category replaces
    // the earlier one.
    auto index = [](const LanguageTable& t) {
      std::map<std::string, const TasksDictionary*> m;
      for (const auto& c : t.data.tasksData) m[c.name] = &c;
      return m;
    };
    const auto base = index(first);
    for (size_t i = 1; i < pack_.tables.size(); ++i) {
      const LanguageTable& other = pack_.tables[i];
      const auto mine = index(other);
      for (const auto& [name, c] : base) {
        auto it = mine.find(name);
        if (it == mine.end()) {
          report_.Error("languages", other.file, "the category is missing here but exists in " + first.file, name);
          continue;
        }
        if (it->second->gameType != c->gameType)
          report_.Error("languages", other.file, std::string("kind ") + KindName(it->second->gameType) + " differs from " +
                        KindName(c->gameType) + " in " + first.file, name);
        if (it->second->Levels.size() != c->Levels.size())
          report_.Warning("languages", other.file, std::to_string(it->second->Levels.size()) + " levels, but " +
                          std::to_string(c->Levels.size()) + " in " + first.file + "; progress counts levels by number", name);
      }
      // The loop above starts from the first table's names and cannot see extra ones here, so the
      // comparison is made a second time in the other direction.
      for (const auto& [name, c] : mine)
        if (!base.count(name))
          report_.Error("languages", other.file, "the category exists only here, not in " + first.file, name);
    }
  }

  // ---- pictures: shared by every language ----
  void CheckPicture(const std::string& path, const std::string& what, const std::string& category, int level,
                    bool required) {
    // An empty result means that no picture was found. `required` softens only that case to a
    // warning; a picture that exists but does not decode is an error either way.
    const std::string file = PictureFile(path);
    if (file.empty()) {
      if (required) report_.Error("pictures", "resources/" + path + ".png", what + " is missing", category, level);
      else report_.Warning("pictures", "resources/" + path + ".png", what + " is missing", category, level);
      return;
    }
    // The same picture is loaded as "Birds/1" and as "Birds\1", and both have to work. A path
    // without a separator is the same in both forms.
    std::string backslash = path;
    std::replace(backslash.begin(), backslash.end(), '/', '\\');
    engine::LogCapture quiet;
    if (!engine::Resources::LoadTexture(path) || !engine::Resources::LoadTexture(backslash))
      report_.Error("pictures", file, what + " cannot be decoded", category, level);
  }

  void CheckPictures() {
    // Pictures are looked up once per category name and not once per table, up to the highest
    // level number found in any language.
    for (const auto& [name, info] : categories_) {
      const bool textOnly = TextOnly(info.kind, pack_.settings);
      // The icon is looked for only with these two kinds. If they play without pictures it is
      // required; otherwise its absence is a warning.
      if (info.kind == GameType::ImageText || info.kind == GameType::ChoseAnAnswer)
        CheckPicture(name + "/icon", "the category icon", name, 0, textOnly);
      if (textOnly) continue;
      for (int n = 1; n <= info.levels; ++n) {
        CheckPicture(name + "/" + std::to_string(n), "the level picture", name, n, true);
        // The first picture is the plain level picture checked above, so the numbered ones start
        // at 2. Level 3 with four slots needs 3, 3_2, 3_3 and 3_4.
        if (info.kind == GameType::FourImages)
          for (int k = 2; k <= fourSlots_; ++k)
            CheckPicture(name + "/" + std::to_string(n) + "_" + std::to_string(k),
                         "picture " + std::to_string(k) + " of " + std::to_string(fourSlots_), name, n, true);
      }
    }
  }

  void CheckGroups(const LanguageTable& t) {
    // Only this table's categories count, so a group that names a category found in another
    // language alone is an error.
    std::set<std::string> names;
    for (const auto& c : t.data.tasksData) names.insert(c.name);
    for (const SubCategories& g : t.data.subCategories) {
      if (g.localizedTitle.empty()) report_.Warning("groups", t.file, "a category group has no title");
      if (g.iconName.empty()) report_.Error("groups", t.file, "the group " + Quote(g.localizedTitle) + " has no iconName");
      else if (checkedIcons_.insert(g.iconName).second) CheckPicture(g.iconName, "the icon of group " + Quote(g.localizedTitle), {}, 0, true);
      for (const std::string& sub : g.subcategories)
        if (!names.count(sub)) report_.Error("groups", t.file, "the group " + Quote(g.localizedTitle) + " names the unknown category " + Quote(sub));
    }
  }

  // The picture carries the table's own name and lies directly under resources: the table
  // "spanish" needs resources/spanish.png.
  void CheckFlag(const LanguageTable& t) { CheckPicture(t.name, "the flag of " + t.name, {}, 0, true); }

  // ---- settings of DataManager in the start scene ----
  void CheckSettings() {
    const PackSettings& s = pack_.settings;
    // Without settings taken from the scene there are no written values to judge, so nothing is
    // reported here.
    if (!s.fromScene) return;
    // Both limits are inclusive. A `high` of 1e9 stands for "no practical upper limit", and the
    // message then says "at least" instead of giving a range.
    struct Range { const char* key; double low, high; bool whole; };
    static const Range ranges[] = {
        {"fullLettersCount", 8, 30, true}, {"coinsMultiplayer", 2, 10, true}, {"pixelateFirst", 5, 100, true},
        {"pixelateSecond", 5, 100, true}, {"pixelateThird", 5, 100, true}, {"finalImage", 5, 100, true},
        {"animationSpeed", 1, 10, false}, {"penSpeed", 0.05, 0.5, false}, {"gridSize", 2, 10, true},
        {"aimSpeed", 2, 10, false}, {"addSecondLineAfterXLetters", 1, 1e9, true},
        {"afterEeachLevel", 1, 1e9, true}, {"wordsafterEeachLevel", 1, 1e9, true},
        {"stacksafterEeachLevel", 1, 1e9, true}, {"generalquizafterEeachLevel", 1, 1e9, true},
        {"merchafterEeachLevel", 1, 1e9, true}, {"instaafterEeachLevel", 1, 1e9, true},
        {"firstBet", 1, 1e9, true}, {"secondBet", 1, 1e9, true}, {"thirdBet", 1, 1e9, true}, {"fourthBet", 1, 1e9, true},
        {"defaultWinReward", 0, 1e9, true}, {"solveTaskCost", 0, 1e9, true}, {"startCoins", 0, 1e9, true},
        {"pixelateCost", 0, 1e9, true}, {"erasureCost", 0, 1e9, true}, {"plankCost", 0, 1e9, true},
        {"unlockedAtStart", 0, 1e9, true}, {"unlockStep", 1, 1e9, true},
    };
    for (const Range& r : ranges) {
      auto it = s.fields.find(r.key);
      // A setting the scene leaves out is no error by itself; only values that are written get
      // checked.
      if (it == s.fields.end()) continue;
      // The type is settled before get<double>() is called, which would throw on a string. For a
      // `whole` setting even 8.0 is refused, because JSON reads it as a floating-point number.
      if (!it->is_number() || (r.whole && !it->is_number_integer())) {
        report_.Error("settings", kStartScene, std::string("DataManager.") + r.key + " must be " + (r.whole ? "a whole number" : "a number"));
        continue;
      }
      const double v = it->get<double>();
      if (v < r.low || v > r.high) {
        // For example, a gridSize of 12 is reported as "is 12; it must be within 2..10", and a
        // firstBet of 0 as "at least 1".
        char range[64];
        if (r.high >= 1e9) std::snprintf(range, sizeof range, "at least %g", r.low);
        else std::snprintf(range, sizeof range, "within %g..%g", r.low, r.high);
        report_.Error("settings", kStartScene, std::string("DataManager.") + r.key + " is " + it->dump() + "; it must be " + range);
      }
    }
    if (!s.fields.contains("fullLettersCount"))
      report_.Warning("settings", kStartScene, "DataManager.fullLettersCount is not set; the game uses 8 tiles");
    auto colors = s.fields.find("colors");
    if (colors == s.fields.end() || !colors->is_array() || colors->empty())
      report_.Warning("settings", kStartScene, "DataManager.colors is empty; tiles and frames get no category colour");
    // A language name has to be a plain file name: an empty one, one with a separator or one with
    // ".." is refused.
    for (const std::string& lang : s.Languages)
      if (lang.empty() || lang.find_first_of("/\\") != std::string::npos || lang.find("..") != std::string::npos)
        report_.Error("settings", kStartScene, "DataManager.Languages holds " + Quote(lang) + ", which cannot name a table");
  }

  // ---- templates the game creates by name ----
  void ReadTemplateCounts() {
    // Reports nothing itself. If a template is missing or lists nothing, the counts keep their
    // starting values, and CheckTemplates later reports the cause.
    std::string why;
    if (auto box = SceneData::LoadTemplate("ChoseAnAnswerBox", &why))
      if (const Json* f = box->FindComponentFields("ChoseAnAnswerBox"))
        if (f->contains("buttons") && (*f)["buttons"].is_array()) answerButtons_ = static_cast<int>((*f)["buttons"].size());
    if (auto four = SceneData::LoadTemplate("FourPictures", &why))
      if (const Json* f = four->FindComponentFields("FourImagesManager"))
        if (f->contains("images") && (*f)["images"].is_array() && !(*f)["images"].empty()) {
          // The count is taken over only from a list that is not empty. An empty list leaves four
          // slots in force, so the pictures are still checked, and fourSlotsDeclared_ stays false
          // for the report in CheckTemplates.
          fourSlots_ = static_cast<int>((*f)["images"].size());
          fourSlotsDeclared_ = true;
        }
  }

  void CheckTemplates() {
    const PackSettings& s = pack_.settings;
    // True when at least one table has a category of that kind, so a kind used in a single
    // language is enough to require its templates.
    auto has = [this](GameType k) { return kinds_.count(k) > 0; };
    // warnOnly: whether the game creates it depends on settings these files do not hold.
    struct Need { const char* name; bool needed; const char* why; bool warnOnly = false; };
    // Each row pairs a template with the condition under which the game creates it. A row whose
    // condition is false is skipped entirely, so the template of a feature that is switched off
    // may be absent or broken without a finding here. A new popup or level kind needs a row of its
    // own.
    const Need needs[] = {
        {"Letter", true, "every letter level"}, {"LetterField", true, "every letter level"},
        {"DirectoryButton", true, "the category list"}, {"Gallery", true, "the category list"},
        {"Language", true, "the language chooser"}, {"Firework", !s.Flag("disableFireworks"), "the win popup"},
        {"Share", true, "the win popup's share button", true}, {"GDPR", true, "the consent popup", true},
        {"GDPR_dialog", true, "the consent dialog", true},
        {"Description", s.Flag("imageDescriptionButton"), "imageDescriptionButton"},
        {"DescriptionButton", s.Flag("imageDescriptionButton"), "the win popup's description button, imageDescriptionButton"},
        {"MultiplyCoins", s.Flag("multipleCoinsAdReward"), "the win popup's double-coins offer, multipleCoinsAdReward"},
        // Rain instead of fireworks falls only on a level that pays nothing, which most packs never have.
        {"RainDrop", !s.Flag("disableFireworks"), "the win popup of a level that pays nothing", true},
        {"SimpleWinPopup", s.Flag("simplifiedWinPopup"), "simplifiedWinPopup"},
        {"DebugButton", s.Flag("debugButton"), "debugButton"},
        {"EducationArrow", s.Flag("enableEducation"), "enableEducation"},
        {"EducationTextField", s.Flag("enableEducation"), "enableEducation"},
        {"FourPictures", has(GameType::FourImages), "four-picture levels"},
        {"FourPicsWinpopup", has(GameType::FourImages), "four-picture levels"},
        {"ChoseAnAnswerBox", has(GameType::ChoseAnAnswer), "multiple-choice levels"},
        {"BetBox", has(GameType::ChoseAnAnswer) && !s.withoutBets, "multiple-choice levels with bets"},
        {"Plank", has(GameType::Planks), "plank levels"}, {"Puff", has(GameType::Planks), "plank levels"},
        {"Aim", has(GameType::Planks) && s.Flag("isMovingAimType"), "isMovingAimType"},
        {"Husk", has(GameType::Erasure), "erasure levels"}, {"Spatula", has(GameType::Erasure), "erasure levels"},
        {"RatePopup", s.Flag("isRatePopupNeeded"), "isRatePopupNeeded"},
        {"WordsPopup", s.Flag("isWordsPopupNeeded"), "isWordsPopupNeeded"},
        {"StacksPopup", s.Flag("isStacksPopupNeeded"), "isStacksPopupNeeded"},
        {"GeneralQuizPopup", s.Flag("isGeneralQuizPopupNeeded"), "isGeneralQuizPopupNeeded"},
        {"MerchPopup", s.Flag("isMerchPopupNeeded"), "isMerchPopupNeeded"},
        {"InstaPopup", s.Flag("isInstaPopupNeeded"), "isInstaPopupNeeded"},
    };
    for (const Need& need : needs) {
      if (!need.needed) continue;
      const std::string file = std::string("resources/~PREFABS/") + need.name + ".json";
      std::string why;
      auto data = SceneData::LoadTemplate(need.name, &why);
      if (!data) {
        // `why` is either "missing" or "not valid JSON" and completes the sentence. Only the first
        // can be softened by warnOnly: a template that is there but unreadable is an error even if
        // the game might never create it.
        const std::string message = std::string("template ") + need.name + " is " + why + " (needed by " + need.why + ")";
        if (need.warnOnly && why == "missing") report_.Warning("templates", file, message);
        else report_.Error("templates", file, message);
        continue;
      }
      // A template can load and still contain copies of other templates that do not resolve; these
      // are errors for warnOnly templates as well.
      for (const std::string& p : data->problems()) report_.Error("templates", file, p);
    }
    CheckConsentMarks();
    if (s.Flag("enableEducation")) CheckTutorialTemplates();
    // The template is loaded again so that this speaks only of one that is readable but lists no
    // buttons. A missing or broken template was reported in the loop above.
    if (has(GameType::ChoseAnAnswer) && SceneData::LoadTemplate("ChoseAnAnswerBox", nullptr) && answerButtons_ == 0)
      report_.Error("templates", "resources/~PREFABS/ChoseAnAnswerBox.json", "the ChoseAnAnswerBox component lists no answer buttons");
    if (has(GameType::FourImages) && SceneData::LoadTemplate("FourPictures", nullptr) && !fourSlotsDeclared_)
      report_.Error("templates", "resources/~PREFABS/FourPictures.json", "the FourImagesManager component lists no picture slots");
  }

  // The consent screens mark the choice in force by tinting its button from white to pink; a button of
  // any other colour can never show which choice is in force.
  void CheckConsentMarks() {
    for (auto [name, type] : {std::pair{"GDPR", "GDPRpopup"}, std::pair{"GDPR_dialog", "GDPRdialog"}}) {
      // `fields` points into `data`, which therefore has to stay alive for the whole loop body. A
      // template that does not load or lacks the component is passed over.
      auto data = SceneData::LoadTemplate(name, nullptr);
      const Json* fields = data ? data->FindComponentFields(type) : nullptr;
      if (!fields) continue;
      const std::string file = std::string("resources/~PREFABS/") + name + ".json";
      for (const char* button : {"yes", "no"}) {
        if (!fields->contains(button) || !(*fields)[button].is_string()) {
          report_.Error("templates", file, std::string(type) + " names no " + button + " button");
          continue;
        }
        // The stored path starts below the template's root, while FindObject starts at the root,
        // so the template's name is put in front: "Panel/Yes" in GDPR is sought as
        // "GDPR/Panel/Yes". The root object must bear the template's name for this to match.
        const std::string path = (*fields)[button].get<std::string>();
        const Json* object = data->FindObject(std::string(name) + "/" + path);
        if (!object) {
          report_.Error("templates", file, std::string(type) + "." + button + " names " + Quote(path) + ", which is not in the template");
          continue;
        }
        // Only a colour that is written and not white is an error; a button without an Image, or
        // an Image without a colour, gives no finding.
        const Json* image = SceneData::ComponentFields(*object, "Image");
        if (image && image->contains("color") && !IsWhite((*image)["color"]))
          report_.Error("templates", file, std::string(type) + "." + button + " is " + (*image)["color"].dump() +
                                               "; it must be white (#FFFFFF) for the mark of the current choice to show");
      }
    }
  }
  // Accepts the two ways a colour may be written: "#FFFFFF" in either letter case, with or without
  // a full alpha, or an array of 3 or 4 numbers that are all 1. So [1, 1, 1] is white, while [1,
  // 1, 1, 0.5] is not.
  static bool IsWhite(const Json& c) {
    if (c.is_string()) {
      std::string hex = c.get<std::string>();
      // The lambda takes an unsigned char because std::toupper is undefined for negative values,
      // which a plain char can hold for bytes outside ASCII.
      std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char ch) { return std::toupper(ch); });
      return hex == "#FFFFFF" || hex == "#FFFFFFFF";
    }
    if (!c.is_array() || c.size() < 3 || c.size() > 4) return false;
    for (const Json& v : c)
      if (!v.is_number() || v.get<double>() != 1.0) return false;
    return true;
  }

  // The arrow's picture and the explanation's text key: without them a pointer is a blank box.
  void CheckTutorialTemplates() {
    // A template that does not load is skipped, since CheckTemplates calls this only after its own
    // loop has reported it.
    if (auto arrow = SceneData::LoadTemplate("EducationArrow", nullptr)) {
      const Json* image = arrow->FindComponentFields("Image");
      if (image && image->contains("sprite") && (*image)["sprite"].is_string())
        CheckPicture((*image)["sprite"].get<std::string>(), "the tutorial arrow's picture", {}, 0, true);
      else
        report_.Warning("templates", "resources/~PREFABS/EducationArrow.json", "the arrow has no picture; pointers show a plain box");
    }
    if (auto text = SceneData::LoadTemplate("EducationTextField", nullptr); text && !text->FindComponentFields("LocalizedText"))
      report_.Error("templates", "resources/~PREFABS/EducationTextField.json",
                    "the explanation has no LocalizedText; tutorial pointers would show no text");
  }

  // ---- JSON syntax of every scene, template and animation: the checks above only read the files they
  // need, and a broken one they skip would fail only when the game loads it. Tables are read (and a
  // syntax error placed) when the pack is loaded. ----
  void CheckJsonSyntax() {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const char* folder : {"scenes", "resources", "animations"}) {
      std::error_code ec;
      const fs::path root = fs::path(pack_.dir) / folder;
      // The error code form does not throw when a folder cannot be opened. A pack without one of
      // the three folders sets `ec` and simply adds no files from it.
      for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
           !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
          files.push_back(fs::relative(it->path(), pack_.dir, ec).generic_string());
    }
    // Directory iteration has no fixed order, so the paths are sorted to give the same report
    // order on every system.
    std::sort(files.begin(), files.end());
    for (const std::string& rel : files) {
      auto text = engine::ReadFile((std::filesystem::path(pack_.dir) / rel).string());
      if (!text) report_.Error("json", rel, "cannot be read");
      else if (auto error = engine::JsonSyntaxError(*text)) report_.Error("json", rel, "JSON syntax error at " + *error);
    }
  }

  // ---- sounds the game plays by name ----
  void CheckSounds() {
    static const char* names[] = {"blup", "wrong", "delete", "start", "coins", "trill", "error", "pixelate",
                                  "startAim", "shot", "miss", "finish", "loose", "firework", "menus"};
    engine::LogCapture quiet;
    const auto& clips = pack_.settings.soundClips;
    // When the scene lists clips, that list alone decides: names are looked up in it and the
    // Sounds folder is not consulted. The folder is used only when the list is empty.
    if (!clips.empty()) {
      // The sound player's table: each clip under its file name up to the first '.'.
      std::set<std::string> table;
      for (const std::string& path : clips) {
        // Takes what follows the last separator of either kind, or the whole path if there is
        // none, then cuts at the first dot: "Sounds/coins.v2.ogg" becomes "coins".
        std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
        name = name.substr(0, name.find('.'));
        // Empties the clip cache before each load, so the clips already checked are not kept there
        // while the list is worked through.
        engine::AudioClip::ClearCache();
        auto clip = engine::AudioClip::Load(path);
        // A clip that loads but has no length counts as unreadable. It does not enter the table,
        // so if it was to supply one of the required names, that name is reported as absent below
        // too.
        if (!clip || clip->length() <= 0) {
          report_.Error("sounds", kStartScene, "MusicManager.sounds names " + Quote(path) + ", which is missing or not WAV/OGG");
          continue;
        }
        if (!table.insert(name).second)
          report_.Error("sounds", kStartScene, "MusicManager.sounds has two clips named " + Quote(name) + "; the table stops there");
      }
      for (const char* name : names)
        if (!table.count(name)) report_.Error("sounds", kStartScene, std::string("the sound \"") + name + "\" is not in MusicManager.sounds");
      return;
    }
    for (const char* name : names) {
      const std::string path = std::string("Sounds/") + name;
      // Finding the file and decoding it are separate steps so that the report can tell a missing
      // sound from one in an unreadable format.
      if (!engine::Resources::FindAudio(path)) {
        report_.Error("sounds", "resources/" + path + ".wav", std::string("the sound \"") + name + "\" is missing");
        continue;
      }
      engine::AudioClip::ClearCache();
      auto clip = engine::AudioClip::Load(path);
      if (!clip || clip->length() <= 0)
        report_.Error("sounds", "resources/" + path, std::string("the sound \"") + name + "\" cannot be read as WAV or OGG");
    }
  }

  // What the tables together say about one category name; CheckCategories fills it and
  // CheckPictures reads it.
  struct CategoryInfo {
    GameType kind = GameType::Default;
    int levels = 0;
  };

  ContentPack& pack_;
  Report& report_;
  // Regular first, then bold. An entry is null when that font could not be loaded, so it has to be
  // tested before use.
  std::vector<std::shared_ptr<engine::Font>> fonts_;
  std::map<std::string, CategoryInfo> categories_;
  std::set<GameType> kinds_;
  std::set<std::string> checkedIcons_;
  std::map<std::string, std::map<char32_t, std::string>> trayGaps_;  // table -> letter -> first level using it
  // 0 means that the template gave no count, which switches off the comparison in CheckChoices.
  int answerButtons_ = 0;
  int fourSlots_ = 4;  // the template's slots; four until it says otherwise
  bool fourSlotsDeclared_ = false;
};

}  // namespace

// Loading writes its own findings into the same report before the checks add theirs, so the result
// covers both. The pack and the report are locals that outlive the temporary Checker, as its
// references need.
Report Validate(const std::string& dir) {
  Report report;
  ContentPack pack = LoadPack(dir, report);
  Checker(pack, report).Run();
  return report;
}

}  // namespace content
