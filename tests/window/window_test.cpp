// The window build under an X display: the real game shows something, and a click on the window lands
// on the button under it although the 1080x1920 frame is shrunk and letterboxed into the window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_app.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/scene_manager.h"
#include "engine/image/png_codec.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace fs = std::filesystem;

namespace {

#define SKIP_WITHOUT_DISPLAY()                                     \
  do {                                                             \
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))       \
      GTEST_SKIP() << "no X display (DISPLAY is unset)";           \
  } while (0)

fs::path Temp(const std::string& name) {
  return fs::temp_directory_path() / ("stellapix-window-" + std::to_string(::getpid()) + "-" + name);
}

std::optional<engine::Texture> ReadPng(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return engine::DecodePng(bytes);
}

// Share of the picture taken by its most common colour, and how many colours it has.
std::pair<double, size_t> ColourSpread(const engine::Texture& t) {
  std::map<uint32_t, int> counts;
  for (const engine::Color32& c : t.GetPixels()) counts[(c.r << 16) | (c.g << 8) | c.b]++;
  int top = 0;
  for (auto& [colour, n] : counts) top = std::max(top, n);
  return {static_cast<double>(top) / t.GetPixels().size(), counts.size()};
}

TEST(WindowTest, TheGameShowsItsMenuInAWindow) {
  SKIP_WITHOUT_DISPLAY();
  fs::path shot = Temp("game.png"), data = Temp("data");
  fs::remove_all(data);
  std::string command = std::string("SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} ") + STELLAPIX_BIN +
                        " --frames 45 --window 270x480 --seed 1 --data " + data.string() + " --screenshot " +
                        shot.string() + " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  auto picture = ReadPng(shot);
  fs::remove(shot);
  fs::remove_all(data);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 270);
  EXPECT_EQ(picture->height(), 480);
  auto [top_share, colours] = ColourSpread(*picture);
  EXPECT_LT(top_share, 0.9) << "one colour covers the window";
  EXPECT_GT(colours, 20u) << "too few colours for a menu with text";
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int CountLines(const std::string& log, const std::string& fragment) {
  int n = 0;
  for (size_t at = log.find(fragment); at != std::string::npos; at = log.find(fragment, at + 1)) ++n;
  return n;
}

// The window opens SDL_mixer after its first frame. The start scene's music began before that, on the
// silent mixer, and must still be heard: SDL's disk driver writes what would have reached the speakers.
TEST(WindowTest, TheStartScenesMusicIsHeardInTheWindow) {
  SKIP_WITHOUT_DISPLAY();
  fs::path data = Temp("music-data"), sound = Temp("music.raw");
  fs::remove_all(data);
  std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + sound.string() + " " + STELLAPIX_BIN +
                        " --frames 60 --window 135x240 --seed 1 --data " + data.string() + " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  const std::string samples = ReadText(sound);
  fs::remove(sound);
  fs::remove_all(data);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  int loudest = 0;
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    const auto sample = static_cast<int16_t>(static_cast<uint8_t>(samples[i]) | (static_cast<uint8_t>(samples[i + 1]) << 8));
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  EXPECT_GT(samples.size(), 0u);
  EXPECT_GT(loudest, 1000) << "only silence reached the audio device";
}

// A broken SDL_mixer (the folder of stand-ins first on the library path) is one warning and silence;
// the game still opens a level in the window.
TEST(WindowTest, ABrokenSoundLibraryLeavesTheGameSilentAndALevelShows) {
  SKIP_WITHOUT_DISPLAY();
  fs::path data = Temp("nomixer-data"), shot = Temp("nomixer.png"), log = Temp("nomixer.log");
  fs::remove_all(data);
  std::string command = std::string("LD_LIBRARY_PATH=") + STELLAPIX_SOURCE_DIR "/tests/support/broken_libraries " +
                        "SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} " + STELLAPIX_BIN +
                        " --frames 90 --window 270x480 --seed 1 --category Animals --data " + data.string() +
                        " --screenshot " + shot.string() + " > " + log.string() + " 2>&1";
  int status = std::system(command.c_str());
  const std::string out = ReadText(log);
  auto picture = ReadPng(shot);
  fs::remove(shot);
  fs::remove(log);
  fs::remove_all(data);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << out;
  EXPECT_EQ(CountLines(out, "[warning] No sound mixer ("), 1) << out;
  EXPECT_NE(out.find("broken_libraries/libSDL2_mixer-2.0.so.0"), std::string::npos) << out;
  EXPECT_EQ(CountLines(out, "[error]"), 0) << out;
  ASSERT_TRUE(picture);
  auto [top_share, colours] = ColourSpread(*picture);
  EXPECT_LT(top_share, 0.9) << "one colour covers the window";
  EXPECT_GT(colours, 20u);
}

