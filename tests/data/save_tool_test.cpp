/*
 * Runs the save tool as a separate process and checks its exit status, its standard output and the
 * files it leaves. Its input comes from SaveManager and its output is loaded by SaveManager again,
 * so the tool and the game are held to one format. Status 0 means success, 1 a file that could not
 * be handled and 2 an unknown command.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "data/save_manager.h"
#include "engine/io/file_util.h"
#include "../engine/io/temp_folder.h"

namespace {

// The status is the tool's exit code, or -1 if it could not be started or did not exit normally.
struct ToolRun {
  int status;
  std::string out;
};

// The command goes through a shell with the arguments unquoted, so paths must not contain spaces.
// Standard error is discarded; text expected in out has to be on standard output.
ToolRun Tool(const std::string& args) {
  std::string command = std::string(STELLAPIX_SAVE_TOOL) + " " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ToolRun run{-1, ""};
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // pclose returns a wait status, not the exit code, so it is unpacked before use.
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

TEST(SaveTool, DecodesAFileWrittenByTheGame) {
  engine::testing::TempFolder folder;
  std::string path = folder / "saves.json";
  SaveManager store(path, 30);
  auto info = MakeLevelInfo("Sports", 4);
  info->disclosedAnswers = {"Ball"};
  store.SetDirectoryState(info);
  ASSERT_TRUE(store.Save(path));

  ToolRun run = Tool("decode " + path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            R"({"coinsCount":30,"ads":true,"levelsInfo":[{"directoryName":"Sports","currentLevel":4,)"
            R"("lettersOppened":0,"isLettersRemoved":false,"openedPictures":0,"openedPlanks":[],"maskPath":"",)"
            R"("disclosedAnswers":["Ball"],"chanseUsed":false,"levelBet":0}]})"
            "\n");
  EXPECT_EQ(Tool("check " + path).status, 0);
}

TEST(SaveTool, EncodesTheNewPlayerRecordAsTheGameDoes) {
  engine::testing::TempFolder folder;
  std::string in = folder / "record.json", out = folder / "saves.json";
  // The spaces and the final line break are deliberate: the tool has to rewrite the record in
  // compact form for the bytes to match the game's.
  ASSERT_TRUE(engine::WriteFileAtomic(in, "{ \"coinsCount\": 0, \"ads\": true, \"levelsInfo\": [] }\n"));
  ASSERT_EQ(Tool("encode " + in + " " + out).status, 0);
  EXPECT_EQ(*engine::ReadFile(out),
            "7B22636F696E73436F756E74223A302C22616473223A747275652C226C6576656C73496E666F223A5B5D7D");
  // Reading 0 instead of the fallback 5 shows that the game accepts the file.
  EXPECT_EQ(SaveManager(out, 5).GetCoins(), 0);
}

TEST(SaveTool, CheckExplainsAndFailsWithoutTouchingTheFile) {
  engine::testing::TempFolder folder;
  std::string path = folder / "saves.json";
  ASSERT_TRUE(engine::WriteFileAtomic(path, "7B2"));
  ToolRun run = Tool("check " + path);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("odd length"), std::string::npos) << run.out;
  EXPECT_EQ(*engine::ReadFile(path), "7B2");

  EXPECT_EQ(Tool("decode " + path).status, 1);
  EXPECT_EQ(Tool("encode " + path + " " + (folder / "out")).status, 1);
  // A failed encode must not leave an output file behind.
  EXPECT_FALSE(engine::FileExists(folder / "out"));
  EXPECT_EQ(Tool("check " + (folder / "missing")).status, 1);
  EXPECT_EQ(Tool("frobnicate").status, 2);
}

}  // namespace
