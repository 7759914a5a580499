/*
 * Fills the popup with a cloud record and passes that record on when the player accepts; Init
 * keeps its own copy because the click comes later.
 */
#include "data/save_popup.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

void SavePopup::Init(DataToSave cloud, std::function<void(const DataToSave&)> accept) {
  cloud_ = std::move(cloud);
  accept_ = std::move(accept);
  if (coins) coins->text = std::to_string(cloud_.coinsCount);
  // Lines are added to the text already there, and listeners are added too, so Init belongs once
  // per popup.
  if (info)
    for (const auto& level : cloud_.levelsInfo)
      if (level) info->text += level->directoryName + " " + std::to_string(level->currentLevel) + "\n";
  if (yes)
    yes->onClick.AddListener([this] {
      if (accept_) accept_(cloud_);
    });
  if (no) no->onClick.AddListener([this] { engine::GameObject::Destroy(&gameObject()); });
}
