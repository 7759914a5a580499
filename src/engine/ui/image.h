#pragma once
// Draws a sprite stretched over the rect, tinted by color. Without a sprite it draws the white texture
// tinted (a plain coloured box).
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_kind.h"

namespace engine {

struct Sprite;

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

  void SetNativeSize();                      // rect size = sprite size in pixels
  Rect DrawnRect() const;                    // local rect actually covered (aspect and fill applied)

  void Draw(UiDrawContext& context) override;
  // True when Draw paints every pixel of a width x height frame in an opaque colour, so the frame
  // needs no clear under it.
  bool PaintsWholeFrame(const Matrix2D& localToScreen, float alpha, int width, int height) const;
  bool AppendDrawKey(std::string& key) const override;
  const char* TypeName() const override { return "Image"; }
};

}  // namespace engine
