#include "game_walk.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "content_pack.h"
#include "engine/io/json_record.h"
#include "level_player.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using engine::Json;

constexpr int kSeed = 7;  // the same trays on every run
constexpr double kPatience = 20;

int Price(const Json& d, size_t hint) {
  const Json costs = List(d, "hintsCost");
  return hint < costs.size() && costs[hint].is_number_integer() ? costs[hint].get<int>() : -1;
}

class Walk {
 public:
  Walk(GameProcess& game, const StateVisitor& visit, std::string prefix, std::string language)
      : game_(game), player_(game, kPerfect, kPatience), visit_(visit), prefix_(std::move(prefix)),
        language_(std::move(language)) {}

  // The level on screen after the window took each shape in turn, and after it went back to `screen`.
  bool Resizes(const std::string& level) {
    if (resizes.empty()) return true;
    for (const std::string& shape : resizes)
      if (!Look("screen " + shape + "\nframes 3") || !Visit(level + ", resized to " + shape)) return false;
    return Look("screen " + screen + "\nframes 3") && Visit(level + ", resized back to " + screen);
  }

  // The first category from a new player's first start, through the menus.
  bool Tour(const std::map<std::string, int>& lengths) {
    if (!player_.Begin()) return Stop("the game ended at once: " + game_.LastLogLine());
    if (!Look("frames 60")) return false;
    // A first start asks for the language.
    if (Exists("LanguagePopup")) {
      if (!Visit("language") || !Look("tap Field/" + language_ + "\nframes 60")) return false;
    }
    if (!Visit("menu")) return false;
    // The chooser again, opened from the menu: in the language chosen, marking it.
    if (Active("Canvas/language") &&
        (!Look("tap Canvas/language\nwait 0.5") || !Visit("chooser") || !Look("key escape\nframes 10")))
      return false;
    // The maker's other games, offered from the menu.
    if (!Look("tap moreGames\nwait 1") || !Visit("moregames") || !Look("tap closeMoreGames\nwait 0.5")) return false;
    if (!Look("tap play\nframes 60") || !Visit("browser")) return false;
    if (!Look("tap Content/DirectoryButton[0]")) return false;
    if (!player_.Until([](const Json& d) { return Int(d, "scene", -1) == 1 && !Section(d, "levelManager").empty(); }))
      return Stop("the first category did not open");
    auto it = lengths.find(Str(player_.state(), "currentDir"));
    const int count = it == lengths.end() ? 0 : it->second;
    if (count == 0) return Stop("the first category did not open");

    std::string why;
    if (!player_.ReachLevel(1, &why) || !Look("wait 1")) return Stop(why);
    if (!Visit("level")) return false;
    // A category of one level is resized at that level; longer ones at level 2, under the banner.
    if (count < 2 && !Resizes("level")) return false;
    if (!player_.Spell(&why, 3) || !Look("wait 0.5") || !Visit("letters")) return Stop(why);
    if (!player_.Spell(&why) || !player_.Until(WinShown) || !Look("wait 1.5") || !Visit("win")) return Stop(why);
    if (!player_.Continue(&why)) return Stop(why);

    if (count >= 2) {
      if (!player_.ReachLevel(2, &why) || !Look("wait 1") || !Resizes("level 2")) return Stop(why);
      if (!Look("tap hintsButton\nframes 5") || !player_.Until(HintsShown) || !Look("wait 0.6") || !Visit("hints"))
        return Stop(why.empty() ? "the hint popup did not open" : why);
      // The store's sheet over a pack, cancelled; the back key puts the popup away with its fold-out
      // (which covers the solve button while open), and the purchase opens it afresh.
      if (!Look("tap IAPbutton\nwait 0.6\ntap IAPbuttons/pack1\nwait 0.6") || !Visit("store")) return false;
      // The sheet takes taps once it has slid in; a player whose first tap came early taps again.
      for (int tries = 0; tries < 3 && Active("StoreSheet/Sheet/Cancel"); ++tries)
        if (!Look("tap StoreSheet/Sheet/Cancel\nwait 0.6")) return false;
      if (!PutHintsAway()) return false;
      // A player without the coins for the solve spells the answer instead.
      if (Coins(player_.state()) >= Price(player_.state(), 2)) {
        if (!player_.BuyHint(2, &why)) return Stop(why);
      } else if (!player_.Spell(&why)) {
        return Stop(why);
      }
      if (!player_.Until(WinShown) || !player_.Continue(&why)) return Stop(why);
    }
    if (count >= 3) {
      // A rewarded video part way through, skipped so the coins the walk counts on stay as they were.
      if (!player_.ReachLevel(3, &why) || !Look("tap hintsButton\nframes 5") || !player_.Until(HintsShown))
        return Stop(why.empty() ? "the hint popup did not open" : why);
      if (!Look("tap watchAd\nwait 0.6\ntap adButton\nframes 180") || !Visit("rewarded") ||
          !Look("tap AdOverlay/Panel/skip\nwait 1"))
        return false;
      if (HintsShown(player_.state()) && !Look("tap hintsButton\nwait 0.6")) return false;
    }
    for (int n = 3; n <= count; ++n) {
      LevelPlayer::Level level = player_.Play(n, count);
      if (!level.finished) return Stop("level " + std::to_string(n) + ": " + level.why);
    }
    // Back in the list after the category: its progress and its last picture.
    if (!Look("wait 1") || !Visit("categories")) return false;
    if (!Look("tap Content/DirectoryButton[0]\nwait 1")) return false;
    if (Exists("Gallery") && !Visit("gallery")) return false;
    return true;
  }

