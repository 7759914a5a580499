// stellapix: the game in a window, or headless under a script for tests and content checks.
//
//   stellapix                                  the window (540x960, drawn at its own size)
//   stellapix --headless --script play.txt     plays a script (engine/automation/script.h), "-" = stdin
//   stellapix --headless --frames 120 --screenshot shot.png
//
// Exit codes: 0 fine, 1 a script line or a screenshot failed, 2 bad flags.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/content_watcher.h"
#include "app/game_boot.h"
#include "engine/automation/driver.h"
#include "engine/backend/headless/quit_signals.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/startup_trace.h"
#include "engine/ui/ui_system.h"
#include "platform/browser/browser.h"
#ifdef STELLAPIX_HAVE_SDL
#include "engine/backend/sdl/sdl_app.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: stellapix [--headless] [--script FILE|-] [--assets DIR] [--data DIR] [--seed N]\n"
    "                 [--screen WxH] [--window WxH] [--frames N] [--category NAME] [--screenshot FILE]\n"
    "                 [--watch] [--no-draw]\n"
    "  --headless        no window: fixed 60 fps steps, silent audio\n"
    "  --script FILE     play an automation script (implies --headless); - reads standard input line by line\n"
    "  --assets DIR      content folder (default: the bundled assets)\n"
    "  --data DIR        persistent data folder (default: ~/.local/share/stellapix)\n"
    "  --seed N          seed of the shared random generator\n"
    "  --screen WxH      size of the frame the game draws (default 1080x1920 headless, the window's size)\n"
    "  --window WxH      window size (default 540x960); a fixed --screen frame is scaled into it\n"
    "  --frames N        run N frames (headless: after the script; default 60 without one) and stop\n"
    "  --category NAME   open that category's current level straight after the start scene\n"
    "  --screenshot FILE PNG of the frame after the last frame (the window's content when windowed)\n"
    "  --watch           live preview: reload the scene on screen when a file of the content folder changes\n"
    "  --no-draw         headless: draw a frame only when a screenshot or the game needs its pixels (play-testing)\n";

struct Flags {
  bool headless = false;
  std::string script;
  std::optional<int> frames;
  std::string screenshot;
  int window_width = 540;
  int window_height = 960;
  bool screen_given = false;  // windowed, the frame follows the window unless --screen fixes it
  bool watch = false;
  bool no_draw = false;
  BootOptions boot;
};

std::optional<int> Int(std::string_view s) {
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}


