#include "playtest.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <future>
#include <map>

#include "content_copy.h"
#include "content_pack.h"
#include "economy.h"
#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "engine/text/unicode.h"
#include "game_process.h"
#include "level_player.h"
#include "scene_data.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using engine::Json;

constexpr int kSeed = 7;  // the same trays on every run, so a failure can be replayed

// The component that plays each kind, and where the game's data must carry it.
struct ModeOf {
  GameType kind;
  const char* component;
  const char* templateName;  // "" = the level scene
};
const ModeOf kModes[] = {
    {GameType::Pixel, "PixelManager", ""},           {GameType::Erasure, "ErasureManager", ""},
    {GameType::Planks, "PlanksManager", ""},         {GameType::ImageText, "ImageTextManager", ""},
    {GameType::ChoseAnAnswer, "ChoseAnAnswerBox", "ChoseAnAnswerBox"},
    {GameType::FourImages, "FourImagesManager", "FourPictures"},
};

bool KindHasMode(GameType kind, const std::string& gameLog) {
  if (kind == GameType::Default) return true;
  for (const ModeOf& m : kModes) {
    if (m.kind != kind) continue;
    std::optional<SceneData> data;
    if (*m.templateName) data = SceneData::LoadTemplate(m.templateName, nullptr);
    else data = SceneData::LoadScene(kLevelScene, nullptr);
    if (!data || !data->FindComponentFields(m.component)) return false;
    // The files may name a component the game does not have yet; the scene loader says so.
    return gameLog.find(std::string("\"") + m.component + "\"") == std::string::npos;
  }
  return false;
}

struct PlayerRun {
  std::vector<LevelPlayer::Level> levels;
  std::string startProblem;  // the game could not be started or driven at all
  int firstCoins = -1;       // the balance the game showed first
  std::string log;           // what the game logged
};

PlayerRun PlayCategory(const std::string& binary, const std::string& assets, const std::string& dataDir,
                       const std::string& logFile, const std::string& category, int count, Player player,
                       double patience) {
  PlayerRun run;
  GameProcess game;
  if (!game.Start(binary, {"--assets", assets, "--data", dataDir, "--seed", std::to_string(kSeed), "--category", category}, logFile)) {
    run.startProblem = "the game cannot be started";
    return run;
  }
  LevelPlayer play(game, player, patience);
  if (!play.Begin()) {
    run.startProblem = "the game ended at once: " + game.LastLogLine();
    return run;
  }
  for (int n = 1; n <= count; ++n) {
    run.levels.push_back(play.Play(n, count));
    if (n == 1) run.firstCoins = run.levels.back().coinsBefore;
    if (!run.levels.back().finished) break;
  }
  game.Finish();
  run.log = engine::ReadFile(logFile).value_or("");
  return run;
}

// Gives a player the balance the campaign has brought it to, where levels the game cannot play yet
// have paid by the prices: "saves.json" is the record's JSON written as hexadecimal digits. A player
// that has no save yet gets the game's own first one.
bool SetSavedCoins(const std::string& binary, const std::string& assets, const std::string& dataDir,
                   const std::string& category, int coins, std::string* why) {
  const std::string file = dataDir + "/saves.json";
  if (!fs::exists(file)) {
    // The game saves when it closes from a level (the level controller raises the save), so open one.
    GameProcess game;
    if (game.Start(binary, {"--assets", assets, "--data", dataDir, "--seed", std::to_string(kSeed), "--category", category},
                   dataDir + "/first.log"))
      game.Send("wait 1");
    game.Finish();
  }
  const std::string hex = engine::ReadFile(file).value_or("");
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  auto record = engine::ParseJson(bytes);
  if (hex.empty() || hex.size() % 2 != 0 || bytes.size() * 2 != hex.size() || !record || !record->contains("coinsCount")) {
    *why = "the game's save in " + file + " cannot be read";
    return false;
  }
  (*record)["coinsCount"] = coins;
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : engine::DumpJson(*record)) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  if (!engine::WriteFileAtomic(file, out)) {
    *why = file + " cannot be written";
    return false;
  }
  return true;
}