struct HoverRecorder : engine::Component, engine::IPointerEnterHandler, engine::IPointerExitHandler {
  const char* TypeName() const override { return "HoverRecorder"; }
  void OnPointerEnter(engine::PointerEventData&) override { ++enters; }
  void OnPointerExit(engine::PointerEventData&) override { ++exits; }
  static inline int enters = 0, exits = 0;
};

// A canvas filling the frame with one colour; returns the canvas for what goes on top.
engine::GameObject* CanvasWithBackground(engine::Color colour) {
  auto* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::CanvasScaler>();
  auto* back = engine::GameObject::Create("Background", canvas);
  auto* rect = back->AddComponent<engine::RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  back->AddComponent<engine::Image>()->color = colour;
  return canvas;
}

// A 1080x1920 frame in a 300x400 window: drawn 225x400, 37 pixels in from the left.
constexpr int kWindowW = 300, kWindowH = 400;
constexpr double kFit = 400.0 / 1920;
constexpr double kLeft = (kWindowW - 1080 * kFit) / 2;

int WindowX(double frame_x) { return static_cast<int>(kLeft + frame_x * kFit + 0.5); }
int WindowY(double frame_y) { return static_cast<int>(frame_y * kFit + 0.5); }

TEST(WindowTest, ClicksOnTheWindowLandOnTheButtonUnderThem) {
  SKIP_WITHOUT_DISPLAY();
  engine::Log::SetQuiet(true);
  engine::Engine::Reset();
  static int clicks = 0;
  clicks = 0;
  HoverRecorder::enters = HoverRecorder::exits = 0;
  engine::SceneManager::SetBuildList({{"test", [] {
    auto* canvas = CanvasWithBackground(engine::Color(0.1f, 0.2f, 0.5f));
    // 300x200 units, its centre 200 right of and 500 above the frame's centre: frame pixel (740, 460).
    auto* button = engine::GameObject::Create("play", canvas);
    auto* rect = button->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {300, 200};
    rect->anchoredPosition = {200, 500};
    button->AddComponent<engine::Image>()->color = engine::Color(0.1f, 0.9f, 0.2f);
    button->AddComponent<engine::Button>()->onClick.AddListener([] { ++clicks; });
    button->AddComponent<HoverRecorder>();
    auto* label = engine::GameObject::Create("Text", button);
    auto* label_rect = label->AddComponent<engine::RectTransform>();
    label_rect->anchorMin = {0, 0};
    label_rect->anchorMax = {1, 1};
    auto* text = label->AddComponent<engine::Text>();
    text->text = "PLAY";
    text->fontSize = 80;
    text->alignment = engine::TextAnchor::MiddleCenter;
  }}});
  engine::SceneManager::LoadSceneNow(0);

  fs::path shot = Temp("click.png");
  engine::WindowOptions options;
  options.width = kWindowW;
  options.height = kWindowH;
  options.frameWidth = 1080;
  options.frameHeight = 1920;
  options.audio = false;
  options.frames = 40;
  options.screenshot = shot.string();
  int clicks_at_16 = -1, enters_at_7 = -1, exits_at_10 = -1;
  options.onFrame = [&](int frame) {
    // A free mouse hovers: onto the button and off it again, no click. The first frames are left to
    // the window's own mapping and focus events.
    if (frame == 5) engine::QueueWindowMouseMove(WindowX(740), WindowY(460));
    if (frame == 7) enters_at_7 = HoverRecorder::enters;
    if (frame == 8) engine::QueueWindowMouseMove(WindowX(100), WindowY(1500));
    if (frame == 10) exits_at_10 = HoverRecorder::exits;
    if (frame == 11) engine::QueueWindowClick(WindowX(740), WindowY(460));   // on the button
    if (frame == 12) engine::QueueWindowClick(WindowX(740), WindowY(700));   // below it
    if (frame == 13) engine::QueueWindowClick(10, WindowY(460));             // on the left bar
    if (frame == 16) clicks_at_16 = clicks;
  };
  ASSERT_EQ(engine::RunWindowed(options), 0);
  EXPECT_EQ(enters_at_7, 1);
  EXPECT_EQ(exits_at_10, 1);
  EXPECT_EQ(clicks_at_16, 1);

  auto picture = ReadPng(shot);
  fs::remove(shot);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width(), kWindowW);
  ASSERT_EQ(picture->height(), kWindowH);
  // Textures keep the bottom row first.
  auto at = [&](int x, int y) { return picture->GetPixel(x, kWindowH - 1 - y); };
  engine::Color32 bar = at(10, 200), edge = at(WindowX(610), WindowY(380)), back = at(WindowX(200), WindowY(1500));
  EXPECT_LT(bar.r + bar.g + bar.b, 30) << "the letterbox bar is black";
  EXPECT_GT(edge.g, 180);
  EXPECT_LT(edge.r, 80);
  EXPECT_GT(back.b, 100);
  EXPECT_LT(back.g, 80);
  engine::Engine::Reset();
}

