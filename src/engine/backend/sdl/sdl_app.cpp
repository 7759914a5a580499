#include "engine/backend/sdl/sdl_app.h"

#include <SDL.h>
#include <locale.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/silent_mixer.h"
#include "engine/backend/sdl/sdl_keys.h"
#include "engine/backend/sdl/sdl_mixer.h"
#include "engine/backend/sdl/surface_presenter.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/startup_trace.h"
#include "engine/input/input.h"
#include "engine/render/frame.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// After a stall (a debugger, a slow disk) the game takes one ordinary long step, not a leap.
constexpr double kMaxDelta = 1.0 / 3.0;

// SDL 2 backs a window surface with an OpenGL texture unless told otherwise, even where the window
// system takes plain pixels. X11 does (through shared memory), and there the OpenGL context is most of
// a first start: under Xvfb it loads Mesa's llvmpipe and LLVM for 90 ms. A driver without a native
// framebuffer (Wayland) keeps SDL's texture. SDL_FRAMEBUFFER_ACCELERATION=1 in the environment wins
// over this, for a desktop where the GPU path shows better.
void PreferNativeFramebuffer() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The window RunWindowed has open, for the test calls that act on it as the desktop would.
SDL_Window* open_window = nullptr;

class Window {
 public:
  explicit Window(const WindowOptions& options) : options_(options) {}

