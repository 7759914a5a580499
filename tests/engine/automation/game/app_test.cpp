// The real game under the scenario runner, and the stellapix executable's flags and exit codes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenario_runner.h"
#include "engine/core/log.h"
#include "game_process.h"
#include "support/expected_errors.h"

namespace fs = std::filesystem;

namespace {

// Makes an empty folder of its own for each call. The process id separates parallel runs and the
// counter separates calls within one. A folder left under the same name is cleared first, and
// removing the new one is up to the caller.
fs::path TempFolder(const std::string& what) {
  static int counter = 0;
  fs::path folder = fs::temp_directory_path() /
                    ("stellapix-app-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
  // next reader finds the whole file.
  std::ofstream(file, std::ios::binary) << text;
}

// The language chooser of a first run stands over the menu; pick English when it is there.
void ChooseEnglishIfAsked(engine::Driver& driver) {
  // Safe to call when there is no chooser, because Find then does not report an active object. A
  // failed ASSERT leaves only this helper, not the test that called it.
  if (driver.Find("Field/english")["active"] == true) {
    ASSERT_TRUE(driver.Tap("Field/english"));
    driver.Frames(10);
  }
}

TEST(ScenarioRunnerTest, PlaysFromTheMenuIntoALevelAndSavesOnQuit) {
  ScenarioRunner game;
  auto dump = game.Dump();
  EXPECT_EQ(dump["scene"], 0);
  EXPECT_EQ(dump["sceneName"], "start");
  ChooseEnglishIfAsked(game.driver());
  EXPECT_EQ(game.Dump()["popups"], nlohmann::ordered_json::array());

  auto result = game.Run(
      "tap play\n"
      "frames 10\n"
      "tap Content/DirectoryButton[0]\n"
      "wait 2\n"
      "expect scene 1\n"
      "expect sceneName level\n"
      "expect currentDir Animals\n"
      "app quit\n");
  ASSERT_TRUE(result) << result.error;
  // Checked while the runner is still alive, so the save must come from the quit event and not
  // from its destructor.
  EXPECT_TRUE(fs::exists(fs::path(game.dataFolder()) / "saves.json"));
}

TEST(ScenarioRunnerTest, CategoryOptionOpensItsLevelAndAnUnknownOneStaysInTheMenu) {
  {
    // The block ends the first runner before the second is made, since both work on the same
    // process-wide engine.
    ScenarioRunner::Options options;
    options.category = "FruitVeg";
    ScenarioRunner game(options);
    auto dump = game.Dump();
    EXPECT_EQ(dump["sceneName"], "level");
    EXPECT_EQ(dump["currentDir"], "FruitVeg");
  }
  // The unknown category is reported while the runner starts, so both the expectation and the
  // capture must exist before it.
  test_support::ExpectedErrors expected{"no category named"};
  engine::LogCapture log;
  ScenarioRunner::Options options;
  options.category = "Dinosaurs";
  ScenarioRunner game(options);
  EXPECT_EQ(game.Dump()["sceneName"], "start");
  EXPECT_TRUE(log.Contains("no category named \"Dinosaurs\"", engine::LogLevel::Error));
}

TEST(ScenarioRunnerTest, SolvesALevelByTappingTilesByIndex) {
  ScenarioRunner::Options options;
  options.category = "Animals";
  ScenarioRunner game(options);
  // Gives the level time to get going; the check below makes sure that it is no longer paused.
  game.driver().Wait(1.5);
  auto dump = game.Dump();
  ASSERT_EQ(dump["isPaused"], false);
  const std::string answer = dump["levelManager"]["rightAnswerNoSpaces"];
  ASSERT_FALSE(answer.empty());
  // The dump is read again for each letter, because every tap can change which tiles are live. An
  // answer with the same letter twice thus moves on to another tile once the first is used up.
  for (char letter : answer) {
    const auto tiles = game.Dump()["tiles"];
    int index = -1;
    // Stops at the first live tile that shows the letter. The answer's letter is turned to upper
    // case for the comparison.
    for (size_t i = 0; i < tiles.size() && index < 0; ++i)
      if (tiles[i]["live"] == true && tiles[i]["letter"] == std::string(1, static_cast<char>(std::toupper(letter))))
        index = static_cast<int>(i);
    ASSERT_GE(index, 0) << "no live tile " << letter;
    // The position in the dump's list serves as the index in the path, so the two orders have to
    // agree.
    auto tap = game.driver().Tap("letters/Letter[" + std::to_string(index) + "]");
    ASSERT_TRUE(tap) << tap.error;
    game.driver().Frames(5);
  }
  game.driver().Wait(3);
  dump = game.Dump();
  EXPECT_EQ(dump["levelCompleted"], true);
  // Searches the list as text, so other popups may be open next to the win popup.
  EXPECT_NE(dump["popups"].dump().find("WinPopup"), std::string::npos) << dump["popups"].dump();
}

TEST(ScenarioRunnerTest, MissingScenesGiveOneLineAndAnEmptyScreen) {
  // The folder holds a build list but none of the scene files it names.
  fs::path assets = TempFolder("assets");
  Write(assets / "scenes" / "build_list.json",
        R"({"scenes": [{"name": "start", "file": "scenes/nowhere.json"}, {"name": "level", "file": "scenes/level.json"}]})");
  test_support::ExpectedErrors expected{"Build list", "Could not read scene"};
  engine::LogCapture log;
  ScenarioRunner::Options options;
  options.assets = assets.string();
  {
    // Kept in a block so that this game is gone before the list is rewritten and a second one
    // starts.
    ScenarioRunner game(options);
    EXPECT_EQ(game.Dump()["sceneName"], "start");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("scenes/nowhere.json", engine::LogLevel::Error));
    ASSERT_TRUE(game.Run("frames 5\ntree\n"));
    // The scene has no objects, so tree prints nothing at all.
    EXPECT_EQ(game.output(), "");
  }

  // A list that is not a list falls back to the usual two scenes.
  Write(assets / "scenes" / "build_list.json", R"({"scenes": "start"})");
  // Drops what the first start logged, so the checks below can match only messages of the second.
  log.Clear();
  ScenarioRunner game(options);
  EXPECT_TRUE(log.Contains("is not {\"scenes\"", engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains("scenes/start.json", engine::LogLevel::Error));  // not in this folder either
}

TEST(FindAssetsFolderTest, LooksBesideAndAboveTheExecutable) {
  fs::path root = TempFolder("find");
  // The build list inside is what marks a folder as the assets. The executables in this test are
  // empty files, as only their location counts.
  Write(root / "assets" / "scenes" / "build_list.json", "{}");
  Write(root / "build" / "x" / "bin" / "stellapix", "");
  // The search climbs from build/x/bin to the root, three levels up.
  EXPECT_EQ(fs::path(FindAssetsFolder((root / "build" / "x" / "bin" / "stellapix").string())), root / "assets");
  Write(root / "opt" / "share" / "stellapix" / "assets" / "scenes" / "build_list.json", "{}");
  Write(root / "opt" / "bin" / "stellapix", "");
  // The root's own assets folder still exists further up, so this also shows that the share folder
  // next to bin is preferred.
  EXPECT_EQ(fs::path(FindAssetsFolder((root / "opt" / "bin" / "stellapix").string())),
            root / "opt" / "share" / "stellapix" / "assets");
  // Nothing near it: the content of the tree the program was built from.
  EXPECT_EQ(fs::path(FindAssetsFolder("/nonexistent/bin/stellapix")).filename(), "assets");
  fs::remove_all(root);
}

// Result of one run. The code stays -1 if the program could not be started or was ended by a
// signal, which keeps those cases apart from the exit codes tested here.
struct Outcome {
  int code = -1;
  std::string out;
};

// Runs the executable with `args`, the script on its standard input; stderr joins stdout.
Outcome Stellapix(const std::string& args, const std::string& script, const fs::path& folder) {
  fs::path script_file = folder / "script.txt";
  // Written even when the script is empty, so the program's input ends at once and does not wait
  // on the terminal.
  Write(script_file, script);
  // The shell splits args at spaces, which is how one string carries several flags.
  std::string command = std::string(STELLAPIX_BIN) + " " + args + " < " + script_file.string() + " 2>&1";
  Outcome run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // pclose waits for the program to end, so the output is read to its end first; a full pipe could
  // otherwise block both sides.
  int status = ::pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ExecutableTest, ScriptsFlagsAndExitCodes) {
  fs::path folder = TempFolder("exe");
  const std::string base = "--headless --data " + (folder / "data").string() + " --seed 7 --screen 540x960 ";

  Outcome ok = Stellapix(base + "--script -", "frames 2\ndump\n", folder);
  ASSERT_EQ(ok.code, 0) << ok.out;
  // Boot may log first (the store's answer, for one); the dump is the first line that starts an object.
  std::string first;
  std::istringstream lines(ok.out);
  for (std::string line; first.empty() && std::getline(lines, line);)
    if (line.starts_with("{")) first = line;
  // With exceptions switched off a bad line yields a discarded value, so the next check can show
  // the program's whole output.
  auto dump = nlohmann::json::parse(first, nullptr, false);
  ASSERT_FALSE(dump.is_discarded()) << ok.out;
  EXPECT_EQ(dump["scene"], 0);
  EXPECT_EQ(dump["sceneName"], "start");

  Outcome failed = Stellapix(base + "--script -", "frames 1\n\ntap NoSuchButton\nframes 1\n", folder);
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.out.find("stdin:3: tap NoSuchButton: no active object matches"), std::string::npos) << failed.out;

  Write(folder / "first.txt", "# from a file\nframes 1\nfind play\n");
  Outcome from_file = Stellapix(base + "--script " + (folder / "first.txt").string(), "", folder);
  EXPECT_EQ(from_file.code, 0) << from_file.out;
  EXPECT_NE(from_file.out.find(R"({"find":"play","exists":true,"active":true)"), std::string::npos) << from_file.out;
  // A script that cannot be read ends with 1, like one that fails; 2 is reserved for a wrong
  // command line.
  Outcome missing = Stellapix(base + "--script " + (folder / "absent.txt").string(), "", folder);
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.out.find("Cannot read the script"), std::string::npos) << missing.out;

