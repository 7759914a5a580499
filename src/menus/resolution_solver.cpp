#include "menus/resolution_solver.h"

#include <algorithm>
#include <cmath>

#include "data/data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace {

// The first object with the tag, active or not: the win popup's picture waits inactive.
engine::GameObject* FirstTagged(const char* tag) {
  for (engine::GameObject* o : engine::GameObject::AllObjects(true))
    if (o->CompareTag(tag)) return o;
  return nullptr;
}

}  // namespace

void ResolutionSolver::ResetStatics() {
  ratio = 0;
  ratio2 = false;
  shift = {};
}

bool ResolutionSolver::ThirdRow() const {
  return !DataManager::Instance || DataManager::Instance->isThirdRowRequired;
}

void ResolutionSolver::SetShiftForBanner(bool shifted) {
  if (hooks.setShiftForBanner) hooks.setShiftForBanner(shifted);
}

void ResolutionSolver::Start() {
  layout = GetComponent<engine::GridLayoutGroup>();
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  ratio = std::max(w, h) / std::min(w, h);
  // The cell and banner formulas were made for phones, 16:9 and longer. On a squarer screen (a tablet,
  // a landscape window) the canvas shows the whole 16:9 reference with room to spare, so the tray is
  // sized as on a 16:9 phone rather than growing past the portrait column.
  const float layoutRatio = std::max(ratio, 16.0f / 9.0f);
  canvasWidth = static_cast<int>(std::ceil(layoutRatio * 730.0f));
  int budget = static_cast<int>(std::ceil(2300.0f / layoutRatio));
  const bool thirdRow = ThirdRow();
  if (thirdRow) budget += 650;
  const int letters = DataManager::Instance ? DataManager::Instance->fullLettersCount : 0;
  if (letters > 0) {
    sizeX = budget / letters;
  } else {
    // The service keeps the count inside 8..30; without one there is no tray to size.
    engine::Log::Warning("fullLettersCount is not set; the letter cells keep their size");
    sizeX = layout ? static_cast<int>(layout->cellSize.x) : 0;
  }
  ratio2 = ratio >= 2.0f;
  if (ratio2) {
    sizeX += 5;
    if (auto* scaler = engine::GameObject::FindObjectOfType<engine::CanvasScaler>(true))
      scaler->referenceResolution = scaler->referenceResolution + engine::Vector2{0, 120};
    if (engine::GameObject* win = FirstTagged("winImage"))
      if (engine::GameObject* holder = win->parent())
        if (auto* rt = holder->GetComponent<engine::RectTransform>()) rt->sizeDelta = rt->sizeDelta - engine::Vector2{0, 92};
  }
  if (layout) {
    layout->cellSize = {static_cast<float>(sizeX), thirdRow ? 100.0f : 150.0f};
    layout->constraintCount = thirdRow ? 3 : 2;
  }

  DataManager* dm = DataManager::Instance;
  if (dm && dm->adsSettings && dm->adsSettings->adMobBanner && dm->IsAdsAllowed()) {
    if (hooks.bannerReady && hooks.bannerReady()) {
      ReduceSizeForBanner();
      if (hooks.showBanner) hooks.showBanner();
    } else {
      SetShiftForBanner(false);
    }
  }
}

void ResolutionSolver::ReduceSizeForBanner() {
  const bool thirdRow = ThirdRow();
  if (layout) {
    layout->cellSize = {static_cast<float>(sizeX), thirdRow ? 76.0f : 110.0f};
    layout->childAlignment = engine::TextAnchor::UpperCenter;
  }
  DataManager* dm = DataManager::Instance;
  if (dm && dm->adsSettings && !dm->adsSettings->bannerOnTop) {
    // The bottom row of buttons sits where a bottom banner goes; it rises into the room the smaller
    // cells left in the tray, so the banner never covers the hints button.
    const float pixels = hooks.bannerHeight ? hooks.bannerHeight() : 0.0f;
    auto* scaler = engine::GameObject::FindObjectOfType<engine::CanvasScaler>(true);
    const float scale = scaler ? scaler->ComputeScaleFactor(engine::Screen::width(), engine::Screen::height()) : 1.0f;
    bottomShift_ = {0, pixels / (scale > 0 ? scale : 1.0f), 0};
    ChangeLocalPosition({"clear", "bottom_elem"}, bottomShift_);
  }
  if (!dm || !dm->adsSettings || !dm->adsSettings->bannerOnTop) return;
  if (engine::GameObject* coins = FirstTagged("coinText"))
    if (engine::GameObject* holder = coins->parent())
      if (auto* canvas = holder->GetComponent<engine::Canvas>()) canvas->overrideSorting = false;
  const float height = hooks.bannerHeight ? hooks.bannerHeight() : 0.0f;
  shift = {0, height / static_cast<float>(engine::Screen::height()) * static_cast<float>(canvasWidth), 0};
  ChangeLocalPosition({"top_elem"}, engine::Vector3{} - shift);
  ChangeLocalPosition({"answer", "task", "clear", "letters"}, engine::Vector3{0, 18, 0} - shift);
  SetShiftForBanner(true);
}

void ResolutionSolver::DefaultSize() {
  const bool thirdRow = ThirdRow();
  if (layout) {
    layout->cellSize = {static_cast<float>(sizeX), thirdRow ? 100.0f : 150.0f};
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
  }
  if (bottomShift_.y != 0) {
    ChangeLocalPosition({"clear", "bottom_elem"}, engine::Vector3{} - bottomShift_);
    bottomShift_ = {};
  }
  DataManager* dm = DataManager::Instance;
  if (!dm || !dm->adsSettings || !dm->adsSettings->bannerOnTop) return;
  ChangeLocalPosition({"top_elem"}, shift);
  ChangeLocalPosition({"answer", "task", "clear", "letters"}, shift - engine::Vector3{0, 18, 0});
  SetShiftForBanner(false);
}

void ResolutionSolver::ChangeLocalPosition(const std::vector<const char*>& tags, engine::Vector3 value) {
  for (const char* tag : tags) {
    engine::GameObject* o = FirstTagged(tag);
    if (!o) {
      engine::Log::Warning(std::string("No object tagged \"") + tag + "\" to move for the banner");
      continue;
    }
    o->transform().localPosition = o->transform().localPosition + value;
  }
}
