#pragma once
// A UTF-8 label drawn with the bundled font inside the rect.
#include <string>

#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_anchor.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  std::string text;                           // UTF-8
  std::string font;                           // font resource name; empty: the bundled font
  int fontSize = 14;                          // canvas units
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;                      // multiple of the font's line height
  bool resizeTextForBestFit = false;          // shrink (down to min) or grow (up to max) to fit the rect
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  Text() {
    AddKindTags(ui_kind::kText);
    color = Color(0.196f, 0.196f, 0.196f, 1);
  }

  Vector2 PreferredSize() const;              // unwrapped size of the text at fontSize, canvas units
  TextStyle StyleAt(float scale) const;       // how it is drawn at `scale` pixels per canvas unit

  void Draw(UiDrawContext& context) override;
  bool AppendDrawKey(std::string& key) const override;
  void AppendSizeKey(std::string& key) const;  // what its size and wrapping depend on (not its colour)
  const char* TypeName() const override { return "Text"; }
};

}  // namespace engine
