#include "screenshot_tour.h"

#include <filesystem>
#include <set>

#include "content_pack.h"
#include "engine/text/unicode.h"
#include "findings.h"
#include "game_walk.h"
#include "level_player.h"

namespace content {

namespace {

// A language's own name is meant to show in that language, in every language's chooser.
std::set<std::string> TableTexts(const LanguageTable& table) {
  std::set<std::string> out;
  for (const auto& item : table.data.gameItems) out.insert(item.value);
  for (const auto& [name, value] : table.data.texts)
    if (name != "language_name") out.insert(value);
  return out;
}

// Every text of the other tables that the tour's language does not share, as written and in upper
// case (labels may show either).
std::set<std::string> ForeignTexts(const std::string& dir, const std::string& language) {
  Report ignored;
  const ContentPack pack = LoadPack(dir, ignored);
  const LanguageTable* own = pack.tables.empty() ? nullptr : &pack.tables.front();
  for (const LanguageTable& t : pack.tables)
    if (t.name == language) own = &t;
  std::set<std::string> out;
  if (!own) return out;
  const std::set<std::string> shared = TableTexts(*own);
  for (const LanguageTable& t : pack.tables) {
    if (&t == own) continue;
    for (const std::string& text : TableTexts(t)) {
      if (shared.contains(text) || shared.contains(engine::ToUpper(text))) continue;
      out.insert(text);
      out.insert(engine::ToUpper(text));
    }
  }
  return out;
}

}  // namespace

TourResult TakeScreenshots(const TourOptions& options) {
  namespace fs = std::filesystem;
  // The README's pictures, named after the states of the walk they show.
  static const std::set<std::string> kPictures = {"language", "menu",     "chooser",    "moregames", "level", "letters",
                                                  "win",      "hints",    "store",      "rewarded",  "categories",
                                                  "gallery"};
  TourResult result;
  const std::set<std::string> foreign = ForeignTexts(options.dir, options.language);
  std::error_code ec;
  fs::create_directories(options.outDir, ec);
  const std::string outDir = fs::absolute(options.outDir, ec).string();
  WalkOptions walk;
  walk.dir = options.dir;
  walk.gameBinary = options.gameBinary;
  walk.screen = options.screen;
  walk.language = options.language;
  walk.everyKind = false;
  result.problem = WalkGame(walk, [&](GameProcess& game, const std::string& state, std::string* problem) {
    // Every picture in every language: the store sheet and the advertisement speak the player's
    // language too, and the first start's chooser is what a player of that language meets first.
    if (!kPictures.count(state)) return true;
    const std::string name = state + ".png";
    if (!game.Send("screenshot " + outDir + "/" + name)) {
      *problem = "the screenshot " + name + " failed: " + game.LastLogLine();
      return false;
    }
    result.taken.push_back(name);
    if (state == "language") return true;
    auto layout = game.Ask("layout", "layout");
    if (!layout) {
      *problem = "the game did not answer `layout` at " + name + ": " + game.LastLogLine();
      return false;
    }
    for (const engine::Json& t : List((*layout)["layout"], "texts"))
      if (foreign.contains(Str(t, "text")))
        result.foreign.push_back(name + ": " + Str(t, "path") + ": \"" + Str(t, "text") + "\"");
    return true;
  });
  return result;
}

}  // namespace content
