// The browser adapter: which links may leave the game, and failures reported rather than hidden.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "platform/browser/browser.h"
#include "support/expected_errors.h"

namespace {

TEST(Browser, OnlyWebLinksWithAHostAreAllowed) {
  struct Case {
    const char* link;
    bool allowed;
  };
  for (const Case& c : {Case{"https://quellmor.example/games", true}, Case{"http://quellmor.example", true},
                        Case{"HTTPS://Quellmor.example/games?x=1", true}, Case{"https://", false},
                        Case{"https:///etc/passwd", false}, Case{"file:///etc/passwd", false},
                        Case{"javascript:alert(1)", false}, Case{"--help", false}, Case{"market://details?id=x", false},
                        Case{"https://a.example/x y", false}, Case{"https://a.example/\nrm", false}, Case{"", false},
                        Case{"ftp://quellmor.example", false}}) {
    EXPECT_EQ(platform::Browser::IsAllowedLink(c.link), c.allowed) << c.link;
  }
}

TEST(Browser, TheSystemBrowserRefusesOtherLinksWithALogLine) {
  platform::SystemBrowser browser;
  // The refusal is logged as an error, so it is announced before the call that causes it.
  test_support::ExpectedErrors expected{"Link refused"};
  engine::LogCapture log;
  EXPECT_FALSE(browser.OpenLink("file:///etc/passwd"));
  EXPECT_TRUE(log.Contains("Link refused", engine::LogLevel::Error));
}

// With no opener on the search path the spawn fails, and the caller is told so.
TEST(Browser, AMissingOpenerIsReportedAsAFailure) {
  const char* old = std::getenv("PATH");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string saved = old ? old : "";
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "stellapix-no-opener";
  std::filesystem::create_directories(empty);
  setenv("PATH", empty.c_str(), 1);
  test_support::ExpectedErrors expected{"Could not open link"};
  engine::LogCapture log;
  bool opened = false;
  {
    platform::SystemBrowser browser;
    opened = browser.OpenLink("https://quellmor.example/games");
  }
  // PATH belongs to the whole process, so it is put back before the checks and later tests find
  // the usual programs again.
  setenv("PATH", saved.c_str(), 1);
  std::filesystem::remove_all(empty);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(log.Contains("Could not open link https://quellmor.example/games", engine::LogLevel::Error));
}

// The opener gets the link as its one argument, byte for byte: shell characters in it stay text.
TEST(Browser, TheLinkReachesTheOpenerAsOneArgumentWithNoShell) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs at the same time out of each other's folders.
  const fs::path bin = fs::temp_directory_path() / ("stellapix-opener-" + std::to_string(::getpid()));
  fs::remove_all(bin);
  fs::create_directories(bin);
  const fs::path seen = bin / "seen", done = bin / "done", planted = bin / "planted";
  {
    std::ofstream opener(bin / "xdg-open");
    // The script writes its argument count and first argument to "seen", then renames that to
    // "done". The rename makes the finished file appear in one step, so a reader never meets half
    // an answer.
    opener << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << seen.string() << "'\nmv '" << seen.string() << "' '"
           << done.string() << "'\n";
  }
  // The search along PATH only runs a file that has execute permission, which a newly written file
  // lacks.
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  // Each fragment would create the "planted" file if a shell interpreted it: after a semicolon, in
  // a command substitution, behind a pipe or in backquotes. ${IFS} stands where a space would,
  // since a link containing a real space is refused before any opener starts.
  const std::string link = "https://quellmor.example/?a=1;touch${IFS}" + planted.string() + "&b=$(touch${IFS}" +
                           planted.string() + ")|`touch${IFS}" + planted.string() + "`'\"";
  const char* old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  // The folder goes first so that this xdg-open wins, and the old path stays behind it because the
  // script itself needs mv.
  setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
  bool opened = false;
  {
    platform::SystemBrowser browser;
    opened = browser.OpenLink(link);
  }
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(opened);
  // The opener runs on its own; its answer file appears when it has written both lines.
  for (int i = 0; i < 60000 && !fs::exists(done); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::ifstream in(done);
  std::string count, argument;
  std::getline(in, count);
  std::getline(in, argument);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(argument, link);
  EXPECT_FALSE(fs::exists(planted));
  fs::remove_all(bin);
}

TEST(Browser, TheInstalledBrowserIsTheOneUsed) {
  test_support::ExpectedErrors expected{"Link refused"};
  auto recorder = std::make_unique<platform::RecordingBrowser>();
  // Install takes the recorder over, so this plain pointer is the only way left to read it, and it
  // is used only while the recorder is installed. The final Install(nullptr) removes it for the
  // tests that follow.
  auto* seen = recorder.get();
  platform::Browser::Install(std::move(recorder));
  EXPECT_TRUE(platform::Browser::Current().OpenLink("https://quellmor.example/games"));
  EXPECT_FALSE(platform::Browser::Current().OpenLink("mailto:someone@example.com"));
  EXPECT_EQ(seen->opened, std::vector<std::string>{"https://quellmor.example/games"});
  platform::Browser::Install(nullptr);
}

}  // namespace