// The scene files can name a mode's component before the game has it; the game says so when it loads
// them, and a level it then played as a plain one has not been tested as what it is.
bool ModeMissingInLog(GameType kind, const std::string& log) {
  for (const ModeOf& m : kModes)
    if (m.kind == kind && log.find(std::string("unknown component \"") + m.component + "\"") != std::string::npos) return true;
  return false;
}

void Mark(LevelOutcome& o, const char* status, std::string detail) {
  o.status = status;
  o.detail = std::move(detail);
}

// Plays the campaign of one language table; its economy goes to `economyName`.csv and .png in the
// report folder. `alone`: the game is started on a copy of the content that ships only this language,
// so it plays in it without asking.
void PlayTable(const ContentPack& pack, const LanguageTable& table, const PlaytestOptions& given, bool alone,
               const std::string& economyName, PlaytestResult& result) {
  std::string pattern = (fs::temp_directory_path() / "stellapix-playtest-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  const std::string work = made ? made : pattern;
  PlaytestOptions options = given;
  options.language = table.name;
  if (alone) {
    std::string why;
    options.dir = CopyContent(given.dir, work + "/content", [&](Json& scene) {
      SetEverywhere(scene, "Languages", Json::array({options.language}));
    }, &why);
    if (options.dir.empty()) {
      result.report.Error("playtest", "", why);
      return;
    }
  }
  const std::string binary = options.gameBinary.empty() ? GameBinaryNextToTool() : options.gameBinary;
  std::error_code ec;

  // One look at the start scene: can the game be driven, and which components its scenes lack.
  bool driverWorks = false;
  std::string gameLog;
  {
    GameProcess probe;
    if (probe.Start(binary, {"--assets", options.dir, "--data", work + "/probe", "--seed", std::to_string(kSeed)}, work + "/probe.log"))
      driverWorks = probe.Send("frames 2").has_value();
    probe.Finish();
    gameLog = engine::ReadFile(work + "/probe.log").value_or("");
  }
  if (!driverWorks)
    result.report.Error("playtest", "", "the game cannot be driven headless (stellapix --headless --script -); no level was played");

  // The campaign in the browser's order; each player keeps one data folder throughout, so coins carry
  // from category to category as they do for a real player.
  std::vector<const TasksDictionary*> order;
  for (const TasksDictionary& c : table.data.tasksData) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->orderNumber < b->orderNumber; });

  GameCoins gameCoins;
  std::optional<int> gameStart;
  std::map<std::string, std::vector<LevelOutcome>> byCategory;
  for (const TasksDictionary* c : order) {
    const int count = static_cast<int>(c->Levels.size());
    if (!options.categories.empty() &&
        std::find(options.categories.begin(), options.categories.end(), c->name) == options.categories.end())
      continue;
    std::vector<LevelOutcome>& outcomes = byCategory[c->name];
    for (int n = 1; n <= count; ++n) outcomes.push_back({c->name, n, "skipped", "", table.name});
    std::string skip;
    if (!driverWorks) skip = "no automation driver";
    else if (!KindHasMode(c->gameType, gameLog)) skip = "the game has no mode for this kind yet";
    if (!skip.empty()) {
      for (LevelOutcome& o : outcomes) o.detail = skip;
      if (count > 0 && driverWorks)
        result.report.Warning("playtest", table.file, std::to_string(count) + " level(s) skipped: " + skip, c->name);
      continue;
    }
    if (count == 0) continue;

    // Each player enters the category with the campaign's balance so far, so what it can afford here
    // is what it could afford in the whole campaign.
    const Economy sofar = ComputeEconomy(pack, &gameCoins, gameStart);
    std::array<int, 3> balance = {sofar.start, sofar.start, sofar.start};
    bool firstOfCampaign = true;
    for (const EconomyRow& row : sofar.rows) {
      if (row.category == c->name) break;
      balance = {row.perfect, row.oneLetter, row.solver};
      firstOfCampaign = false;
    }
    // On multiple choice only the perfect player plays in the game; the hint buyers' answer-removing
    // hints are counted from the prices.
    const int players = c->gameType == GameType::ChoseAnAnswer ? 1 : 3;
    std::array<std::string, 3> setupProblem;
    for (int p = 0; p < players; ++p) {
      const std::string dataDir = work + "/data-" + kPlayerNames[p];
      fs::create_directories(dataDir, ec);
      if (fs::exists(dataDir + "/saves.json") || balance[static_cast<size_t>(p)] != pack.settings.startCoins)
        SetSavedCoins(binary, options.dir, dataDir, c->name, balance[static_cast<size_t>(p)], &setupProblem[static_cast<size_t>(p)]);
    }

    // The three players play the category side by side, each in its own game.
    std::array<std::future<PlayerRun>, 3> futures;
    for (int p = 0; p < players; ++p) {
      const std::string dataDir = work + "/data-" + kPlayerNames[p];
      const std::string logFile = work + "/" + c->name + "-" + kPlayerNames[p] + ".log";
      futures[static_cast<size_t>(p)] = std::async(std::launch::async, PlayCategory, binary, options.dir, dataDir, logFile,
                                                   c->name, count, static_cast<Player>(p), options.patience);
    }
    std::array<PlayerRun, 3> runs;
    for (int p = 0; p < players; ++p) {
      runs[static_cast<size_t>(p)] = futures[static_cast<size_t>(p)].get();
      if (!setupProblem[static_cast<size_t>(p)].empty()) runs[static_cast<size_t>(p)].startProblem = setupProblem[static_cast<size_t>(p)];
    }
    // Only the campaign's first category shows the game's own starting balance.
    if (firstOfCampaign && !gameStart && runs[kPerfect].firstCoins >= 0) gameStart = runs[kPerfect].firstCoins;
    if (ModeMissingInLog(c->gameType, runs[kPerfect].log)) {
      for (LevelOutcome& o : outcomes) o.detail = "the game has no mode for this kind yet";
      result.report.Warning("playtest", table.file, std::to_string(count) + " level(s) skipped: " + outcomes[0].detail, c->name);
      continue;
    }

    for (int p = 0; p < players; ++p) {
      const PlayerRun& run = runs[static_cast<size_t>(p)];
      if (!run.levels.empty() && run.levels[0].coinsBefore != balance[static_cast<size_t>(p)] && run.startProblem.empty())
        result.report.Warning("economy", table.file, std::string("the ") + kPlayerNames[p] + " player entered with " +
                              std::to_string(run.levels[0].coinsBefore) + " coins instead of the campaign's " +
                              std::to_string(balance[static_cast<size_t>(p)]), c->name);
    }
    for (int n = 1; n <= count; ++n) {
      LevelOutcome& o = outcomes[static_cast<size_t>(n - 1)];
      std::array<std::optional<int>, 3> coins;
      for (int p = 0; p < players && o.status != "failed"; ++p) {
        const PlayerRun& run = runs[static_cast<size_t>(p)];
        const std::string who = p == kPerfect ? "" : std::string(" by the ") + kPlayerNames[p] + " player";
        if (!run.startProblem.empty()) {
          Mark(o, n == 1 ? "failed" : "skipped", n == 1 ? run.startProblem + who : "the category could not be started" + who);
        } else if (static_cast<size_t>(n) > run.levels.size()) {
          Mark(o, "skipped", "an earlier level of the category could not be finished" + who);
        } else if (const LevelPlayer::Level& l = run.levels[static_cast<size_t>(n - 1)]; !l.finished) {
          Mark(o, "failed", l.why + who);
        } else {
          coins[static_cast<size_t>(p)] = l.coinsAfter - l.coinsBefore;
          if (p == kPerfect) Mark(o, "passed", "");
        }
      }
      if (o.status == "failed") result.report.Error("playtest", table.file, "cannot be finished: " + o.detail, c->name, n);
      if (o.status == "passed") gameCoins[{c->name, n}] = coins;

      // The model fills in the levels the game cannot play; say where it disagrees with the game.
      if (c->gameType != GameType::ChoseAnAnswer && static_cast<size_t>(n) <= runs[kPerfect].levels.size()) {
        const LevelPlayer::Level& l = runs[kPerfect].levels[static_cast<size_t>(n - 1)];
        const TaskExample& level = c->Levels[static_cast<size_t>(n - 1)];
        const std::u32string letters = engine::DecodeUtf8(level.rightAnswer);
        const int count32 = static_cast<int>(std::count_if(letters.begin(), letters.end(), [](char32_t ch) { return ch != U' '; }));
        const int price = LetterHintPrice(pack.settings.solveTaskCost, count32);
        if (l.letterPrice >= 0 && l.letterPrice != price)
          result.report.Warning("economy", table.file, "the game asks " + std::to_string(l.letterPrice) +
                                " coins for a letter, the price model " + std::to_string(price), c->name, n);
      }
    }
  }
  for (const TasksDictionary* c : order)
    for (LevelOutcome& o : byCategory[c->name]) result.levels.push_back(std::move(o));

  // Economy: the game's figures where it played, the prices elsewhere; the campaign's balances, shown
  // for the categories asked for.
  fs::create_directories(options.outDir, ec);
  const Economy economy = OnlyCategories(ComputeEconomy(pack, &gameCoins, gameStart, &table), options.categories);
  if (gameStart && *gameStart != pack.settings.startCoins)
    result.report.Warning("economy", kStartScene, "the game starts with " + std::to_string(*gameStart) +
                          " coins, DataManager.startCoins says " + std::to_string(pack.settings.startCoins));
  const std::string csv = options.outDir + "/" + economyName + ".csv", chart = options.outDir + "/" + economyName + ".png";
  if (!engine::WriteFileAtomic(csv, EconomyCsv(economy))) result.report.Error("economy", csv, "the table cannot be written");
  if (!WriteEconomyChart(economy, chart)) result.report.Error("economy", chart, "the chart cannot be written");
  for (const std::string& s : economy.stuck) result.report.Warning("economy", table.file, s);
  if (result.economy.empty())
    for (const EconomyRow& r : economy.rows)
      result.economy.push_back({static_cast<int>(result.economy.size()) + 1, r.perfect, r.oneLetter, r.solver});

  fs::remove_all(work, ec);
}

}  // namespace

