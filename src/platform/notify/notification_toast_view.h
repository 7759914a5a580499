#pragma once
// Draws the system's notification toast: a rounded card across the top of the screen with the app's
// icon and name, the title in bold and the text below it. It sits on its own canvas above every game
// canvas and takes no taps, as the system's overlay does not belong to the game's UI.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/text_layout.h"
#include "engine/ui/canvas_drawable.h"

namespace engine {
class Texture;
}

namespace platform {

class NotificationToastView : public engine::Component, public engine::ICanvasDrawable {
 public:
  static constexpr int kSortingOrder = 30000;  // above every canvas a game scene uses

  std::string appName;
  std::string when = "now";  // beside the app's name, in the player's language
  std::string title;
  std::string text;
  std::string icon;   // resource path; a missing one draws the app's default badge
  float alpha = 1;

  void SetIcon(const std::string& path);  // loads the picture once per change
  void Draw(engine::UiDrawContext& context) override;
  engine::ICanvasDrawable* canvasDrawable() override { return this; }
  bool AppendDrawKey(std::string& key) const override;
  // `text` itself when it fits `rect`, else its longest start (whole characters, trailing blanks
  // dropped) followed by an ellipsis that does.
  static std::string Shorten(const std::string& text, const engine::Rect& rect, const engine::TextStyle& style);

 private:
  std::shared_ptr<engine::Texture> icon_texture_;
  std::string loaded_icon_;
  bool icon_tried_ = false;
  std::string fitted_for_;    // title, text and card width the two texts below were fitted to
  std::string fitted_title_;
  std::string fitted_text_;
};

}  // namespace platform
