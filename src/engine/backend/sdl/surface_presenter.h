#pragma once
// Shows the software renderer's frame in the window through SDL's window surface: the pixels are
// converted (and, for a fixed frame size, scaled) on the CPU and handed to the window system as they
// are. There is no GPU context to make, which on X11 (XShm) saves most of a first start. Where a video
// driver has no native framebuffer (Wayland), SDL backs the surface with a texture of its own; the
// SDL_FRAMEBUFFER_ACCELERATION hint chooses that on X11 too.
#include <SDL.h>

#include "engine/render/frame.h"

namespace engine::priv {

class SurfacePresenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
  ~SurfacePresenter();
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  // Makes the window's surface (call once after the window exists); false, with SDL's reason in
  // SDL_GetError, when the driver can give none.
  bool Open();
  // The surface's size in pixels: what the frame is fitted into.
  void OutputSize(int* width, int* height);
  // Puts `frame` into `dest` (output pixels), paints the rest black and shows it. False on failure.
  bool Present(const Frame& frame, const SDL_Rect& dest);
  // What the window last showed, opaque, top row first.
  bool ReadBack(Frame* out);

 private:
  bool Stretch(SDL_Surface* source, SDL_Surface* target, const SDL_Rect& dest);

  SDL_Window* window_;
  SDL_Surface* staging_ = nullptr;   // a fixed frame in the window's pixel format, before it is scaled
};

}  // namespace engine::priv
