#include "menus/resolution_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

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
  FitScreen();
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

void ResolutionSolver::ChangeForLongScreen(float sign) {
  if (auto* scaler = engine::GameObject::FindObjectOfType<engine::CanvasScaler>(true))
    scaler->referenceResolution = scaler->referenceResolution + engine::Vector2{0, 120} * sign;
  if (engine::GameObject* win = FirstTagged("winImage"))
    if (engine::GameObject* holder = win->parent())
      if (auto* rt = holder->GetComponent<engine::RectTransform>()) rt->sizeDelta = rt->sizeDelta - engine::Vector2{0, 92} * sign;
  longScreen_ = sign > 0;
}

void ResolutionSolver::Update() {
  if (engine::Screen::width() == fittedWidth_ && engine::Screen::height() == fittedHeight_) return;
  // The window was resized while the level is open: the layout of the new shape, made the way the
  // level's start makes it, with the banner room made again for the banner's new height.
  const bool room = bannerRoom_;
  if (room) DefaultSize();
  FitScreen();
  if (room) {
    ReduceSizeForBanner();
  } else {
    SetShiftForBanner(false);  // the multiple-choice boxes fit the new room
    engine::UiSystem::Layout();
  }
}

void ResolutionSolver::FitScreen() {
  fittedWidth_ = engine::Screen::width();
  fittedHeight_ = engine::Screen::height();
  // What an earlier shape changed for a long screen goes first, so each shape starts from the scene's.
  if (longScreen_) ChangeForLongScreen(-1);
  const float w = static_cast<float>(fittedWidth_);
  const float h = static_cast<float>(fittedHeight_);
  ratio = std::max(w, h) / std::min(w, h);
  // The cell and banner formulas were made for phones, 16:9 and longer. On a squarer screen (a tablet,
  // a landscape window) the canvas shows the whole 16:9 reference with room to spare, so the tray is
  // sized as on a 16:9 phone rather than growing past the portrait column.
  const float layoutRatio = std::max(ratio, 16.0f / 9.0f);
  int budget = static_cast<int>(std::ceil(2300.0f / layoutRatio));
  const bool thirdRow = ThirdRow();
  if (thirdRow) budget += 650;
  const int letters = DataManager::Instance ? DataManager::Instance->fullLettersCount : 0;
  if (letters > 0) {
    sizeX = budget / letters;
  } else {
    // The service keeps the count inside 8..30; without one there is no tray to size.
    if (!sceneCellWidth_) {
      engine::Log::Warning("fullLettersCount is not set; the letter cells keep their size");
      sceneCellWidth_ = layout ? static_cast<int>(layout->cellSize.x) : 0;
    }
    sizeX = *sceneCellWidth_;
  }
  ratio2 = ratio >= 2.0f;
  if (ratio2) {
    sizeX += 5;
    ChangeForLongScreen(+1);
  }
  if (layout) {
    layout->cellSize = {static_cast<float>(sizeX), thirdRow ? 100.0f : 150.0f};
    layout->constraintCount = thirdRow ? 3 : 2;
  }
  // The banner's pixel height turns into layout units by the canvas's height in units, as with a
  // canvas 730 units wide its ratio x 730; this canvas is 1080 wide (more on squarer screens).
  canvasWidth = static_cast<int>(std::ceil(static_cast<float>(fittedHeight_) / CanvasScale()));
}

void ResolutionSolver::ReduceSizeForBanner() {
  bannerRoom_ = true;
  const bool thirdRow = ThirdRow();
  if (layout) {
    layout->cellSize = {static_cast<float>(sizeX), thirdRow ? 76.0f : 110.0f};
    layout->childAlignment = engine::TextAnchor::UpperCenter;
  }
  DataManager* dm = DataManager::Instance;
  const bool onTop = dm && dm->adsSettings && dm->adsSettings->bannerOnTop;
  // Measured after the long-screen change of the reference resolution and any earlier move.
  engine::UiSystem::Layout();
  const float pixels = hooks.bannerHeight ? std::max(0.0f, hooks.bannerHeight()) : 0.0f;
  const float banner = pixels / static_cast<float>(engine::Screen::height()) * static_cast<float>(canvasWidth);
  const float rowBottom = BottomRowBottom();
  if (!onTop) {
    // Nothing needs to move while the bottom row stands above the banner; where the banner is taller
    // than the room under the row, the row rises just clear of it, and the tray keeps above the row.
    bottomShift_ = {0, std::max(0.0f, banner + kBannerMargin - rowBottom), 0};
    if (bottomShift_.y > 0) ChangeLocalPosition({"clear", "bottom_elem"}, bottomShift_);
    KeepTrayAboveBottomRow();
    SetShiftForBanner(false);
    return;
  }
  if (engine::GameObject* coins = FirstTagged("coinText"))
    if (engine::GameObject* holder = coins->parent())
      if (auto* canvas = holder->GetComponent<engine::Canvas>()) canvas->overrideSorting = false;
  shift = {0, banner, 0};
  ChangeLocalPosition({"top_elem"}, engine::Vector3{} - shift);
  ChangeLocalPosition({"answer", "task", "letters"}, engine::Vector3{0, 18, 0} - shift);
  // The bottom row ("clear" with the hints button beside it) goes down with the rest, but no further
  // than the bottom edge of the screen allows.
  const float down = std::clamp(rowBottom - kBannerMargin, 0.0f, std::max(0.0f, shift.y - 18));
  bottomShift_ = {0, -down, 0};
  if (down > 0) ChangeLocalPosition({"clear", "bottom_elem"}, bottomShift_);
  KeepTrayAboveBottomRow();
  SetShiftForBanner(true);
}

