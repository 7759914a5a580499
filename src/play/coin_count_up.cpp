/*
 * Shows the balance minus a remainder that shrinks to zero, so the label ends on the real balance
 * even if that changes during the count. Hold adds to the remainder and freezes it, Release sets
 * the speed, and Update drains it until Finish puts the canvas back in its normal order.
 */
#include "play/coin_count_up.h"

#include <cmath>
#include <string>

#include "data/data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace {
constexpr int kAboveTheirPopup = 1;

engine::Canvas* CounterCanvas(engine::GameObject& label) {
  return label.parent() ? label.parent()->GetComponent<engine::Canvas>() : nullptr;
}
}  // namespace

int CoinCountUp::shown() const {
  const int coins = DataManager::Instance ? DataManager::Instance->coins : 0;
  // Rounding the remainder up keeps the label from running ahead: with 150 coins and 49.2 left it
  // shows 100.
  return coins - static_cast<int>(std::ceil(remaining_));
}

void CoinCountUp::Add(int amount) {
  Hold(amount);
  Release();
}

void CoinCountUp::Release() {
  held_ = false;
  // The speed covers everything still missing: 90 coins over 0.9 seconds count in at 100 per
  // second.
  rate_ = remaining_ / seconds;
}

void CoinCountUp::Hold(int amount) {
  if (amount <= 0) return;
  remaining_ += static_cast<float>(amount);
  held_ = true;
  if (auto* canvas = CounterCanvas(gameObject()); canvas && !canvas->overrideSorting) {
    canvas->overrideSorting = true;
    canvas->sortingOrder = kAboveTheirPopup;
    raised_ = true;
  }
  if (auto* text = GetComponent<engine::Text>()) text->text = std::to_string(shown());
}

void CoinCountUp::Update() {
  if (!counting() || held_) return;
  // Real seconds: the purchase and the video come back while a popup may hold the game's clock.
  remaining_ -= rate_ * engine::Time::unscaledDeltaTime();
  if (remaining_ <= 0) Finish();
  if (auto* text = GetComponent<engine::Text>()) text->text = std::to_string(shown());
}

void CoinCountUp::Finish() {
  remaining_ = 0;
  if (!raised_) return;
  raised_ = false;
  if (auto* canvas = CounterCanvas(gameObject())) {
    canvas->overrideSorting = false;
    canvas->sortingOrder = 0;
  }
}