// nullopt after printing why (exit code 2).
std::optional<Flags> Parse(int argc, char** argv) {
  Flags f;
  auto fail = [](const std::string& why) -> std::optional<Flags> {
    std::fprintf(stderr, "stellapix: %s\n%s", why.c_str(), kUsage);
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (flag == "--help" || flag == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (flag == "--headless") {
      f.headless = true;
    } else if (flag == "--watch") {
      f.watch = true;
    } else if (flag == "--no-draw") {
      f.no_draw = true;
    } else if (flag == "--script" || flag == "--assets" || flag == "--data" || flag == "--seed" ||
               flag == "--screen" || flag == "--window" || flag == "--frames" || flag == "--category" ||
               flag == "--screenshot") {
      const char* v = value();
      if (!v) return fail(std::string(flag) + " needs a value");
      std::string_view s = v;
      if (flag == "--script") {
        f.script = v;
      } else if (flag == "--assets") {
        std::error_code ec;
        if (!std::filesystem::is_directory(v, ec)) return fail("--assets: no folder " + std::string(v));
        f.boot.assets = std::filesystem::absolute(v, ec).lexically_normal().string();
      } else if (flag == "--data") {
        f.boot.data = v;
      } else if (flag == "--seed") {
        auto n = Int(s);
        if (!n || *n < 0) return fail("--seed needs a number from 0");
        f.boot.seed = static_cast<uint32_t>(*n);
      } else if (flag == "--screen") {
        if (!engine::Script::ScreenSize(s, &f.boot.width, &f.boot.height)) return fail("--screen needs WxH, e.g. 1080x1920");
        f.screen_given = true;
      } else if (flag == "--window") {
        if (!engine::Script::ScreenSize(s, &f.window_width, &f.window_height)) return fail("--window needs WxH, e.g. 540x960");
      } else if (flag == "--frames") {
        auto n = Int(s);
        if (!n || *n < 0) return fail("--frames needs a number from 0");
        f.frames = *n;
      } else if (flag == "--category") {
        f.boot.category = v;
      } else {
        f.screenshot = v;
      }
    } else {
      return fail("unknown flag " + std::string(flag));
    }
  }
  if (!f.script.empty()) f.headless = true;
  return f;
}

std::optional<std::string> ReadScript(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Standard input is played line by line as it arrives, the output flushed after each line, so a program
// at the other end of the pipes can read a dump and choose its next taps (the content play-tester does).
engine::Driver::Result RunStdin(engine::Driver& driver) {
  std::string line;
  for (int n = 1; !driver.quitRequested() && !engine::Engine::quitRequested() && std::getline(std::cin, line); ++n) {
    std::string error;
    auto commands = engine::Script::Parse(line, "stdin", &error);
    if (!commands) {
      const std::string lineOne = "stdin:1: ";
      if (error.rfind(lineOne, 0) == 0) error = "stdin:" + std::to_string(n) + ": " + error.substr(lineOne.size());
      return engine::Driver::Result::Fail(error);
    }
    for (auto& c : *commands) c.line = n;
    auto result = driver.Run(*commands, "stdin");
    std::cout.flush();
    if (!result) return result;
  }
  return {};
}

int RunHeadless(const Flags& flags) {
  std::optional<std::string> script;
  if (!flags.script.empty() && flags.script != "-") {
    script = ReadScript(flags.script);
    if (!script) {
      engine::Log::Error("Cannot read the script " + flags.script);
      return 1;
    }
  }
  engine::QuitSignals::Install();
  // Links are recorded and logged, never handed to the desktop: a headless run has nobody to read them.
  platform::Browser::Install(std::make_unique<platform::RecordingBrowser>());
  // Nobody sees a headless frame unless it is saved; the screenshot and share paths draw on demand.
  if (flags.no_draw) engine::UiSystem::renderEveryFrame = false;
  BootGame(flags.boot);
  if (flags.watch) ContentWatcher::Start(flags.boot.assets);
  engine::Driver driver(std::cout);
  driver.Frames(kBootFrames);
  int code = 0;
  if (!flags.script.empty()) {
    auto result = script ? driver.RunScript(*script, flags.script) : RunStdin(driver);
    if (!result) {
      engine::Log::Error(result.error);
      code = 1;
    }
  }
  if (code == 0 && !driver.quitRequested()) {
    driver.Frames(flags.frames.value_or(flags.script.empty() ? 60 : 0));
    if (!flags.screenshot.empty()) {
      auto shot = driver.Screenshot(flags.screenshot);
      if (!shot) {
        engine::Log::Error(shot.error);
        code = 1;
      }
    }
  }
  // Closing the game is when it saves, whether the script ended, the game asked to quit or the script
  // said `app quit` (which has told the components already).
  if (!driver.quitSent()) engine::Engine::SendApplicationQuit();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  engine::StartupTrace::Begin();
#ifdef M_MMAP_THRESHOLD
  // Frames, pictures and decoded sounds are large and short-lived. glibc raises its mmap threshold after
  // the first such buffer is freed, and from then on they come from the heap, whose freed pages mostly stay
  // resident: a long session grows by megabytes it no longer uses. A fixed threshold hands them back.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  auto flags = Parse(argc, argv);
  if (!flags) return 2;
  if (flags->boot.assets.empty()) flags->boot.assets = FindAssetsFolder(argc > 0 ? argv[0] : "");
  if (flags->headless) return RunHeadless(*flags);
#ifdef STELLAPIX_HAVE_SDL
  engine::WindowOptions window;
  window.prepare = [&flags] {
    BootGame(flags->boot);
    if (flags->watch) ContentWatcher::Start(flags->boot.assets);
  };
  window.width = flags->window_width;
  window.height = flags->window_height;
  // Drawing at the window's own size keeps a frame cheap; a fixed --screen frame is scaled into it.
  window.frameWidth = flags->screen_given ? flags->boot.width : 0;
  window.frameHeight = flags->screen_given ? flags->boot.height : 0;
  window.frames = flags->frames.value_or(0);
  window.screenshot = flags->screenshot;
  return engine::RunWindowed(window);
#else
  engine::Log::Error("This build has no window; run with --headless");
  return 2;
#endif
}
