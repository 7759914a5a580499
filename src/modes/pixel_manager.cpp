#include "modes/pixel_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "data/data_manager.h"
#include "data/element_type.h"
#include "data/game_type.h"
#include "engine/automation/state_dump.h"
#include "engine/core/log.h"
#include "engine/image/material.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "play/common.h"
#include "play/level_hooks.h"
#include "play/level_manager.h"
#include "play/ui_manager.h"

namespace {

constexpr int kHint = 3;
constexpr int kLastStage = 3;
constexpr int kCoarseningSteps = 10;  // the grid first passes from-1 .. from-9

PixelManager* current = nullptr;  // the manager of the running Pixel level, for the dump

}  // namespace

void PixelManager::OnStart(const LevelInfo& data) {
  current = this;
  if (DataManager* settings = DataManager::Instance) {
    pixelateFirst = settings->pixelateFirst;
    pixelateSecond = settings->pixelateSecond;
    pixelateThird = settings->pixelateThird;
    finalImage = settings->finalImage;
    animationSpeed = settings->animationSpeed / 100.0f;
  }
  openedPics = data.openedPictures;
  if (openedPics < 0 || openedPics > kLastStage) {
    // The save file's values are corrected when it is read; a record that reached the level another way
    // still shows the nearest real stage.
    engine::Log::Warning("openedPictures " + std::to_string(openedPics) + " of " + data.directoryName +
                         " is outside 0..3; the level shows the nearest stage");
    openedPics = std::clamp(openedPics, 0, kLastStage);
  }
  arrayOfValues = {pixelateFirst, pixelateSecond, pixelateThird, finalImage};

  taskImage = GetComponent<engine::Image>();
  if (!pixelMaterial) {
    engine::Log::Error("PixelManager has no pixelMaterial; a plain pixelation material is used");
    pixelMaterial = engine::Material::Create("Pixelate");
  }
  if (taskImage) taskImage->material = pixelMaterial;

  if (pixelateButton) {
    if (auto* icon = pixelateButton->GetComponent<engine::Image>(); icon && buttonSprite) icon->sprite = buttonSprite;
    // The button waits hidden in the scene so that other level kinds never show it.
    pixelateButton->gameObject().SetActive(true);
    Common::SetUpCost(&pixelateButton->transform(), LevelManager::hintsCost[kHint]);
  }

  const bool onPicture = DataManager::Instance && DataManager::Instance->removeCleaningButtons;
  if (!onPicture) {
    if (pixelateButton) LevelManager::TryToEducate(ElementType::education_pixelate_button, &pixelateButton->transform());
  } else {
    // Without the cleaning buttons the picture itself is the button; the scene's one stays hidden.
    if (pixelateButton) pixelateButton->gameObject().SetActive(false);
    if (taskImage) taskImage->raycastTarget = true;
    auto* onImage = gameObject().GetComponent<engine::Button>();
    if (!onImage) onImage = gameObject().AddComponent<engine::Button>();
    onImage->transition = engine::Button::Transition::None;
    pixelateButton = onImage;
    LevelManager::TryToEducate(ElementType::education_pixelate_image, &transform());
  }

  if (!pixelateButton) {
    engine::Log::Error("PixelManager has no pixelateButton: the picture cannot be sharpened");
  } else {
    pixelateButton->onClick.RemoveAllListeners();
    pixelateButton->onClick.AddListener([this] { StartCoroutine(Pixelate(openedPics)); });
  }

  SetPixelGrid(arrayOfValues[openedPics]);
  if (openedPics == kLastStage && pixelateButton) pixelateButton->interactable = false;
}

void PixelManager::OnDestroy() {
  if (current == this) {
    current = nullptr;
    UIManager::paidAnimationRunning = false;  // its animation, if one ran, stops with it
  }
}

void PixelManager::SetPixelGrid(int grid) {
  if (!taskImage || !taskImage->material) return;
  // The coarsening phase dips 9 cells below a stage; a stage set under 10 would reach zero or less,
  // which the renderer reads as "not pixelated" and would flash the sharp picture. One cell is the floor.
  const float cells = static_cast<float>(std::max(grid, 1));
  taskImage->material->SetFloat("_PixelCountU", cells);
  taskImage->material->SetFloat("_PixelCountV", cells);
}

