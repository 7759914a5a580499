#include "playtest.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "content_pack.h"
#include "economy.h"
#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "engine/text/unicode.h"
#include "scene_data.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using engine::Json;

constexpr int kSeed = 7;  // the same seed gives the same tray in the probe run and the played run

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

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct RunResult {
  int exitCode = -1;
  std::vector<Json> dumps;  // every JSON line the driver printed
  std::string output;
};

class Driver {
 public:
  Driver(std::string binary, std::string assets, std::string work) : binary_(std::move(binary)), assets_(std::move(assets)), work_(std::move(work)) {}

  RunResult Run(const std::string& script, const std::string& dataDir, const std::string& category) {
    const std::string scriptFile = work_ + "/script.txt";
    engine::WriteFileAtomic(scriptFile, script);
    std::string cmd = ShellQuote(binary_) + " --headless --script " + ShellQuote(scriptFile) + " --assets " +
                      ShellQuote(assets_) + " --data " + ShellQuote(dataDir) + " --seed " + std::to_string(kSeed);
    if (!category.empty()) cmd += " --category " + ShellQuote(category);
    cmd += " 2>" + ShellQuote(work_ + "/stderr.txt");
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buffer[8192];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    size_t start = 0;
    while (start < r.output.size()) {
      size_t end = r.output.find('\n', start);
      if (end == std::string::npos) end = r.output.size();
      std::string line = r.output.substr(start, end - start);
      if (!line.empty() && line[0] == '{')
        if (auto j = engine::ParseJson(line)) r.dumps.push_back(std::move(*j));
      start = end + 1;
    }
    return r;
  }

  std::string Stderr() const { return engine::ReadFile(work_ + "/stderr.txt").value_or(""); }

 private:
  std::string binary_, assets_, work_;
};

std::string DefaultBinary() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "stellapix" : (self.parent_path() / "stellapix").string();
}

bool KindHasMode(GameType kind, const std::string& stderrText) {
  if (kind == GameType::Default) return true;
  for (const ModeOf& m : kModes) {
    if (m.kind != kind) continue;
    std::optional<SceneData> data;
    if (*m.templateName) data = SceneData::LoadTemplate(m.templateName, nullptr);
    else data = SceneData::LoadScene(kLevelScene, nullptr);
    if (!data || !data->FindComponentFields(m.component)) return false;
    // The files may name a component the game does not have yet; the scene loader says so.
    return stderrText.find(std::string("\"") + m.component + "\"") == std::string::npos;
  }
  return false;
}

// Taps that spell the answer from the tray, or "" with the reason in `why`.
std::string SpellingTaps(const Json& dump, std::string* why) {
  const Json& lm = dump.value("levelManager", Json());
  const Json& tiles = dump.value("tiles", Json());
  if (!lm.is_object() || !tiles.is_array() || tiles.empty()) {
    *why = "the level shows no letter tiles";
    return "";
  }
  std::map<std::string, int> names;
  for (const Json& t : tiles) ++names[t.value("path", "")];
  std::vector<bool> used(tiles.size(), false);
  std::string taps;
  for (char32_t ch : engine::DecodeUtf8(lm.value("rightAnswerNoSpaces", ""))) {
    bool found = false;
    for (size_t i = 0; i < tiles.size() && !found; ++i) {
      if (used[i] || !tiles[i].value("live", false)) continue;
      if (engine::ToLower(tiles[i].value("letter", "")) != engine::EncodeUtf8(ch)) continue;
      used[i] = found = true;
      std::string path = tiles[i].value("path", "");
      if (names[path] > 1) {
        // Tiles of one name are told apart by their place among the tray's children.
        int k = 0;
        for (size_t j = 0; j < i; ++j) k += tiles[j].value("path", "") == path;
        path += "[" + std::to_string(k) + "]";
      }
      taps += "tap " + path + "\nframes 2\n";
    }
    if (!found) {
      *why = "the tray has no tile left for \"" + engine::EncodeUtf8(ch) + "\"";
      return "";
    }
  }
  return taps;
}

}  // namespace

std::string PlaytestResult::Summary() const {
  int passed = 0, failed = 0, skipped = 0;
  for (const auto& l : levels) (l.status == "passed" ? passed : l.status == "failed" ? failed : skipped)++;
  std::string out = report.ToText();
  out += std::to_string(passed) + " level(s) passed, " + std::to_string(failed) + " failed, " + std::to_string(skipped) + " skipped\n";
  return out;
}