  ~Window() {
    presenter_.reset();
    if (window_) SDL_DestroyWindow(window_);
    open_window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Log::Error(std::string("Cannot start the window system: ") + SDL_GetError());
      return false;
    }
    StartupTrace::Mark("video started");
    PreferNativeFramebuffer();
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options_.width, 1), std::max(options_.height, 1), flags);
    if (!window_) {
      Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
      return false;
    }
    open_window = window_;
    StartupTrace::Mark("window open");
    presenter_ = std::make_unique<priv::SurfacePresenter>(window_);
    if (!presenter_->Open()) {
      Log::Error(std::string("Cannot draw into the window: ") + SDL_GetError());
      return false;
    }
    StartupTrace::Mark("window surface");
    // Where SDL backs the surface with an OpenGL texture, making it remakes the window, which SDL
    // reports as hidden and shown again. That is no player leaving: taken as one, it paused and resumed
    // the game before its first frame.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    return true;
  }

  int Run() {
    UpdateScreenSize();
    const double step = 1.0 / std::max(options_.fps, 1.0);
    const Uint64 ticks_per_second = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / ticks_per_second; };
    double deadline = now();
    int frames = 0;

    while (running_) {
      if (minimised_) {
        SDL_WaitEventTimeout(nullptr, 100);
        PumpEvents();
        last = SDL_GetPerformanceCounter();
        deadline = now();
        continue;
      }
      PumpEvents();
      if (!running_) break;

      Uint64 current = SDL_GetPerformanceCounter();
      double delta = frames == 0 ? step : static_cast<double>(current - last) / ticks_per_second;
      last = current;
      Engine::Tick(std::min(delta, kMaxDelta));
      if (frames == 0) StartupTrace::Mark("first frame drawn");
      ++frames;
      Present();
      if (frames == 1) {
        StartupTrace::Mark("first frame shown");
        if (options_.audio) OpenAudio();
      }
      if (options_.onFrame) options_.onFrame(frames);

      if (Engine::quitRequested()) {
        Quit();
        break;
      }
      if (options_.frames > 0 && frames >= options_.frames) {
        bool captured = options_.screenshot.empty() || Capture(options_.screenshot);
        Quit();
        if (!captured) return 1;
        break;
      }

      deadline += step;
      double wait = deadline - now();
      if (wait > 0) {
        SDL_Delay(static_cast<Uint32>(wait * 1000));
      } else if (wait < -step) {
        deadline = now();   // far behind: drop the missed frames instead of rushing to catch up
      }
    }
    return 0;
  }

 private:
  // The frame is the window's pixels, or a fixed size shown as large as fits, centred, with black
  // bars; dest_ is where it lands in output pixels.
  void UpdateScreenSize() {
    int w = 0, h = 0, ww = 0, wh = 0;
    presenter_->OutputSize(&w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    scale_x_ = ww > 0 ? static_cast<float>(w) / ww : 1;
    scale_y_ = wh > 0 ? static_cast<float>(h) / wh : 1;
    const bool fixed = options_.frameWidth > 0 && options_.frameHeight > 0;
    const int fw = fixed ? options_.frameWidth : std::max(w, 1);
    const int fh = fixed ? options_.frameHeight : std::max(h, 1);
    Screen::SetSize(fw, fh);
    const double fit = std::min(static_cast<double>(w) / fw, static_cast<double>(h) / fh);
    dest_.w = std::max(1, static_cast<int>(fw * fit + 0.5));
    dest_.h = std::max(1, static_cast<int>(fh * fit + 0.5));
    dest_.x = (w - dest_.w) / 2;
    dest_.y = (h - dest_.h) / 2;
    output_w_ = w;
    output_h_ = h;
    dirty_ = true;
  }

  // Window coordinates (points) to frame pixels.
  float FrameX(int x) const { return (x * scale_x_ - dest_.x) * Screen::width() / static_cast<float>(dest_.w); }
  float FrameY(int y) const { return (y * scale_y_ - dest_.y) * Screen::height() / static_cast<float>(dest_.h); }

  // After the first frame, not before it: loading the mixer maps forty libraries, which the picture
  // need not wait for. Music the start scene began meanwhile carries on in the new mixer.
  void OpenAudio() {
    AudioMixer::Install(SdlMixer::Open());
    if (minimised_) AudioMixer::current().SetPaused(true);
    StartupTrace::Mark("audio open");
  }

  void Quit() {
    if (!quit_sent_) {
      Engine::SendApplicationQuit();
      StartupTrace::Mark("quit handled");
    }
    quit_sent_ = true;
    running_ = false;
  }

  void PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    if (hover_) Input::PushPointerMove(0, hover_x_, hover_y_);
    hover_ = false;
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        Quit();
        break;
      case SDL_WINDOWEVENT:
        HandleWindow(e.window);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          if (hover_) Input::PushPointerMove(0, hover_x_, hover_y_);
          hover_ = false;
          mouse_down_ = true;
          Input::PushPointerDown(0, FrameX(e.button.x), FrameY(e.button.y));
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && mouse_down_) {
          mouse_down_ = false;
          Input::PushPointerUp(0, FrameX(e.button.x), FrameY(e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        // Every move of a held button counts for a drag; a free mouse only hovers, so one move per
        // frame, its last, is enough.
        if (mouse_down_) {
          Input::PushPointerMove(0, FrameX(e.motion.x), FrameY(e.motion.y));
        } else {
          hover_ = true;
          hover_x_ = FrameX(e.motion.x);
          hover_y_ = FrameY(e.motion.y);
        }
        break;
      case SDL_MOUSEWHEEL: {
        float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::PushWheel(sign * e.wheel.preciseX, sign * e.wheel.preciseY);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!e.key.repeat) {
          KeyCode key = priv::KeyFromSdl(e.key.keysym.sym);
          if (key != KeyCode::None) Input::PushKey(key, e.type == SDL_KEYDOWN);
        }
        break;
      default:
        break;
    }
  }

  void HandleWindow(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        UpdateScreenSize();
        break;
      case SDL_WINDOWEVENT_LEAVE:
        // The mouse left the window: whatever it hovered is left too.
        if (!mouse_down_) {
          hover_ = true;
          hover_x_ = hover_y_ = -1;
        }
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        dirty_ = true;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        if (!minimised_ && !options_.hidden) {
          minimised_ = true;
          AudioMixer::current().SetPaused(true);
          Engine::SendApplicationPause(true);
        }
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        if (minimised_) {
          minimised_ = false;
          AudioMixer::current().SetPaused(false);
          Engine::SendApplicationPause(false);
          dirty_ = true;
        }
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        Engine::SendApplicationFocus(true);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        Engine::SendApplicationFocus(false);
        break;
      case SDL_WINDOWEVENT_CLOSE:
        Quit();
        break;
      default:
        break;
    }
  }

  // Presents only when the frame changed or the window needs its picture again, so an idle game
  // costs next to nothing.
  void Present() {
    const Frame& frame = UiSystem::frame();
    uint64_t version = UiSystem::frameVersion();
    if (frame.width() <= 0 || frame.height() <= 0) return;
    if (!dirty_ && shown_ && version == shown_version_) return;
    // The surface can come out another size than the window said (a high-density screen, a resize
    // still under way): the frame is fitted into what there is.
    int w = 0, h = 0;
    presenter_->OutputSize(&w, &h);
    if (w != output_w_ || h != output_h_) UpdateScreenSize();
    if (!presenter_->Present(frame, dest_)) {
      if (!warned_present_) Log::Error(std::string("Cannot show the frame in the window: ") + SDL_GetError());
      warned_present_ = true;
      return;
    }
    shown_version_ = version;
    shown_ = true;
    dirty_ = false;
  }

  // Reads back what the window shows (after the last present), not the UI's frame, so a capture
  // proves the picture reached the window.
  bool Capture(const std::string& path) {
    Frame shot(1, 1);
    if (!presenter_->ReadBack(&shot)) {
      Log::Error(std::string("Cannot read the window's content: ") + SDL_GetError());
      return false;
    }
    if (!shot.SavePng(path)) return false;
    Log::Info("Window capture written to " + path);
    return true;
  }

  const WindowOptions& options_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<priv::SurfacePresenter> presenter_;
  int output_w_ = 0, output_h_ = 0;
  uint64_t shown_version_ = 0;
  bool shown_ = false;
  bool dirty_ = true;
  bool running_ = true;
  bool quit_sent_ = false;          // SDL reports a close as a window event and as SDL_QUIT
  SDL_Rect dest_{0, 0, 1, 1};
  bool minimised_ = false;
  bool mouse_down_ = false;
  bool hover_ = false;              // a free mouse move waits for the end of the event batch
  float hover_x_ = 0, hover_y_ = 0;
  bool warned_present_ = false;
  float scale_x_ = 1, scale_y_ = 1;
};

}  // namespace

