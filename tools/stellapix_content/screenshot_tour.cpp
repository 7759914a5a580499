#include "screenshot_tour.h"

#include <stdlib.h>

#include <filesystem>
#include <map>

#include "content_pack.h"
#include "engine/io/json_record.h"
#include "game_process.h"
#include "level_player.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using engine::Json;

constexpr int kSeed = 7;
constexpr double kPatience = 20;

class Tour {
 public:
  Tour(GameProcess& game, std::string outDir, std::map<std::string, int> lengths)
      : game_(game), player_(game, kPerfect, kPatience), out_(std::move(outDir)), lengths_(std::move(lengths)) {}

  // Each step false with `problem_` set; the pictures taken so far stay.
  bool Run() {
    if (!player_.Begin()) return Stop("the game ended at once: " + game_.LastLogLine());
    if (!Look("frames 60")) return false;
    // A first start asks for the language.
    if (Exists("LanguagePopup")) {
      if (!Shot("language.png") || !Look("tap english\nframes 60")) return false;
    }
    if (!Shot("menu.png")) return false;
    // The maker's other games, offered from the menu.
    if (!Look("tap moreGames\nwait 1") || !Shot("moregames.png") || !Look("tap closeMoreGames\nwait 0.5")) return false;
    if (!Look("tap play\nframes 60")) return false;
    if (!Look("tap Content/DirectoryButton[0]")) return false;
    const int count = CategoryLength();
    if (count == 0) return Stop("the first category did not open");

    std::string why;
    if (!player_.ReachLevel(1, &why) || !Look("wait 1")) return Stop(why);
    if (!Shot("level.png")) return false;
    if (!player_.Spell(&why, 3) || !Look("wait 0.5") || !Shot("letters.png")) return Stop(why);
    if (!player_.Spell(&why) || !player_.Until(WinShown) || !Look("wait 1.5") || !Shot("win.png")) return Stop(why);
    if (!player_.Continue(&why)) return Stop(why);

    if (count >= 2) {
      if (!player_.ReachLevel(2, &why) || !Look("tap hintsButton\nframes 5") || !player_.Until(HintsShown) ||
          !Look("wait 0.6") || !Shot("hints.png"))
        return Stop(why.empty() ? "the hint popup did not open" : why);
      // The store's sheet over a pack, cancelled; a tap on the shade puts the popup away with its
      // fold-out, and the purchase opens it afresh.
      if (!Look("tap IAPbutton\nwait 0.6\ntap IAPbuttons/pack1\nwait 0.6") || !Shot("store.png") ||
          !Look("tap StoreSheet/Sheet/Cancel\nwait 0.6\ntap hintsButton\nwait 0.6"))
        return false;
      if (!player_.BuyHint(2, &why) || !player_.Until(WinShown) || !player_.Continue(&why)) return Stop(why);
    }
    if (count >= 3) {
      // A rewarded video part way through, skipped so the coins the walk counts on stay as they were.
      if (!player_.ReachLevel(3, &why) || !Look("tap hintsButton\nframes 5") || !player_.Until(HintsShown))
        return Stop(why.empty() ? "the hint popup did not open" : why);
      if (!Look("tap watchAd\nwait 0.6\ntap adButton\nframes 180") || !Shot("rewarded.png") ||
          !Look("tap AdOverlay/Panel/skip\nwait 1"))
        return false;
      if (HintsShown(player_.state()) && !Look("tap hintsButton\nwait 0.6")) return false;
    }
    for (int n = 3; n <= count; ++n) {
      LevelPlayer::Level level = player_.Play(n, count);
      if (!level.finished) return Stop("level " + std::to_string(n) + ": " + level.why);
    }
    // Back in the list after the category: its progress and its last picture.
    if (!Look("wait 1") || !Shot("categories.png")) return false;
    if (!Look("tap Content/DirectoryButton[0]\nwait 1")) return false;
    if (Exists("Gallery") && !Shot("gallery.png")) return false;
    return true;
  }

  std::vector<std::string> taken;
  std::string problem;

 private:
  bool Stop(std::string why) {
    problem = why.empty() ? "the game stopped answering" : why;
    return false;
  }
  bool Look(const std::string& commands) {
    return player_.Look(commands) || Stop("\"" + commands + "\" failed: " + game_.LastLogLine());
  }
  bool Exists(const std::string& name) const {
    for (const Json& p : List(player_.state(), "popups"))
      if (p.is_string() && p.get<std::string>() == name) return true;
    return false;
  }
  bool Shot(const std::string& name) {
    if (!Look("screenshot " + out_ + "/" + name)) return false;
    taken.push_back(name);
    return true;
  }
  int CategoryLength() {
    if (!player_.Until([](const Json& d) { return Int(d, "scene", -1) == 1 && !Section(d, "levelManager").empty(); })) return 0;
    auto it = lengths_.find(Str(player_.state(), "currentDir"));
    return it == lengths_.end() ? 0 : it->second;
  }

  GameProcess& game_;
  LevelPlayer player_;
  std::string out_;
  std::map<std::string, int> lengths_;  // levels per category
};

}  // namespace

TourResult TakeScreenshots(const TourOptions& options) {
  TourResult result;
  std::error_code ec;
  fs::create_directories(options.outDir, ec);
  const std::string outDir = fs::absolute(options.outDir, ec).string();
  std::string pattern = (fs::temp_directory_path() / "stellapix-tour-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  const std::string work = made ? made : pattern;
  GameProcess game;
  const std::string binary = options.gameBinary.empty() ? GameBinaryNextToTool() : options.gameBinary;
  if (!game.Start(binary, {"--assets", options.dir, "--data", work + "/data", "--seed", std::to_string(kSeed), "--screen", options.screen}, work + "/game.log")) {
    result.problem = "the game cannot be started";
  } else {
    Report ignored;
    std::map<std::string, int> lengths;
    const ContentPack pack = LoadPack(options.dir, ignored);
    if (!pack.tables.empty())
      for (const TasksDictionary& c : pack.tables.front().data.tasksData) lengths[c.name] = static_cast<int>(c.Levels.size());
    Tour tour(game, outDir, std::move(lengths));
    tour.Run();
    result.taken = tour.taken;
    result.problem = tour.problem;
  }
  game.Finish();
  fs::remove_all(work, ec);
  return result;
}

}  // namespace content
