/*
 * Shows a level's text clue in the panel wired to the board's picture. The registered starter
 * finds the manager on that picture and calls OnStart, which reads the clue from LevelManager, so
 * imageText must be set before the level starts.
 */
#include "modes/image_text_manager.h"

#include <algorithm>

#include "data/data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "play/level_hooks.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"

// The size and position changes are added to the current values, so a second call on the same
// panel enlarges it again. With a centred pivot, raising by 237 offsets about half of the 475
// growth and the lower edge moves by only half a unit.
void ImageTextManager::EnlargeForTextOnly(engine::GameObject* area, engine::Text* label) {
  if (area) {
    if (auto* rect = area->GetComponent<engine::RectTransform>()) {
      rect->sizeDelta.y += kTextOnlyGrowth;
      rect->anchoredPosition.y += kTextOnlyRaise;
    }
  }
  // Only ever raises the limit: 60 becomes 80, while 90 stays 90.
  if (label) label->resizeTextMaxSize = std::max(label->resizeTextMaxSize, kTextOnlyMaxFont);
}

void ImageTextManager::OnStart() {
  if (!textArea || !text) {
    engine::Log::Error("ImageTextManager on " + gameObject().Path() + " has no text panel or label; the clue is not shown");
    return;
  }
  textArea->SetActive(true);
  text->text = LevelManager::imageText;
  if (DataManager::Instance && DataManager::Instance->onlyText) EnlargeForTextOnly(textArea, text);
}

namespace {

void StartImageText(UIManager& board, const LevelInfoRef&) {
  ImageTextManager* manager = board.taskImage ? board.taskImage->GetComponent<ImageTextManager>() : nullptr;
  if (!manager) {
    engine::Log::Error("The board's picture has no ImageTextManager; the clue of this level is not shown");
    return;
  }
  manager->OnStart();
}

}  // namespace

void RegisterImageTextComponents() {
  engine::ComponentRegistry::Register<ImageTextManager>(
      "ImageTextManager", [](ImageTextManager& m, engine::FieldReader& f) {
        f.Object("textArea", [&m](engine::GameObject* o) { m.textArea = o; });
        f.ComponentRef("text", m.text);
      });
  play_hooks::modeStarters[GameType::ImageText] = &StartImageText;
}