  // Level 1 of a category opened straight from the start, before and after its actions.
  bool Kind(bool choice, int count) {
    std::string why;
    if (!player_.Begin() || !player_.ReachLevel(1, &why) || !Look("wait 1")) return Stop(why);
    if (!Visit("level")) return false;
    if (choice) {
      // Without the coins for any bet the level cannot be played on; its bet box is what there is to see.
      if (!List(Section(player_.state(), "choice"), "betBox").empty() && AffordableBet(player_.state()) < 0) return true;
      if (!player_.Bet(&why) || !Look("wait 1") || !Visit("bet placed")) return Stop(why);
      if (!player_.PickAnswer(&why)) return Stop(why);
    } else {
      if (!player_.Spell(&why, 2) || !Look("wait 0.5") || !Visit("letters placed")) return Stop(why);
      if (!Look("tap hintsButton\nframes 5") || !player_.Until(HintsShown) || !Look("wait 0.6") || !Visit("hint popup"))
        return Stop("the hint popup did not open");
      if (Coins(player_.state()) >= Price(player_.state(), 0)) {
        if (!player_.BuyHint(0, &why) || !Look("wait 0.6") || !Visit("letter bought")) return Stop(why);
      } else if (!PutHintsAway()) {
        return false;
      }
      if (!player_.Spell(&why)) return Stop(why);
    }
    if (!player_.Until(WinShown) || !Look("wait 1.5") || !Visit("win")) return Stop(why.empty() ? "no win popup" : why);
    // Level 2 comes through the win popup, as a player reaches it; the banner may show from here on.
    if (count < 2) return true;
    if (!player_.Continue(&why) || !player_.ReachLevel(2, &why) || !Look("wait 1") || !Visit("level 2")) return Stop(why);
    if (choice && (!player_.Bet(&why) || !Look("wait 1") || !Visit("level 2, bet placed"))) return Stop(why);
    return true;
  }

  std::string problem;
  std::vector<std::string> resizes;  // WalkOptions::resizes
  std::string screen;                // WalkOptions::screen

 private:
  bool Stop(std::string why) {
    if (problem.empty()) problem = why.empty() ? "the game stopped answering" : why;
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
  // Closes the hint popup with the back key and waits for the board to take taps again. A tap where
  // the hints button sits only closes it when the popup's shade, not its panel or fold-out, lies there,
  // which depends on the screen and the banner.
  bool PutHintsAway() {
    if (!Look("key escape\nframes 2")) return false;
    if (!player_.Until([](const Json& d) { return !HintsShown(d) && !Bool(d, "isPaused", true); }))
      return Stop("the back key did not put the hint popup away");
    return true;
  }
  bool Active(const std::string& path) {
    auto found = game_.Ask("find " + path, "find");
    return found && Bool(*found, "active", false);
  }
  bool Visit(const std::string& state) {
    std::string why;
    if (visit_(game_, prefix_ + state, &why)) return true;
    return Stop(why);
  }

  GameProcess& game_;
  LevelPlayer player_;
  const StateVisitor& visit_;
  std::string prefix_;
  std::string language_;
};

}  // namespace

std::string WalkGame(const WalkOptions& options, const StateVisitor& visit) {
  Report ignored;
  const ContentPack pack = LoadPack(options.dir, ignored);
  std::map<std::string, int> lengths;
  std::vector<const TasksDictionary*> others;  // the first category of every other kind
  const LanguageTable* table = pack.tables.empty() ? nullptr : &pack.tables.front();
  for (const LanguageTable& t : pack.tables)
    if (t.name == options.language) table = &t;
  const std::string language = table ? table->name : options.language;
  if (table) {
    std::set<GameType> seen;
    std::vector<const TasksDictionary*> order;
    for (const TasksDictionary& c : table->data.tasksData) {
      lengths[c.name] = static_cast<int>(c.Levels.size());
      order.push_back(&c);
    }
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->orderNumber < b->orderNumber; });
    for (const TasksDictionary* c : order)
      if (seen.insert(c->gameType).second && !c->Levels.empty() && c != order.front()) others.push_back(c);
  }
  std::string pattern = (fs::temp_directory_path() / "stellapix-walk-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  const std::string work = made ? made : pattern;
  const std::string binary = options.gameBinary.empty() ? GameBinaryNextToTool() : options.gameBinary;
  // Frames are drawn only for screenshots: the checks read the laid-out scene, never its pixels.
  const std::vector<std::string> common = {"--no-draw", "--assets", options.dir, "--seed", std::to_string(kSeed),
                                           "--screen", options.screen};

  auto run = [&](const std::string& name, std::vector<std::string> extra, auto&& walk) {
    GameProcess game;
    std::vector<std::string> args = common;
    args.push_back("--data");
    args.push_back(work + "/data-" + name);
    args.insert(args.end(), extra.begin(), extra.end());
    std::string problem;
    if (!game.Start(binary, args, work + "/" + name + ".log")) problem = "the game cannot be started";
    else problem = walk(game);
    game.Finish();
    return problem;
  };
  std::string problem = run("tour", {}, [&](GameProcess& game) {
    Walk w(game, visit, "", language);
    w.resizes = options.resizes;
    w.screen = options.screen;
    w.Tour(lengths);
    return w.problem;
  });
  for (const TasksDictionary* c : others) {
    if (!problem.empty() || !options.everyKind) break;
    problem = run(c->name, {"--category", c->name}, [&](GameProcess& game) {
      Walk w(game, visit, c->name + ": ", language);
      w.Kind(c->gameType == GameType::ChoseAnAnswer, static_cast<int>(c->Levels.size()));
      return w.problem.empty() ? "" : c->name + ": " + w.problem;
    });
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return problem;
}

}  // namespace content
