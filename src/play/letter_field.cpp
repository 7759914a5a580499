#include "play/letter_field.h"

#include <cmath>

#include "data/data_manager.h"
#include "engine/ui/text.h"
#include "play/ui_manager.h"

void LetterField::Awake() {
  if (!text) text = GetComponentInChildren<engine::Text>(true);
}

void LetterField::OnDrag(engine::PointerEventData& eventData) {
  // The swipe replaces the clear button, so it only exists where that button is hidden.
  if (!DataManager::Instance || !DataManager::Instance->removeCleaningButtons || isDragged) return;
  if (std::fabs(eventData.pressPosition.x - eventData.position.x) > kSwipeClearPixels) {
    if (UIManager::current) UIManager::current->ClearAll();
    isDragged = true;
  }
}

void LetterField::OnEndDrag(engine::PointerEventData&) { isDragged = false; }