// The window presents the frame without a GPU context; a resize must still hand out a surface of the
// new size and a frame drawn at it, edge to edge, with nothing of the old size left on screen.
TEST(WindowTest, AResizedWindowShowsAFrameOfItsNewSize) {
  SKIP_WITHOUT_DISPLAY();
  engine::Log::SetQuiet(true);
  engine::Engine::Reset();
  engine::SceneManager::SetBuildList({{"test", [] { CanvasWithBackground(engine::Color(0.1f, 0.2f, 0.8f)); }}});
  engine::SceneManager::LoadSceneNow(0);

  fs::path shot = Temp("resize.png");
  engine::WindowOptions options;
  options.width = 200;
  options.height = 300;
  options.audio = false;
  options.frames = 40;
  options.screenshot = shot.string();
  int width_at_30 = 0, height_at_30 = 0;
  options.onFrame = [&](int frame) {
    if (frame == 5) engine::ResizeWindow(320, 180);
    if (frame == 30) {
      width_at_30 = engine::Screen::width();
      height_at_30 = engine::Screen::height();
    }
  };
  ASSERT_EQ(engine::RunWindowed(options), 0);
  EXPECT_EQ(width_at_30, 320);
  EXPECT_EQ(height_at_30, 180);

  auto picture = ReadPng(shot);
  fs::remove(shot);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width(), 320);
  ASSERT_EQ(picture->height(), 180);
  for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 179}, {319, 179}, {250, 20}, {160, 90}}) {
    engine::Color32 c = picture->GetPixel(x, y);
    EXPECT_GT(c.b, 180) << x << "," << y;
    EXPECT_LT(c.r, 60) << x << "," << y;
  }
  engine::Engine::Reset();
}

struct AppRecorder : engine::Component {
  const char* TypeName() const override { return "AppRecorder"; }
  void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { events.push_back(focused ? "focus" : "blur"); }
  void OnApplicationQuit() override { events.push_back("quit"); }
  static inline std::vector<std::string> events;
};

// A scene of one AppRecorder, with nothing recorded yet.
void LoadRecorderScene() {
  engine::Log::SetQuiet(true);
  engine::Engine::Reset();
  AppRecorder::events.clear();
  engine::SceneManager::SetBuildList(
      {{"test", [] { engine::GameObject::Create("Listener")->AddComponent<AppRecorder>(); }}});
  engine::SceneManager::LoadSceneNow(0);
}

engine::WindowOptions SmallSilentWindow() {
  engine::WindowOptions options;
  options.width = 120;
  options.height = 200;
  options.audio = false;
  return options;
}

TEST(WindowTest, MinimiseFocusAndCloseReachTheGameOnce) {
  SKIP_WITHOUT_DISPLAY();
  LoadRecorderScene();

  engine::WindowOptions options = SmallSilentWindow();
  options.frames = 600;  // the close must end it long before
  int last_frame = 0;
  options.onFrame = [&](int frame) {
    last_frame = frame;
    // Startup focus events of the desktop come and go; only what follows frame 5 is compared.
    if (frame == 5) AppRecorder::events.clear();
    if (frame == 6) {
      engine::QueueWindowChange(engine::WindowChange::Minimise);
      engine::QueueWindowChange(engine::WindowChange::Restore);
    }
    if (frame == 8) {
      engine::QueueWindowChange(engine::WindowChange::FocusLost);
      engine::QueueWindowChange(engine::WindowChange::FocusGained);
    }
    if (frame == 10) engine::QueueWindowChange(engine::WindowChange::Close);
  };
  ASSERT_EQ(engine::RunWindowed(options), 0);
  EXPECT_LT(last_frame, 20);
  std::vector<std::string> seen;
  for (const std::string& e : AppRecorder::events)
    if (seen.empty() || e != seen.back() || e == "quit") seen.push_back(e);
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume", "blur", "focus", "quit"}));
  engine::Engine::Reset();
}

// SDL hides and shows the window again while it makes the renderer; the game must not take that for
// the player leaving: a pause before the first frame saved and rewrote the settings for nothing.
TEST(WindowTest, OpeningTheWindowIsNoPauseOfTheGame) {
  SKIP_WITHOUT_DISPLAY();
  LoadRecorderScene();
  engine::WindowOptions options = SmallSilentWindow();
  options.frames = 1;
  std::vector<std::string> before_first_frame;
  options.onFrame = [&](int) { before_first_frame = AppRecorder::events; };
  ASSERT_EQ(engine::RunWindowed(options), 0);
  EXPECT_EQ(std::count(before_first_frame.begin(), before_first_frame.end(), "pause"), 0);
  engine::Engine::Reset();
}

}  // namespace
