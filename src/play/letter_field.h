#pragma once
// One position of the answer row: empty, placed (shows a tile's letter, letterReference set) or
// locked (a revealed letter, final for the level). A horizontal swipe over the row clears it when the
// cleaning buttons are hidden.
#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class Text;
}
class Letter;

class LetterField : public engine::Component, public engine::IDragHandler, public engine::IEndDragHandler {
 public:
  engine::Text* text = nullptr;           // the letter shown; the "Text" child
  bool isEmpty = true;
  bool isLocked = false;
  bool isLast = false;                    // received the latest tile
  bool isDragged = false;                 // this drag already cleared the row
  Letter* letterReference = nullptr;      // the tile shown here; null when empty or locked

  static constexpr float kSwipeClearPixels = 200;

  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void Awake() override;                  // finds text when the template left it unset
  const char* TypeName() const override { return "LetterField"; }
};