PlaytestResult Playtest(const PlaytestOptions& options) {
  PlaytestResult result;
  Report loadReport;
  ContentPack pack = LoadPack(options.dir, loadReport);
  for (const Finding& f : loadReport.findings())
    if (f.severity == Severity::Error) result.report.Add(f);
  if (pack.tables.empty()) return result;

  // Economy: the model of the campaign, written whether or not the game can be driven.
  std::error_code ec;
  fs::create_directories(options.outDir, ec);
  Economy economy = ComputeEconomy(pack);
  engine::WriteFileAtomic(options.outDir + "/economy.csv", EconomyCsv(economy));
  if (!WriteEconomyChart(economy, options.outDir + "/economy.png"))
    result.report.Error("economy", options.outDir + "/economy.png", "the chart cannot be written");
  for (const std::string& s : economy.stuck) result.report.Warning("economy", pack.tables.front().file, s);
  for (const EconomyRow& r : economy.rows) result.economy.push_back({static_cast<int>(result.economy.size()) + 1, r.perfect, r.oneLetter, r.solver});

  // The real game, level by level.
  std::string pattern = (fs::temp_directory_path() / "stellapix-playtest-XXXXXX").string();
  const std::string work = mkdtemp(pattern.data());
  Driver driver(options.gameBinary.empty() ? DefaultBinary() : options.gameBinary, options.dir, work);
  RunResult probe = driver.Run("frames 2\ndump\n", work + "/probe-data", "");
  const bool driverWorks = probe.exitCode == 0 && !probe.dumps.empty() && probe.dumps.back().contains("scene");
  const std::string probeLog = driver.Stderr();
  if (!driverWorks)
    result.report.Error("playtest", "", "the game cannot be driven headless (stellapix --headless --script); no level was played");

  const LanguageTable& table = pack.tables.front();
  for (const TasksDictionary& c : table.data.tasksData) {
    if (!options.categories.empty() &&
        std::find(options.categories.begin(), options.categories.end(), c.name) == options.categories.end())
      continue;
    const bool playable = driverWorks && KindHasMode(c.gameType, probeLog);
    const bool player = c.gameType != GameType::ChoseAnAnswer;  // the bet-and-tap player is not written yet
    const std::string dataDir = work + "/data-" + c.name;
    fs::create_directories(dataDir, ec);
    bool categoryBroken = false;
    for (int n = 1; n <= static_cast<int>(c.Levels.size()); ++n) {
      LevelOutcome outcome{c.name, n, "skipped", ""};
      if (!driverWorks) outcome.detail = "no automation driver";
      else if (!playable) outcome.detail = "the game has no mode for this kind yet";
      else if (!player) outcome.detail = "the play-tester has no multiple-choice player yet";
      else if (categoryBroken) outcome.detail = "an earlier level of the category could not be finished";
      else {
        // Probe on a copy of the progress, so the played run starts from the same state and tray.
        const std::string probeDir = work + "/probe-" + c.name;
        fs::remove_all(probeDir, ec);
        fs::copy(dataDir, probeDir, fs::copy_options::recursive, ec);
        RunResult look = driver.Run("wait 2\ndump\n", probeDir, c.name);
        std::string why;
        std::string taps = look.dumps.empty() ? "" : SpellingTaps(look.dumps.back(), &why);
        const int shown = look.dumps.empty() ? 0 : look.dumps.back().value("infoTosave", Json::object()).value("currentLevel", 0);
        if (look.dumps.empty()) why = "the level scene did not open (exit code " + std::to_string(look.exitCode) + ")";
        else if (shown != n) why = "the game opened level " + std::to_string(shown) + " instead";
        if (!why.empty() || taps.empty()) {
          outcome.status = "failed";
          outcome.detail = why;
        } else {
          RunResult play = driver.Run("wait 2\n" + taps + "wait 3\ndump\n", dataDir, c.name);
          const Json last = play.dumps.empty() ? Json::object() : play.dumps.back();
          const bool done = last.value("levelCompleted", false) ||
                            last.value("infoTosave", Json::object()).value("currentLevel", 0) == n + 1;
          outcome.status = done ? "passed" : "failed";
          if (!done) outcome.detail = play.exitCode != 0 ? "the script failed: " + play.output.substr(0, 200)
                                                         : "spelling the answer did not finish the level";
        }
        if (outcome.status == "failed") categoryBroken = true;
      }
      if (outcome.status == "failed")
        result.report.Error("playtest", table.file, "cannot be finished: " + outcome.detail, c.name, n);
      result.levels.push_back(std::move(outcome));
    }
    if (driverWorks && (!playable || !player))
      result.report.Warning("playtest", table.file, std::to_string(c.Levels.size()) + " level(s) skipped: " +
                            result.levels.back().detail, c.name);
  }
  fs::remove_all(work, ec);
  return result;
}

}  // namespace content