void QueueWindowClick(int x, int y) {
  SDL_Window* window = SDL_GetMouseFocus();
  if (!window) window = SDL_GetKeyboardFocus();
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = window ? SDL_GetWindowID(window) : 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

void QueueWindowMouseMove(int x, int y) {
  SDL_Window* window = SDL_GetMouseFocus();
  if (!window) window = SDL_GetKeyboardFocus();
  // The system's pointer goes there too, so the motion it reports later agrees with this one instead
  // of moving the hover back to wherever the pointer really was.
  if (window) SDL_WarpMouseInWindow(window, x, y);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window ? SDL_GetWindowID(window) : 0;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

void QueueWindowChange(WindowChange change) {
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (!window) window = SDL_GetMouseFocus();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window ? SDL_GetWindowID(window) : 0;
  switch (change) {
    case WindowChange::Minimise: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
    case WindowChange::Restore: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
    case WindowChange::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
    case WindowChange::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
    case WindowChange::Close: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
  }
  SDL_PushEvent(&e);
  if (change == WindowChange::Close) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
}

namespace {

// Runs `work` on a helper thread while the caller opens the window. The helper keeps a C locale of its
// own: SDL sets the process's locale to the user's for a moment while it starts (for X11's input
// method), and a "0.5" read on another thread then must not meet a decimal comma.
std::thread StartPreparing(const std::function<void()>& work) {
  if (!work) return {};
  return std::thread([&work] {
    locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (c_locale) uselocale(c_locale);
    work();
    if (c_locale) {
      uselocale(LC_GLOBAL_LOCALE);
      freelocale(c_locale);
    }
  });
}

}  // namespace

void ResizeWindow(int width, int height) {
  if (open_window) SDL_SetWindowSize(open_window, width, height);
}

int RunWindowed(const WindowOptions& options) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
  int result = 1;
  {
    Window window(options);
    std::thread preparing = StartPreparing(options.prepare);
    const bool open = window.Open();
    if (preparing.joinable()) preparing.join();
    StartupTrace::Mark("prepared");
    Clock::UseWallClock();  // frames here take real time, whatever headless loop ran before
    if (open) {
      Input::Install();
      if (!UiSystem::installed()) UiSystem::Install();
      result = window.Run();
    }
  }
  // The SDL mixer goes before SDL itself does; what was heard stays in the history.
  if (options.audio) AudioMixer::Install(std::make_unique<SilentMixer>());
  SDL_Quit();
  StartupTrace::Mark("window closed");
  return result;
}

}  // namespace engine
