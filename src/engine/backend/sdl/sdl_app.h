#pragma once
// The window backend: one resizable window that presents the UI's frame, feeds the mouse (as finger 0),
// the wheel and the keys to Input, plays sound through SDL_mixer, and runs the engine at a steady frame
// rate. Minimising pauses the application, restoring resumes it; focus changes reach the game as focus
// events; closing the window quits.
//
// The caller registers scenes and components first (the app's main), then hands over, with the
// loading of the first scene as `prepare` when it can overlap the opening of the window:
//
//   engine::WindowOptions options;
//   options.prepare = [] { engine::SceneManager::LoadSceneNow(0); };
//   return engine::RunWindowed(options);
//
// No SDL type appears here, so callers need no SDL headers.
#include <functional>
#include <string>

namespace engine {

struct WindowOptions {
  std::string title = "Stellapix";
  int width = 540;                 // initial client size in pixels; the user may resize
  int height = 960;
  int frameWidth = 0;              // size of the frame the game draws; 0 = the window's own pixels.
  int frameHeight = 0;             // A fixed frame is scaled into the window, keeping its shape.
  double fps = 60;                 // frame pacing target
  bool audio = true;               // false: keep the silent mixer
  int frames = 0;                  // > 0: stop after that many frames (tests, captures)
  std::string screenshot;          // with `frames`: PNG of the window's content after the last frame
  bool hidden = false;             // no visible window (offscreen checks); everything else the same
  std::function<void(int)> onFrame;  // after each frame, with the frames run so far (tests)
  // Work that needs no window (loading the start scene: files, pictures, sounds, fonts), run on a
  // helper thread while this thread opens the window, and joined before the first frame. Meanwhile
  // the window touches no engine state, and the work must not touch SDL.
  std::function<void()> prepare;
};

int RunWindowed(const WindowOptions& options);   // returns the process exit code (0, or 1 on failure)

// Tests: queues a left-button click at window point (x, y) in SDL's event queue, as the desktop
// would deliver one; the next frames of RunWindowed take it through the window's mouse handling.
void QueueWindowClick(int x, int y);
void QueueWindowMouseMove(int x, int y);   // the mouse moving there, no button held
// Tests: queues what the desktop sends when the window is minimised, restored, loses or gains the
// focus, or is closed (a close comes as a window event and as a quit, both queued).
enum class WindowChange { Minimise, Restore, FocusLost, FocusGained, Close };
void QueueWindowChange(WindowChange change);
// Tests: resizes the open window's client area, as a user dragging its edge would; the size change
// reaches the game through the window system's events, in the next frames.
void ResizeWindow(int width, int height);

}  // namespace engine