void ResolutionSolver::DefaultSize() {
  bannerRoom_ = false;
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
  if (dm && dm->adsSettings && dm->adsSettings->bannerOnTop) {
    ChangeLocalPosition({"top_elem"}, shift);
    ChangeLocalPosition({"answer", "task", "letters"}, shift - engine::Vector3{0, 18, 0});
  }
  SetShiftForBanner(false);
}

float ResolutionSolver::CanvasScale() {
  auto* scaler = engine::GameObject::FindObjectOfType<engine::CanvasScaler>(true);
  const float scale = scaler ? scaler->ComputeScaleFactor(engine::Screen::width(), engine::Screen::height()) : 1.0f;
  return scale > 0 ? scale : 1.0f;
}

std::optional<engine::Rect> ResolutionSolver::CanvasRectOf(const char* tag) {
  engine::GameObject* o = FirstTagged(tag);
  auto* rt = o && o->activeInHierarchy() ? o->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) return std::nullopt;
  const auto corners = rt->GetWorldCorners();
  const float scale = CanvasScale();
  float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
  for (const engine::Vector2& c : corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    bottom = std::min(bottom, c.y);
    top = std::max(top, c.y);
  }
  return engine::Rect{left / scale, bottom / scale, (right - left) / scale, (top - bottom) / scale};
}

float ResolutionSolver::BottomRowBottom() {
  float bottom = std::numeric_limits<float>::max();
  for (const char* tag : {"clear", "bottom_elem"})
    if (auto r = CanvasRectOf(tag)) bottom = std::min(bottom, r->y);
  return bottom == std::numeric_limits<float>::max() ? 0.0f : bottom;
}

float ResolutionSolver::BottomRowTop() {
  float top = 0;
  for (const char* tag : {"clear", "bottom_elem"})
    if (auto r = CanvasRectOf(tag)) top = std::max(top, r->y + r->height);
  return top;
}

void ResolutionSolver::KeepTrayAboveBottomRow() {
  if (!layout) return;
  auto* rt = GetComponent<engine::RectTransform>();
  auto tray = CanvasRectOf("letters");
  if (!rt || !tray || layout->constraintCount < 1) return;
  // The cells pack to the top of the tray; where the rows would reach down to the bottom row, they
  // get lower instead.
  const int rows = layout->constraintCount;
  const float room = tray->y + tray->height - layout->padding.top - BottomRowTop() - kBannerMargin;
  const float needed = rows * layout->cellSize.y + (rows - 1) * layout->spacing.y;
  if (needed <= room) return;
  const float cell = (room - (rows - 1) * layout->spacing.y) / rows;
  layout->cellSize.y = std::max(1.0f, std::floor(cell));
}

void ResolutionSolver::KeepBetweenPictureAndButtons(engine::GameObject& box) {
  auto* rt = box.GetComponent<engine::RectTransform>();
  if (!rt || rt->rect().height <= 0 || box.transform().localScale.y <= 0) return;
  engine::UiSystem::Layout();
  const auto corners = rt->GetWorldCorners();
  const float scale = CanvasScale();
  const float bottom = std::min(corners[0].y, corners[3].y) / scale;
  const float top = std::max(corners[1].y, corners[2].y) / scale;
  const float floor = BottomRowTop() + kBannerMargin;
  auto picture = CanvasRectOf("task");
  const float ceiling = picture ? picture->y - kBannerMargin : std::max(top, floor);
  const float height = top - bottom;
  if (ceiling <= floor || height <= 0) return;
  // Canvas units per unit of the box's parent, from the box's own drawn height.
  const float perUnit = height / (rt->rect().height * box.transform().localScale.y);
  engine::Vector3& at = box.transform().localPosition;
  if (height > ceiling - floor) {
    const float k = (ceiling - floor) / height;
    box.transform().localScale = box.transform().localScale * k;
    // The box shrinks about its pivot; the pivot then goes where the room puts it.
    const float pivot = bottom + rt->pivot.y * height;
    at.y += (floor + rt->pivot.y * (ceiling - floor) - pivot) / perUnit;
  } else if (bottom < floor) {
    at.y += (floor - bottom) / perUnit;
  } else if (top > ceiling) {
    at.y -= (top - ceiling) / perUnit;
  }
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
