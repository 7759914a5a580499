#include "engine/backend/sdl/surface_presenter.h"

namespace engine::priv {
namespace {

// The frame's pixels as an SDL surface, without copying them; the blits only read it.
SDL_Surface* Wrap(const Frame& frame) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(frame.data()), frame.width(),
                                                      frame.height(), 32, frame.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  return s;
}

// Black everywhere outside `dest`: the bars beside or above and below a frame of another shape.
void PaintBars(SDL_Surface* target, const SDL_Rect& dest) {
  const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
  const int right = dest.x + dest.w, bottom = dest.y + dest.h;
  const SDL_Rect bars[] = {{0, 0, target->w, dest.y},
                           {0, bottom, target->w, target->h - bottom},
                           {0, dest.y, dest.x, dest.h},
                           {right, dest.y, target->w - right, dest.h}};
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(target, &bar, black);
}

}  // namespace

SurfacePresenter::~SurfacePresenter() {
  if (staging_) SDL_FreeSurface(staging_);
}

bool SurfacePresenter::Open() { return SDL_GetWindowSurface(window_) != nullptr; }

void SurfacePresenter::OutputSize(int* width, int* height) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target) {
    *width = target->w;
    *height = target->h;
  } else {
    SDL_GetWindowSizeInPixels(window_, width, height);
  }
}

bool SurfacePresenter::Present(const Frame& frame, const SDL_Rect& dest) {
  // A resize hands out a new surface; asking each time picks it up.
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  SDL_Surface* source = target ? Wrap(frame) : nullptr;
  if (!source) return false;
  PaintBars(target, dest);
  bool ok;
  if (dest.w == frame.width() && dest.h == frame.height()) {
    SDL_Rect at = dest;   // SDL clips the rectangle it is given
    ok = SDL_BlitSurface(source, nullptr, target, &at) == 0;
  } else {
    ok = Stretch(source, target, dest);
  }
  SDL_FreeSurface(source);
  return ok && SDL_UpdateWindowSurface(window_) == 0;
}

// Linear filtering needs both sides in one format, so the frame is converted whole first; where SDL
// cannot filter that format, the nearest pixel still shows the frame.
bool SurfacePresenter::Stretch(SDL_Surface* source, SDL_Surface* target, const SDL_Rect& dest) {
  if (!staging_ || staging_->w != source->w || staging_->h != source->h ||
      staging_->format->format != target->format->format) {
    if (staging_) SDL_FreeSurface(staging_);
    staging_ = SDL_CreateRGBSurfaceWithFormat(0, source->w, source->h, 32, target->format->format);
    if (!staging_) return false;
    SDL_SetSurfaceBlendMode(staging_, SDL_BLENDMODE_NONE);
  }
  if (SDL_BlitSurface(source, nullptr, staging_, nullptr) != 0) return false;
  SDL_Rect at = dest;
  if (SDL_SoftStretchLinear(staging_, nullptr, target, &at) == 0) return true;
  at = dest;
  return SDL_BlitScaled(staging_, nullptr, target, &at) == 0;
}

bool SurfacePresenter::ReadBack(Frame* out) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return false;
  out->Resize(target->w, target->h);
  if (SDL_LockSurface(target) != 0) return false;
  const int rc = SDL_ConvertPixels(target->w, target->h, target->format->format, target->pixels, target->pitch,
                                   SDL_PIXELFORMAT_RGBA32, out->data(), target->w * 4);
  SDL_UnlockSurface(target);
  if (rc != 0) return false;
  for (int y = 0; y < out->height(); ++y)
    for (Color32* p = out->Row(y); p != out->Row(y) + out->width(); ++p) p->a = 255;
  return true;
}

}  // namespace engine::priv
