#include "monkey.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "data/save_file_format.h"
#include "engine/io/file_util.h"
#include "game_process.h"
#include "validator.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using engine::Json;

constexpr int kScreenWidth = 1080, kScreenHeight = 1920;  // the headless game's default frame
constexpr int kEventTimeoutSeconds = 120;                 // a game silent this long is stuck

struct Tappable {
  std::string path;
  double x = 0, y = 0;
};

std::vector<Tappable> TappablesOf(const std::vector<Json>& printed) {
  std::vector<Tappable> out;
  for (const Json& line : printed) {
    if (!line.contains("tappable") || !line["tappable"].is_array()) continue;
    for (const Json& t : line["tappable"])
      if (t.is_object() && t.value("path", "") != "") out.push_back({t["path"], t.value("x", 0.0), t.value("y", 0.0)});
  }
  return out;
}

// One event: what a restless player does next, then a few frames for the game to answer.
class EventMaker {
 public:
  explicit EventMaker(uint32_t seed) : rng_(seed) {}

  std::string Next(const std::vector<Tappable>& tappable) {
    std::string event;
    const double r = Uniform();
    if (r < 0.65 && !tappable.empty()) {
      event = "tap " + Pick(tappable).path;
    } else if (r < 0.75 || (r < 0.65 && tappable.empty())) {
      event = "tap-at " + std::to_string(Int(0, kScreenWidth - 1)) + " " + std::to_string(Int(0, kScreenHeight - 1));
    } else if (r < 0.84 && !tappable.empty()) {
      event = "drag " + Pick(tappable).path + " " + std::to_string(Int(-400, 400)) + " " + std::to_string(Int(-400, 400));
    } else if (r < 0.93) {
      static const char* kKeys[] = {"escape", "escape", "escape", "return", "space", "backspace", "a", "e", "s", "7"};
      event = std::string("key ") + kKeys[Int(0, std::size(kKeys) - 1)];
    } else {
      // The phone's own interruptions come in pairs: the game goes away and comes back.
      static const char* kApp[] = {"app pause\nframes 3\napp resume", "app focus-lost\nframes 3\napp focus-gained",
                                   "app pause\napp focus-lost\nframes 5\napp focus-gained\napp resume"};
      event = kApp[Int(0, std::size(kApp) - 1)];
    }
    event += Uniform() < 0.1 ? "\nwait 1.5" : "\nframes " + std::to_string(Int(1, 20));
    return event;
  }

 private:
  double Uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  const Tappable& Pick(const std::vector<Tappable>& list) { return list[static_cast<size_t>(Int(0, static_cast<int>(list.size()) - 1))]; }
  std::mt19937 rng_;
};

// The game's own resident memory (heap, stacks, buffers): what a leak grows. The pages of shared
// libraries that a new screen first touches are resident too, but they are the system's to drop.
double ResidentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("RssAnon:", 0) == 0) return std::stod(line.substr(8)) / 1024.0;
  return 0;
}

bool IsSanitizerLine(const std::string& line) {
  return line.find("ERROR: AddressSanitizer") != std::string::npos ||
         line.find("ERROR: LeakSanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos ||
         line.find("UndefinedBehaviorSanitizer") != std::string::npos;
}

// The game's log as it grows: the lines added since the last call.
class LogTail {
 public:
  explicit LogTail(std::string path) : path_(std::move(path)) {}
  std::vector<std::string> NewLines() {
    std::vector<std::string> lines;
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset_));
    std::string line;
    while (std::getline(in, line)) {
      if (in.eof()) break;  // a line still being written waits for the next call
      offset_ += line.size() + 1;
      lines.push_back(line);
    }
    return lines;
  }

 private:
  std::string path_;
  size_t offset_ = 0;
};

