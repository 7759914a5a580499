/*
 * Fills a set of picture slots from one level's image files, on the board and on the win popup
 * alike. Registration installs the field reader that supplies the slots, plus one hook for each
 * place. The board's hook first blanks the single picture, then both go through Show, which
 * creates the template under the given parent, finds the manager inside it and has it load a
 * texture per slot.
 */
#include "modes/four_images_manager.h"

#include <algorithm>

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/image/sprite.h"
#include "engine/io/resource_store.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "play/common.h"
#include "play/level_hooks.h"
#include "play/ui_manager.h"

// The separator is a single backslash, and any number below 2 gives the unsuffixed name. For
// directory "Cats" and level 7, slot 1 gives Cats\7 and slot 3 gives Cats\7_3.
std::string FourImagesManager::PicturePath(const std::string& directoryName, int currentLevel, int picNum) {
  std::string path = directoryName + "\\" + std::to_string(currentLevel);
  if (picNum >= 2) path += "_" + std::to_string(picNum);
  return path;
}

std::shared_ptr<engine::Texture> FourImagesManager::CreateSprite(const std::string& directoryName, int currentLevel,
                                                                 int picNum) {
  return engine::Resources::LoadTexture(PicturePath(directoryName, currentLevel, picNum));
}

// Slot numbers follow the position in images, so an unset slot or a missing picture is skipped
// without shifting the pictures after it.
void FourImagesManager::OnStart(const std::string& directoryName, int currentLevel) {
  for (size_t i = 0; i < images.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    std::shared_ptr<engine::Texture> texture = CreateSprite(directoryName, currentLevel, slot);
    if (!images[i]) {
      engine::Log::Warning("FourImagesManager on " + gameObject().Path() + ": picture slot " + std::to_string(slot) +
                           " is not set");
      continue;
    }
    if (!texture) {
      // One missing picture must not cost the level: the slot stays empty and the others still show.
      engine::Log::Warning("No picture " + PicturePath(directoryName, currentLevel, slot) +
                           " for a four-pictures level; its slot stays empty");
      images[i]->sprite = nullptr;
      // The slot object stays in the layout; zero alpha only makes it invisible.
      images[i]->color.a = 0;
      continue;
    }
    images[i]->sprite = engine::Sprite::Create(
        texture, engine::Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        {0.5f, 0.5f});
  }
}

FourImagesManager* FourImagesManager::Show(const std::string& templateName, engine::GameObject& parent,
                                           const std::string& directoryName, int currentLevel) {
  engine::GameObject* created = Common::CreateFromPrefab(templateName, &parent.transform());
  if (!created) return nullptr;  // the template store has said which one is missing
  auto* manager = created->GetComponentInChildren<FourImagesManager>(true);
  if (!manager) {
    engine::Log::Error("The template \"" + templateName + "\" has no FourImagesManager");
    return nullptr;
  }
  manager->OnStart(directoryName, currentLevel);
  return manager;
}

namespace {

// The board's part of a four-pictures level: the single picture makes way for the grid of slots.
void StartFourImages(UIManager& board, const LevelInfoRef& data) {
  engine::Image* picture = board.taskImage;
  // Both are checked before anything changes, so a failed start leaves the picture as it was.
  if (!picture || !data) {
    engine::Log::Error("A four-pictures level needs the board's taskImage");
    return;
  }
  picture->sprite = nullptr;
  const engine::Color level = UIManager::levelColor;
  // Darkens the level colour by 0.3 per channel, stopping at zero: 0.8 becomes 0.5 and 0.2 becomes
  // 0. Taking 1 from an alpha of at most 1 leaves 0, so the emptied picture does not show behind
  // the slots.
  picture->color = engine::Color(std::max(0.0f, level.r - 0.3f), std::max(0.0f, level.g - 0.3f),
                                 std::max(0.0f, level.b - 0.3f), std::max(0.0f, level.a - 1.0f));
  // The template becomes a child of this picture, whose own grid would otherwise arrange it as a
  // cell.
  if (auto* grid = picture->GetComponent<engine::GridLayoutGroup>()) grid->SetEnabled(false);
  FourImagesManager::Show("FourPictures", picture->gameObject(), data->directoryName, data->currentLevel);
}

}  // namespace

void RegisterFourImagesComponents() {
  engine::ComponentRegistry::Register<FourImagesManager>(
      "FourImagesManager", [](FourImagesManager& m, engine::FieldReader& f) {
        f.ComponentRefs("images", m.images);
      });
  play_hooks::modeStarters[GameType::FourImages] = &StartFourImages;
  play_hooks::showFourPicturesWin = [](engine::GameObject& picture, const std::string& directoryName, int level) {
    // True means the template and its manager were found; slots may still be empty.
    return FourImagesManager::Show("FourPicsWinpopup", picture, directoryName, level) != nullptr;
  };
}
