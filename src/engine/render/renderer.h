#pragma once
// The software renderer: draws pictures, solid shapes, particles and text into a Frame.
//
// Coordinates. Everything is in frame pixels: (0, 0) is the upper-left corner of the frame, x grows to
// the right and y DOWNWARD. Pixel (i, j) covers [i, i+1) x [j, j+1) and is drawn when its centre
// (i + 0.5, j + 0.5) lies inside the shape (no edge smoothing, except rounded corners and text).
//
// Quads. A quad's `transform` maps the unit square to the frame: local (0, 0) is the picture's
// upper-left corner, (1, 0) upper-right, (0, 1) lower-left, (1, 1) lower-right. QuadFromRect(r) gives the
// axis-aligned quad of a rectangle; QuadFromCenter() a rotated one (positive degrees turn clockwise on
// screen, because y points down). Textures keep row 0 at the BOTTOM: the source rectangle is in texture
// pixels measured from the lower-left, and its bottom row lands at the quad's lower edge (local y = 1).
//
// Colours are straight alpha. Sources blend "over" the frame; a tint multiplies every channel of the
// sampled texel (alpha included) and `opacity` multiplies alpha once more.
//
// Materials (engine::Material) are read by parameter name:
//   "_PixelCountU", "_PixelCountV" (floats > 0)  pixelation: the picture's rectangle is split into U x V
//                                                 flat cells, each the colour at its cell's centre.
//   "_Alpha" (float)                             multiplies the picture's opacity.
//   "_MaskTex" (texture)                         its alpha multiplies the picture's alpha per pixel; the
//                                                 mask is stretched over the whole quad (row 0 = bottom).
//
// Clipping. PushClip() intersects a rectangle with the current clip; PopClip() restores it. Every draw
// call honours the clip (scroll lists and masks clip their children this way).
//
// Index: Frame access, clip stack, DrawSprite / DrawQuad / DrawNineSlice, FillRect / FillQuad /
// FillRoundedRect / FillSoftRoundedRect, DrawParticles, DrawText / MeasureText.
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/image/material.h"
#include "engine/image/texture.h"
#include "engine/render/frame.h"
#include "engine/render/text_layout.h"

namespace engine {

// One quad of a particle system: a square of side `size` centred on `position`, turned `rotation`
// degrees clockwise, in `color` (times the texture, when one is given).
struct Particle {
  Vector2 position;
  float size = 1;
  float rotation = 0;
  Color color = Color::White();
};

// Edges of a nine-slice picture, in texture pixels, inside the source rectangle.
struct Borders {
  float left = 0, bottom = 0, right = 0, top = 0;
};

Matrix2D QuadFromRect(const Rect& rect);                                       // unit square -> rect
Matrix2D QuadFromCenter(Vector2 center, Vector2 size, float degrees);          // rotated about its centre

class Renderer {
 public:
  explicit Renderer(Frame& frame);

  Frame& frame() { return frame_; }
  void Clear(Color color) { frame_.Clear(color); }

  void PushClip(const Rect& rect);   // clip = clip ∩ rect (frame pixels) until the matching PopClip
  void PopClip();                    // extra pops are ignored
  Rect CurrentClip() const;          // the clip in force, as a rectangle of whole pixels
  int ClipDepth() const { return static_cast<int>(clips_.size()) - 1; }

  // A texture's `source` rectangle (texture pixels, origin lower-left; an empty rect means the whole
  // texture) drawn over the quad `transform`. Sampling follows texture.filter. nullptr texture = white.
  void DrawQuad(const Texture* texture, const Rect& source, const Matrix2D& transform, Color tint = Color::White(),
                float opacity = 1, const Material* material = nullptr);
  void DrawSprite(const Texture& texture, const Rect& source, const Rect& dest, Color tint = Color::White(),
                  float opacity = 1, const Material* material = nullptr);  // axis-aligned DrawQuad
  // A panel whose corners keep their size while the middle stretches; `border_scale` converts border
  // texture pixels to frame pixels. Borders shrink evenly when the rectangle is smaller than them.
  void DrawNineSlice(const Texture& texture, const Rect& source, const Borders& borders, const Rect& dest,
                     Color tint = Color::White(), float opacity = 1, float border_scale = 1);

  void FillRect(const Rect& rect, Color color);                         // axis-aligned solid rectangle
  void FillQuad(const Matrix2D& transform, Color color);                // solid unit square under transform
  void FillRoundedRect(const Rect& rect, float radius, Color color);    // smoothed corners
  // A rounded rectangle whose edge fades out over `softness` pixels, centred on the edge: 1 gives a
  // smooth edge, a dozen a soft drop shadow. The radius is clamped to half the shorter side.
  // `covered`, when given, is a rectangle that something opaque drawn next will paint over (the face
  // above a shadow): its pixels are skipped.
  void FillSoftRoundedRect(const Rect& rect, float radius, float softness, Color color,
                           const Rect* covered = nullptr);

  // Many small quads in one call; `texture` (may be nullptr for plain squares) is drawn whole on each.
  void DrawParticles(std::span<const Particle> particles, const Texture* texture = nullptr);

  // UTF-8 text laid out inside `rect` (see TextStyle); returns the layout it drew (its size is the one
  // best fit chose). Glyphs are clipped to the current clip, not to rect.
  TextLayout DrawText(std::string_view utf8, const Rect& rect, const TextStyle& style);
  void DrawLayout(const TextLayout& layout, Color color);  // a layout made earlier with TextLayout::Build

 private:
  struct Box {
    int x0, y0, x1, y1;
  };
  struct QuadJob;

  Color32* ScratchRow(int n);
  uint8_t* ScratchCoverage(int n);
  void DrawAxisAligned(const QuadJob& job, const Box& box);
  void DrawGeneral(const QuadJob& job, const Box& box);
  bool PrepareBox(const Matrix2D& transform, Box& box) const;

  Frame& frame_;
  std::vector<Box> clips_;
  std::vector<Color32> scratch_;
  std::vector<uint8_t> coverage_;
  std::vector<int> columns_;
  std::vector<int> weights_;
  std::vector<uint16_t> weight_lanes_;  // per column: 4 x (256 - w) then 4 x w, for the SIMD lerp
  std::vector<Color32> vertical_;       // one row of the texel span, already blended between two rows
};

}  // namespace engine
