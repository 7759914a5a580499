#pragma once
// The text clue of image-text levels: a panel over the lower part of the picture, filled with the
// level's imageText. With DataManager::onlyText there is no picture, so the panel grows over the whole
// picture area and its label may use a larger font. The multiple-choice mode reuses the same panel for
// its questions (found as the scene's ImageTextManager).
#include "engine/core/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class ImageTextManager : public engine::Component {
 public:
  // Scene fields.
  engine::GameObject* textArea = nullptr;  // the panel, hidden until a level uses it
  engine::Text* text = nullptr;            // the label inside textArea

  // How a text-only level enlarges the panel (the multiple-choice mode's text-only questions too).
  static constexpr float kTextOnlyGrowth = 475;
  static constexpr float kTextOnlyRaise = 237;
  static constexpr int kTextOnlyMaxFont = 80;

  void OnStart();  // called by the board for an ImageText level
  // Grows `area` over the picture and lets `label` grow its font; shared with the multiple-choice mode.
  static void EnlargeForTextOnly(engine::GameObject* area, engine::Text* label);

  const char* TypeName() const override { return "ImageTextManager"; }
};

// Field reader and the board's starter for ImageText levels.
void RegisterImageTextComponents();