engine::Routine PixelManager::Pixelate(int hintCase) {
  if (hintCase < 0 || hintCase >= kLastStage) co_return;  // no stage beyond the last
  const int from = arrayOfValues[hintCase];
  const int to = arrayOfValues[hintCase + 1];
  const int d = std::abs(from - to);

  if (!Common::CanPayHint(kHint)) co_return;
  // Checked and charged in one step, before the animation: the stage belongs to this level whatever
  // happens during the two seconds it animates, and no other hint can spend the same coins meanwhile.
  ++openedPics;
  UIManager::HintEvent(kHint);
  UIManager::paidAnimationRunning = true;
  Common::PlaySound("pixelate");
  // Two equal stages would divide by zero and wait forever with the button off; one step of time
  // is spread over the nine values instead.
  const float delay = (animationSpeed / 0.2f) / static_cast<float>(std::max(d, 1));

  if (pixelateButton) pixelateButton->interactable = false;
  int i = 1;
  co_await engine::WaitForSeconds{animationSpeed};
  for (;;) {
    SetPixelGrid(from - i);
    ++i;
    if (i >= kCoarseningSteps) break;
    co_await engine::WaitForSeconds{animationSpeed};
  }

  int last = from;
  for (i = 1; i < d + kCoarseningSteps; ++i) {
    co_await engine::WaitForSeconds{delay};
    last = from + i - (kCoarseningSteps - 1);
    SetPixelGrid(last);
  }
  // A stage table that does not grow would otherwise end away from the stage it records.
  if (last != to) SetPixelGrid(to);

  UIManager::paidAnimationRunning = false;
  if (pixelateButton && hintCase != kLastStage - 1 && !UIManager::levelCompleted) pixelateButton->interactable = true;
}

namespace {

nlohmann::ordered_json PixelDump() {
  if (!current || !UIManager::current || LevelManager::type != GameType::Pixel) return nullptr;
  PixelManager& m = *current;
  nlohmann::ordered_json out;
  out["openedPics"] = m.openedPics;
  out["arrayOfValues"] = m.arrayOfValues;
  const engine::Material* material = m.taskImage ? m.taskImage->material.get() : nullptr;
  out["pixelCountU"] = material ? material->GetFloat("_PixelCountU", 0) : 0.0f;
  out["pixelCountV"] = material ? material->GetFloat("_PixelCountV", 0) : 0.0f;
  out["buttonOnPicture"] = m.pixelateButton && &m.pixelateButton->gameObject() == &m.gameObject();
  out["interactable"] = m.pixelateButton && m.pixelateButton->interactable;
  return out;
}

}  // namespace

void RegisterPixelComponents() {
  engine::ComponentRegistry::Register<PixelManager>("PixelManager", [](PixelManager& m, engine::FieldReader& f) {
    f.ComponentRef("pixelateButton", m.pixelateButton);
    f.Sprite("buttonSprite", m.buttonSprite);
    // The material is named by its shader; each scene load gets its own, so the counts never leak
    // from one level into the next.
    if (f.Has("pixelMaterial")) {
      std::string shader;
      f.Read("pixelMaterial", shader);
      if (!shader.empty()) m.pixelMaterial = engine::Material::Create(shader);
    }
  });

  play_hooks::modeStarters[GameType::Pixel] = [](UIManager& board, const LevelInfoRef& data) {
    PixelManager* manager = board.taskImage ? board.taskImage->GetComponent<PixelManager>() : nullptr;
    if (!manager) {
      engine::Log::Error("The picture has no PixelManager: the level shows the plain picture");
      return;
    }
    manager->SetEnabled(true);
    manager->OnStart(*data);
  };

  static bool dumped = false;
  if (!dumped) {
    dumped = true;
    engine::StateDump::Register("pixel", PixelDump);
  }
}
