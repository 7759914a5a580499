#pragma once
// Coins flying from where they were won (the tapped pack or video button, else the middle of the
// screen) to the coin counter, so a purchase shows the coins arriving. Made from the "CoinFlight"
// template, whose fields a game maker changes; the counter counts up from the moment the first coin
// lands. Feedback only: the coins were credited and saved before the flight starts.
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

class CoinFlight : public engine::Component {
 public:
  // Template fields.
  int count = 6;                        // coins at most (never more than the coins won)
  float duration = 0.6f;                // seconds one coin takes from start to counter
  float stagger = 0.08f;                // seconds between two coins' departures
  std::string curve = "easeInOut";      // linear, easeIn, easeOut, easeInOut
  float arc = 0.12f;                    // sideways bow of the path, as a share of its length
  float spread = 0.8f;                  // how far apart the coins start, in coin widths
  std::string coin = "FlyingCoin";      // template of one coin
  std::string pulse = "coinsArrive";    // clip the counter's box plays when the first coin lands
  std::string sound = "coins";          // played when the first coin lands; empty: silent

  // Sends the coins from `from` (world point) to `counter`, the "coinText" label, whose CoinCountUp
  // already holds `amount`; the count starts when the first coin lands.
  void Launch(engine::Vector2 from, engine::GameObject& counter, int amount);
  int flying() const;                   // coins still on their way
  bool landed() const { return landed_; }

  void Update() override;
  void OnDestroy() override;            // a flight cut short still lets the count run
  const char* TypeName() const override { return "CoinFlight"; }

 private:
  struct Flier {
    engine::Ref<engine::GameObject> object;
    engine::Vector2 from;
    float start = 0;                    // seconds after launch
  };
  void Move(Flier& flier);
  void FirstLanding();
  void ReleaseCount();
  engine::Vector2 Target() const;

  std::vector<Flier> fliers_;
  engine::Ref<engine::GameObject> counter_;
  engine::Easing easing_ = engine::Easing::EaseInOut;  // `curve`, read once at launch
  float clock_ = 0;
  bool landed_ = false;
};
