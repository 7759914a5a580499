#pragma once
// Base of the visible UI components. Draws inside its object's rect; takes taps when raycastTarget is
// set. Switch a graphic off with SetEnabled(false).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/canvas_drawable.h"
#include "engine/ui/ui_kind.h"

namespace engine {

class Material;

class Graphic : public Component, public ICanvasDrawable {
 public:
  Graphic() { AddKindTags(ui_kind::kGraphic); }
  Color color = Color::White();              // tint; alpha multiplies with canvas groups
  bool raycastTarget = true;                 // receives taps
  std::shared_ptr<Material> material;        // null: plain drawing
  // Grows (negative values shrink) the tappable area beyond the rect: left, bottom, right, top units.
  float raycastPadding[4] = {0, 0, 0, 0};

  void Draw(UiDrawContext& context) override {}
  ICanvasDrawable* canvasDrawable() override { return this; }
  bool AppendDrawKey(std::string& key) const override;  // colours and material; subclasses add theirs
  // True when `local` (the object's local units) hits this graphic.
  virtual bool Raycast(Vector2 local) const;

  // Button transitions multiply this on top of `color` without touching `color` itself.
  Color stateTint() const { return state_tint_; }
  void SetStateTint(Color tint) { state_tint_ = tint; }
  Color drawColor(float alpha) const;        // color × stateTint, alpha × `alpha`

 private:
  Color state_tint_ = Color::White();
};

// A graphic that draws nothing but receives taps (invisible touch zones).
class EmptyGraphic : public Graphic {
 public:
  const char* TypeName() const override { return "EmptyGraphic"; }
};

}  // namespace engine