PlaytestResult Playtest(const PlaytestOptions& given) {
  PlaytestResult result;
  Report loadReport;
  ContentPack pack = LoadPack(given.dir, loadReport);
  for (const Finding& f : loadReport.findings())
    if (f.severity == Severity::Error) result.report.Add(f);
  if (pack.tables.empty()) return result;
  std::vector<const LanguageTable*> tables;
  for (const LanguageTable& t : pack.tables)
    if (given.language.empty() || t.name == given.language) tables.push_back(&t);
  if (tables.empty()) {
    result.report.Error("playtest", "", "no language table \"" + given.language + "\" in the content");
    return result;
  }
  // Every language in turn, each alone in its own copy when the pack has more than one; the first
  // one's economy is "economy", the others' "economy-<language>".
  for (const LanguageTable* t : tables) {
    const bool first = t == tables.front();
    PlayTable(pack, *t, given, pack.tables.size() > 1 || !given.language.empty(), first ? "economy" : "economy-" + t->name, result);
  }
  return result;
}

std::string PlaytestResult::Summary() const {
  // Per language in play order, then the whole run.
  std::vector<std::pair<std::string, std::array<int, 3>>> counts;
  std::array<int, 3> all{};
  for (const auto& l : levels) {
    if (counts.empty() || counts.back().first != l.language) counts.push_back({l.language, {}});
    const size_t k = l.status == "passed" ? 0 : l.status == "failed" ? 1 : 2;
    ++counts.back().second[k];
    ++all[k];
  }
  auto line = [](const std::array<int, 3>& c) {
    return std::to_string(c[0]) + " level(s) passed, " + std::to_string(c[1]) + " failed, " + std::to_string(c[2]) + " skipped\n";
  };
  std::string out = report.ToText();
  if (counts.size() > 1)
    for (const auto& [language, c] : counts) out += language + ": " + line(c);
  out += line(all);
  return out;
}

}  // namespace content
