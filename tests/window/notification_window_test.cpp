// A reminder that fell due while the game was closed shows in the window at the next start, as the
// phone would have shown it: a light card across the top of the dark menu.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/png_codec.h"

namespace fs = std::filesystem;

namespace {

// Pixel (x, y) from the top of a window capture.
engine::Color32 TopDown(const engine::Texture& t, int x, int y) { return t.GetPixel(x, t.height() - 1 - y); }

TEST(NotificationWindowTest, AReminderDueWhileClosedShowsAtTheTopOfTheWindowAtTheNextStart) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (DISPLAY is unset)";
  const fs::path data = fs::temp_directory_path() / ("stellapix-window-notify-" + std::to_string(::getpid()));
  const fs::path shot = data / "shot.png";
  fs::remove_all(data);
  fs::create_directories(data);
  std::ofstream(data / "notifications.json") << R"({"channels": [{"id": "channel_id", "name": "Default Channel",
    "description": "Generic notifications", "importance": 4}], "scheduled": [{"id": 1, "title": "Come back",
    "text": "A picture is waiting", "smallIcon": "icon_0", "channel": "channel_id",
    "fireTime": "2020-01-01 10:00:00"}]})";
  std::string command = std::string("SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ") + STELLAPIX_BIN +
                        " --frames 45 --window 270x480 --seed 1 --data " + data.string() + " --screenshot " +
                        shot.string() + " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  std::ifstream in(shot, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(data);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  auto picture = engine::DecodePng(bytes);
  ASSERT_TRUE(picture);
  for (int x : {20, 135, 250}) {
    engine::Color32 card = TopDown(*picture, x, 60);
    EXPECT_GT(card.r + card.g + card.b, 3 * 200) << "no light card at (" << x << ", 60)";
  }
  engine::Color32 below = TopDown(*picture, 250, 120);
  EXPECT_LT(below.r + below.g + below.b, 3 * 120) << "the card reaches too far down";
}

}  // namespace