// Names in the content's own findings (files, with and without their folder and extension): an
// error line naming one of them is the content's doing, not the game's.
std::vector<std::string> ExplainingNames(const std::string& dir) {
  std::vector<std::string> names;
  const Report report = Validate(dir);
  for (const Finding& f : report.findings()) {
    if (f.file.empty()) continue;
    fs::path file(f.file);
    names.push_back(f.file);
    fs::path stem = file.parent_path() / file.stem();
    names.push_back(stem.string());
    const std::string s = stem.string();
    if (size_t slash = s.find('/'); slash != std::string::npos) names.push_back(s.substr(slash + 1));
  }
  return names;
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Follows the coin events the game records and says when the balance moved any other way.
class CoinCheck {
 public:
  std::optional<std::string> Check(const Json& dump) {
    if (!dump.contains("coins") || !dump["coins"].is_number_integer()) return std::nullopt;
    const int coins = dump["coins"];
    if (coins < 0) return "the balance is " + std::to_string(coins);
    if (dump.contains("coinLedger") && dump["coinLedger"].is_object()) {
      const Json& ledger = dump["coinLedger"];
      for (const Json& e : ledger.value("events", Json::array())) {
        const int64_t seq = e.value("seq", int64_t{-1});
        if (seq < next_) continue;
        if (seq > next_) expected_.reset();  // more changes in one step than the dump keeps: start over
        if (e.value("kind", "") == "set") expected_ = e.value("balance", 0);
        else if (expected_) *expected_ += e.value("change", 0);
        next_ = seq + 1;
      }
      recorded_ = ledger.value("next", int64_t{0});
      if (expected_ && *expected_ != coins)
        return "the balance is " + std::to_string(coins) + " but the game's coin events add up to " +
               std::to_string(*expected_);
    }
    return std::nullopt;
  }
  int64_t recorded() const { return recorded_; }

 private:
  int64_t next_ = 0, recorded_ = 0;
  std::optional<int> expected_;
};

}  // namespace

// What the quit question logs when the player quits; the monkey's run ends there, passed.
constexpr const char* kQuitLine = "Quit: the player left from the main menu";
constexpr const char* kPlayerQuit = "\x01player quit";
// The quit question's Quit button: a memory soak stays in one game, so with --stay it is never pressed.
constexpr std::string_view kQuitButton = "QuitPopup/Panel/quit";
constexpr int kRssSampleEvents = 500;
constexpr int kWarmUpEvents = 5000;

