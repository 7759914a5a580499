/*
 * Sends a cluster of coins along bowed paths to the counter and lets the held count run once the
 * first one lands. Launch makes the coins and gives each a start time, Update moves them by one
 * clock and removes those that arrive, and the object destroys itself when none is left. The
 * landed_ flag makes the release happen once, whether through a landing, a launch without coins or
 * an early destruction.
 */
#include "play/coin_flight.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/serialize/scene_file.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "play/coin_count_up.h"
#include "play/common.h"

namespace {

engine::Vector2 WorldCentre(const engine::GameObject& object) {
  return engine::RectTransformUtility::ScreenToWorld(engine::RectTransformUtility::ScreenCenter(object));
}

float WorldWidth(const engine::GameObject& object) {
  auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect) return 0;
  const auto corners = rect->GetWorldCorners();
  return std::abs(corners[2].x - corners[0].x);
}

}  // namespace

void CoinFlight::Launch(engine::Vector2 from, engine::GameObject& counter, int amount) {
  counter_ = &counter;
  if (auto easing = engine::ParseEasing(curve)) {
    easing_ = *easing;
  } else {
    engine::Log::Warning("CoinFlight: unknown curve \"" + curve + "\"; using easeInOut");
  }
  // An amount of 3 with a count of 6 sends 3 coins; a count of 0 still sends one.
  const int coins = std::clamp(std::min(count, amount), 1, 50);
  const float gap = std::max(0.0f, stagger);
  for (int i = 0; i < coins; ++i) {
    engine::GameObject* made = engine::Templates::Instantiate(coin, &gameObject());
    if (!made) break;
    // A fixed scatter (golden-angle steps) so the coins leave as a small cluster, the same every run.
    const float angle = 2.39996f * static_cast<float>(i);
    // The square root fills the cluster evenly instead of crowding its middle: of 6 coins, number
    // 3 starts at about 0.71 of the full radius.
    const float radius = i == 0 ? 0.0f : spread * WorldWidth(*made) * std::sqrt(static_cast<float>(i) / coins);
    Flier flier{made, from + engine::Vector2(std::cos(angle), std::sin(angle)) * radius, gap * static_cast<float>(i)};
    made->SetActive(i == 0);
    fliers_.push_back(flier);
    Move(fliers_.back());
  }
  // With no coin made nothing would ever land, so the held count is released at once.
  if (fliers_.empty()) FirstLanding();
}

int CoinFlight::flying() const {
  return static_cast<int>(std::count_if(fliers_.begin(), fliers_.end(), [](const Flier& f) { return bool(f.object); }));
}

engine::Vector2 CoinFlight::Target() const {
  engine::GameObject* counter = counter_.get();
  if (!counter) return {};
  engine::GameObject* box = counter->parent();
  // The icon beside the label is the target when there is one. It is looked up on every move, so
  // the coins follow a counter that shifts.
  engine::GameObject* icon = box ? box->Find("coin") : nullptr;
  return WorldCentre(icon ? *icon : *counter);
}

void CoinFlight::Move(Flier& flier) {
  engine::GameObject* object = flier.object.get();
  if (!object) return;
  const float length = std::max(duration, 0.01f);
  const float t = std::clamp((clock_ - flier.start) / length, 0.0f, 1.0f);
  const float along = engine::ApplyEasing(easing_, t);
  const engine::Vector2 to = Target();
  const engine::Vector2 path = to - flier.from;
  // The bow bends every path to the same side, so the cluster reads as one stream, not a scatter.
  const engine::Vector2 side(-path.y, path.x);
  // The side vector is as long as the path and the sine peaks halfway, so a path of 500 units with
  // an arc of 0.12 bows out by 60 and still ends on the target.
  const engine::Vector2 at = flier.from + path * along + side * (arc * std::sin(3.14159265f * along));
  object->transform().SetPosition(engine::Vector3(at));
}

void CoinFlight::Update() {
  // Real seconds: the purchase and the video come back while a popup may hold the game's clock.
  clock_ += engine::Time::unscaledDeltaTime();
  for (Flier& flier : fliers_) {
    engine::GameObject* object = flier.object.get();
    if (!object || clock_ < flier.start) continue;
    if (!object->activeSelf()) object->SetActive(true);
    Move(flier);
    if (clock_ - flier.start < duration) continue;
    if (!landed_) FirstLanding();
    engine::GameObject::Destroy(object);
    // Cleared by hand so that flying() below no longer counts this coin.
    flier.object = nullptr;
  }
  if (flying() == 0) engine::GameObject::Destroy(&gameObject());
}

void CoinFlight::FirstLanding() {
  if (landed_) return;
  landed_ = true;
  ReleaseCount();
  if (!counter_) return;
  if (!pulse.empty()) Common::PulseCoinCounter(pulse);
  if (!sound.empty()) Common::PlaySound(sound);
}

void CoinFlight::ReleaseCount() {
  engine::GameObject* counter = counter_.get();
  if (auto* countUp = counter ? counter->GetComponent<CoinCountUp>() : nullptr) countUp->Release();
}

void CoinFlight::OnDestroy() {
  if (landed_) return;
  landed_ = true;
  ReleaseCount();
}