  Outcome expect = Stellapix(base + "--script -", "expect sceneName level\n", folder);
  EXPECT_EQ(expect.code, 1);
  EXPECT_NE(expect.out.find("expected \"level\", the dump has \"start\""), std::string::npos) << expect.out;

  fs::path shot = folder / "shot.png";
  Outcome frames = Stellapix(base + "--frames 3 --screenshot " + shot.string(), "", folder);
  EXPECT_EQ(frames.code, 0) << frames.out;
  EXPECT_GT(fs::file_size(shot), 1000u);

  // In turn a malformed size, a negative count, an unknown flag, a folder that does not exist and
  // a flag without its value. Each has to end with the usage text.
  for (const char* bad : {"--screen 10", "--frames -3", "--wobble", "--assets /no/such/folder", "--seed"}) {
    Outcome r = Stellapix(std::string("--headless ") + bad, "", folder);
    EXPECT_EQ(r.code, 2) << bad << ": " << r.out;
    EXPECT_NE(r.out.find("usage:"), std::string::npos) << bad;
  }
  fs::remove_all(folder);
}

// The dump lines of a run: what a script saw, without the log lines around them.
std::string Dumps(const std::string& out) {
  std::string dumps;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("{")) dumps += line + "\n";
  return dumps;
}

TEST(ExecutableTest, TheSameSeedAndScriptGiveTheSameGame) {
  // A multiple-choice level reseeds the shared generator from the clock while its answers appear
  // (their delays and every later draw follow from it), so the dumps catch the answers half shown
  // and after a hint has removed a random wrong one.
  const std::string script =
      "tap BetBox/bet1\ntap betBut\nframes 25\ndump\nwait 3\n"
      "tap hintsButton\nwait 0.5\ntap hint0\nwait 1\ndump\n";
  fs::path folder = TempFolder("seed");
  std::string first;
  for (const char* run : {"one", "two"}) {
    // Each run gets its own data folder, so what the first one saves cannot change the second.
    Outcome r = Stellapix("--headless --seed 11 --category Flags --script - --data " + (folder / run).string(),
                          script, folder);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string dumps = Dumps(r.out);
    // Makes sure the hint really removed an answer. Without that, equal dumps would say nothing
    // about the random choice.
    ASSERT_NE(dumps.find("\"disclosedAnswers\":[\""), std::string::npos) << "the hint removed no answer: " << dumps;
    // The first run supplies the reference and the second is compared with it.
    if (first.empty()) first = dumps;
    else EXPECT_EQ(dumps, first);
  }
  fs::remove_all(folder);
}

