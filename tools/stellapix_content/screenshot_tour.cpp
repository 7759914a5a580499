#include "screenshot_tour.h"

#include <filesystem>
#include <set>

#include "game_walk.h"

namespace content {

TourResult TakeScreenshots(const TourOptions& options) {
  namespace fs = std::filesystem;
  // The README's pictures, named after the states of the walk they show.
  static const std::set<std::string> kPictures = {"language", "menu",     "chooser",    "moregames", "level", "letters",
                                                  "win",      "hints",    "store",      "rewarded",  "categories",
                                                  "gallery"};
  static const std::set<std::string> kSameInEveryLanguage = {"language", "store", "rewarded"};
  TourResult result;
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
    if (!kPictures.count(state) || (options.laterLanguage && kSameInEveryLanguage.count(state))) return true;
    const std::string name = state + ".png";
    if (!game.Send("screenshot " + outDir + "/" + name)) {
      *problem = "the screenshot " + name + " failed: " + game.LastLogLine();
      return false;
    }
    result.taken.push_back(name);
    return true;
  });
  return result;
}

}  // namespace content
