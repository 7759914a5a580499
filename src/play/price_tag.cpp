#include "play/price_tag.h"

#include <algorithm>
#include <string>

#include "data/data_manager.h"
#include "data/game_type.h"
#include "data/named_texts.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "play/level_manager.h"

namespace {

constexpr float kShortShade = 0.45f;  // how dark a badge goes, and how red its white number turns
constexpr float kShortCover = 0.6f;   // the least a short badge covers what lies under it

struct Step {
  int hint;
  const char* text;
};

// The one paid step of each picture mode, with how its price reads.
bool PictureStep(Step& out) {
  switch (LevelManager::type) {
    case GameType::Pixel: out = {3, "price_step"}; return true;
    case GameType::Erasure: out = {5, "price_scratch"}; return true;
    case GameType::Planks: {
      const bool aim = DataManager::Instance && DataManager::Instance->isMovingAimType;
      out = {4, aim ? "price_shot" : "price_plank"};
      return true;
    }
    default: return false;
  }
}

}  // namespace

void PriceTag::Update() {
  DataManager* dm = DataManager::Instance;
  if (!dm) return;
  int number = hint;
  std::string name = text;
  if (pictureStep) {
    Step step{};
    if (!PictureStep(step)) {
      gameObject().SetActive(false);
      return;
    }
    number = step.hint;
    name = step.text;
  } else if (LevelManager::type == GameType::ChoseAnAnswer && number >= 0 && number < 3) {
    number += 6;
  }
  if (number < 0 || number >= static_cast<int>(LevelManager::hintsCost.size())) return;

  const int now = LevelManager::hintsCost[number];
  if (now != price_ && !name.empty()) {
    if (auto* label = GetComponentInChildren<engine::Text>(true))
      label->text = FillIn(dm->GetNamedText(name, ""), std::to_string(now));
  }
  price_ = now;
  if (const bool isShort = dm->coins < now; isShort != short_) ShowShort(isShort);
}

// The badge is this tag's own and gets its colour back; the label is multiplied in and divided out
// again, so the greying of a disabled button's labels keeps its own say.
void PriceTag::ShowShort(bool isShort) {
  short_ = isShort;
  if (auto* badge = GetComponent<engine::Image>()) {
    if (isShort) {
      badgeColor_ = badge->color;
      // A dark see-through badge only darkens by covering more.
      badge->color = engine::Color(badgeColor_.r * kShortShade, badgeColor_.g * kShortShade,
                                   badgeColor_.b * kShortShade, std::max(badgeColor_.a, kShortCover));
    } else {
      badge->color = badgeColor_;
    }
  }
  const float f = isShort ? kShortShade : 1.0f / kShortShade;
  if (auto* label = GetComponentInChildren<engine::Text>(true)) {
    label->color.g *= f;
    label->color.b *= f;
  }
}