TEST(ExecutableTest, TermAndIntEndAHeadlessRunAsTheQuitEventDoesAndTheProgressIsSaved) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    fs::path folder = TempFolder("signal");
    // Both processes get the same arguments, so the second opens the data the first one saved.
    const std::vector<std::string> args = {"--data", (folder / "data").string(), "--category", "Animals"};
    content::GameProcess game;
    ASSERT_TRUE(game.Start(STELLAPIX_BIN, args, (folder / "first.log").string()));
    // Coins spent on a hint reach the save file only with the next save: here, the one on quitting.
    auto bought = game.Send("wait 1.5\ntap hintsButton\nwait 0.5\ntap hint0\nwait 0.5");
    ASSERT_TRUE(bought) << game.LastLogLine();
    // Read before the signal is sent, as the amount that the next process has to find again.
    const int coins = (*bought)["coins"].get<int>();
    ASSERT_EQ((*bought)["infoTosave"]["lettersOppened"], 1);
    // An exit code of 0 shows that the signal was handled and the game shut down in order, rather
    // than being killed by it.
    EXPECT_EQ(game.Signal(signal), 0) << game.LastLogLine();

    content::GameProcess again;
    ASSERT_TRUE(again.Start(STELLAPIX_BIN, args, (folder / "second.log").string()));
    auto reopened = again.Send("wait 1.5");
    ASSERT_TRUE(reopened) << again.LastLogLine();
    // The new process can know the amount and the opened letter only from the save file.
    EXPECT_EQ((*reopened)["coins"], coins);
    EXPECT_EQ((*reopened)["infoTosave"]["lettersOppened"], 1);
    EXPECT_EQ(again.Finish(), 0);
    fs::remove_all(folder);
  }
}

}  // namespace