MonkeyResult RunMonkey(const MonkeyOptions& options) {
  MonkeyResult result;
  const bool temporary = options.outDir.empty();
  const fs::path out = temporary ? fs::temp_directory_path() / ("stellapix-monkey-" + std::to_string(::getpid()) + "-" +
                                                                 std::to_string(options.seed))
                                 : fs::path(options.outDir);
  const fs::path data = out / "data";
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::create_directories(data, ec);
  const std::string logFile = (out / "game.log").string();
  const std::string binary = options.gameBinary.empty() ? GameBinaryNextToTool() : options.gameBinary;
  const std::string seed = std::to_string(options.seed);
  const std::vector<std::string> args = {"--assets", options.dir, "--data", data.string(), "--seed", seed};
  const std::vector<std::string> explaining = ExplainingNames(options.dir);

  std::string script = "# stellapix-content monkey --seed " + seed + " --events " + std::to_string(options.events) + "\n";
  auto fail = [&](int event, std::string why) {
    result.ok = false;
    result.failedEvent = event;
    result.failure = std::move(why);
    result.replayScript = (out / ("replay-seed-" + seed + ".txt")).string();
    std::ofstream(result.replayScript) << script << "dump\n";
    result.replayCommand = Quote(binary) + " --headless --script " + Quote(result.replayScript) + " --assets " +
                           Quote(options.dir) + " --data \"$(mktemp -d)\" --seed " + seed;
  };

  GameProcess game;
  if (!game.Start(binary, args, logFile)) {
    fail(0, "the game " + binary + " cannot be started");
    return result;
  }
  LogTail log(logFile);
  CoinCheck coins;
  EventMaker maker(options.seed);
  bool inLevel = false, leftFirstLevel = false;
  // Caches that any session fills once and that stay within their bounds (glyphs at the many sizes of
  // texts that fit their boxes, sounds, the popups' pictures) take a few thousand random events to
  // fill. The baseline comes after that warm-up, so the check measures growth that goes on, not the fill.
  const int warmUp = std::max(1, std::min(kWarmUpEvents, options.events / 4));
  const int fallbackBaseline = std::max(warmUp, options.events / 5);
  auto state = game.Send("tappable", kEventTimeoutSeconds);

  // What this event did to the game; "" when all is well, kPlayerQuit when the player quit the game.
  bool sawQuit = false;
  auto inspect = [&](const std::optional<Json>& dump) -> std::string {
    for (const std::string& line : log.NewLines()) {
      sawQuit = sawQuit || line.find(kQuitLine) != std::string::npos;
      if (IsSanitizerLine(line)) return "sanitizer: " + line;
      if (line.rfind("[error]", 0) != 0) continue;
      bool explained = false;
      for (const std::string& name : explaining) explained = explained || line.find(name) != std::string::npos;
      if (!explained) return "unexplained error line: " + line;
      ++result.explainedErrors;
    }
    if (!dump) {
      const int code = game.Finish();
      for (const std::string& line : log.NewLines()) {
        sawQuit = sawQuit || line.find(kQuitLine) != std::string::npos;
        if (IsSanitizerLine(line)) return "sanitizer: " + line;
      }
      // A random player may answer the main menu's quit question with Quit: the run ends there.
      if (code == 0 && sawQuit) return kPlayerQuit;
      return "the game stopped answering (exit code " + std::to_string(code) + "): " + game.LastLogLine();
    }
    if (auto problem = coins.Check(*dump)) return *problem;
    if (auto save = engine::ReadFile((data / "saves.json").string())) {
      std::string why;
      if (!save_file::Decode(*save, &why)) return "the save file does not decode: " + why;
    }
    return {};
  };

  if (std::string problem = inspect(state); !problem.empty()) {
    fail(0, problem);
    return result;
  }
  result.minCoins = result.maxCoins = state->value("coins", 0);
  for (int event = 1; event <= options.events; ++event) {
    const std::vector<Tappable> tappable = TappablesOf(game.printed());
    // A random tap anywhere could still land on Quit, so the question is answered at once: back.
    const bool asked = std::any_of(tappable.begin(), tappable.end(),
                                   [](const Tappable& t) { return t.path.ends_with(kQuitButton); });
    const std::string commands = options.stay && asked ? "key escape\nframes 3" : maker.Next(tappable);
    script += "# event " + std::to_string(event) + "\n" + commands + "\n";
    state = game.Send(commands + "\ntappable", kEventTimeoutSeconds);
    result.eventsRun = event;
    if (std::string problem = inspect(state); !problem.empty()) {
      if (problem == kPlayerQuit) {
        result.quitEvent = event;
        break;
      }
      fail(event, problem);
      break;
    }
    const int balance = state->value("coins", 0);
    result.minCoins = std::min(result.minCoins, balance);
    result.maxCoins = std::max(result.maxCoins, balance);
    const bool level = state->value("scene", 0) == 1;
    if (level && !inLevel) ++result.levelScenes;
    if (!level && inLevel) leftFirstLevel = true;
    inLevel = level;
    if (event % kRssSampleEvents == 0) result.rssSamples.emplace_back(event, ResidentMb(game.pid()));
    if (result.baselineEvent == 0 && event >= warmUp && (leftFirstLevel || event == fallbackBaseline)) {
      result.baselineEvent = event;
      result.rssBaselineMb = ResidentMb(game.pid());
    }
  }
  result.coinEvents = coins.recorded();
  if (result.ok && result.quitEvent == 0) {
    result.rssEndMb = ResidentMb(game.pid());
    const double growth = result.rssEndMb - result.rssBaselineMb;
    if (options.maxGrowthMb >= 0 && result.baselineEvent > 0 && growth > options.maxGrowthMb) {
      std::ostringstream why;
      why.precision(1);
      why << std::fixed << "resident memory grew by " << growth << " MB (" << result.rssBaselineMb << " MB after event "
          << result.baselineEvent << ", " << result.rssEndMb << " MB at the end)";
      fail(result.eventsRun, why.str());
    }
    const int code = game.Finish();
    std::string problem;
    for (const std::string& line : log.NewLines())
      if (problem.empty() && IsSanitizerLine(line)) problem = "sanitizer at exit: " + line;
    if (problem.empty() && code != 0) problem = "the game exited with code " + std::to_string(code) + ": " + game.LastLogLine();
    if (!problem.empty() && result.ok) fail(result.eventsRun, problem);
  }
  if (result.ok && temporary) fs::remove_all(out, ec);
  return result;
}

