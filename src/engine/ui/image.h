#pragma once
// Draws a sprite stretched over the rect, tinted by color. Without a sprite it draws the white texture
// tinted (a plain coloured box).
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_kind.h"

namespace engine {

struct Sprite;
class Renderer;

class Image : public Graphic {
 public:
  Image() { AddKindTags(ui_kind::kImage); }
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;                  // Sliced draws as Simple (sprites carry no borders)
  bool preserveAspect = false;               // fit the sprite inside the rect keeping its ratio
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;                        // 0: from the left / bottom, 1: from the right / top
  float fillAmount = 1;                      // Filled: visible fraction 0..1
  // The look of a control, in canvas units. A plain image (no sprite, no material) draws with rounded
  // corners; a picture keeps its square corners and gets the shadow and backing below it.
  float cornerRadius = 0;
  Color shadowColor{0, 0, 0, 0};             // transparent: no shadow
  Vector2 shadowOffset{0, 0};                // y up: a negative y puts the shadow below
  float shadowSoftness = 0;                  // width of the shadow's fading edge (0: a hard edge)
  // Drawn under a picture that has a material, through that material, so a transparent picture shows
  // this colour wherever it is revealed (a scratched spot of a cut-out picture, say).
  Color backingColor{0, 0, 0, 0};

  void SetNativeSize();                      // rect size = sprite size in pixels
  Rect DrawnRect() const;                    // local rect actually covered (aspect and fill applied)

  void Draw(UiDrawContext& context) override;
  // Shadow, backing and rounded face of the quad `quad` (frame pixels); true when the face is drawn
  // too, so Draw has nothing left to do. Turned or skewed quads keep the plain look.
  bool DrawLook(Renderer& renderer, const Matrix2D& localToScreen, const Matrix2D& quad, Color face) const;
  // True when Draw paints every pixel of a width x height frame in an opaque colour, so the frame
  // needs no clear under it.
  bool PaintsWholeFrame(const Matrix2D& localToScreen, float alpha, int width, int height) const;
  bool AppendDrawKey(std::string& key) const override;
  const char* TypeName() const override { return "Image"; }
};

}  // namespace engine