int MonkeyCommand(const std::vector<std::string>& args, const std::string& defaultDir) {
  MonkeyOptions options;
  bool json = false;
  auto number = [](const std::string& text, double* value) {
    std::istringstream in(text);
    return static_cast<bool>(in >> *value) && in.eof() && std::isfinite(*value);
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    double value = 0;
    if (a == "--json") json = true;
    else if (a == "--seed" && hasValue && number(args[i + 1], &value) && value >= 0 && value <= 4294967295.0 &&
             value == std::floor(value))
      options.seed = static_cast<uint32_t>(value), ++i;
    else if (a == "--events" && hasValue && number(args[i + 1], &value) && value >= 1 && value <= 1e8 &&
             value == std::floor(value))
      options.events = static_cast<int>(value), ++i;
    else if (a == "--max-growth-mb" && hasValue && number(args[i + 1], &value)) options.maxGrowthMb = value, ++i;
    else if (a == "--out" && hasValue) options.outDir = args[++i];
    else if (a == "--stay") options.stay = true;
    else if (a.empty() || a[0] == '-' || !options.dir.empty()) return 2;
    else options.dir = a;
  }
  if (options.dir.empty()) options.dir = defaultDir;
  MonkeyResult result = RunMonkey(options);
  std::fputs((json ? result.ToJson() : result.ToText()).c_str(), stdout);
  return result.ok ? 0 : 1;
}

std::string MonkeyResult::ToText() const {
  std::ostringstream text;
  text.precision(1);
  text << std::fixed;
  if (ok && quitEvent > 0) {
    text << "monkey: " << eventsRun << " events passed, the last one quitting from the main menu; coins " << minCoins
         << ".." << maxCoins << ", " << coinEvents << " coin events, " << levelScenes << " level scenes\n";
  } else if (ok) {
    text << "monkey: " << eventsRun << " events passed; coins " << minCoins << ".." << maxCoins << ", " << coinEvents
         << " coin events, " << levelScenes << " level scenes; memory " << rssBaselineMb << " MB after event "
         << baselineEvent << ", " << rssEndMb << " MB at the end\n";
  } else {
    text << "monkey: FAILED at event " << failedEvent << ": " << failure << "\n";
    if (!replayScript.empty()) text << "replay: " << replayCommand << "\n";
  }
  return text.str();
}

std::string MonkeyResult::ToJson() const {
  Json j = {{"ok", ok},
            {"events", eventsRun},
            {"failedEvent", failedEvent},
            {"failure", failure},
            {"replayScript", replayScript},
            {"replayCommand", replayCommand},
            {"rssBaselineMb", std::round(rssBaselineMb * 10) / 10},
            {"baselineEvent", baselineEvent},
            {"rssEndMb", std::round(rssEndMb * 10) / 10},
            {"minCoins", minCoins},
            {"maxCoins", maxCoins},
            {"coinEvents", coinEvents},
            {"levelScenes", levelScenes},
            {"explainedErrors", explainedErrors}};
  Json samples = Json::array();
  for (const auto& [event, mb] : rssSamples) samples.push_back({event, std::round(mb * 10) / 10});
  j["rssSamples"] = std::move(samples);
  return j.dump() + "\n";
}

}  // namespace content
