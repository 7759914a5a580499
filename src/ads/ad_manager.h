#pragma once
// The rewarded-ad button of the hint popup's ad panel: "+" and the reward while a video may be
// watched, "..." while one is asked for, and after each video a cooldown (delayBetweenAds) shown as a
// minutes:seconds countdown. The cooldown's end is stored ("endTime"), so it survives leaving the
// popup and restarting the game; an end further away than one whole delay (a clock moved back)
// counts as no cooldown.
#include <string>

#include "engine/core/component.h"
#include "engine/core/date_time.h"
#include "engine/core/time_span.h"

namespace engine {
class Button;
class Text;
}

class AdManager : public engine::Component {
 public:
  // Scene fields.
  engine::Text* timeLabel = nullptr;
  engine::Button* adButton = nullptr;

  int coinsReward = 0;
  std::string timeBtwnADs;
  bool isADseen = false;
  double tcounter = 0;
  engine::DateTime currentTime;
  engine::TimeSpan _remainingTime;
  engine::DateTime endTime;
  std::string Timeformat;
  bool timerSet = false;
  bool countIsReady = false;
  bool usingOtherAds = false, usingAdmob = false, usingMixed = false;
  bool loading = false;

  // The rewarded video on screen is the win popup's multiply offer, not this button's.
  static inline bool doubleCoins = false;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  const char* TypeName() const override { return "AdManager"; }

  void ShowAd();
  void CheckAd();
  void StartTimer();
  void SetLoading(bool value);
  void StartLoading();
  void EnableButton(const std::string& text);
  void DisableButton(const std::string& text);
  std::string GetRemainingTime(double ms);

  // The delay setting as a span; a malformed one is logged and read as the default ten seconds.
  static engine::TimeSpan ParseDelay(const std::string& text);
  // The stored cooldown end; absent or unreadable: no cooldown (the earliest date-time).
  static engine::DateTime StoredEndTime();
  // Seconds of cooldown left by the stored end and the settings' delay (0 when none runs).
  static double CooldownLeft();

 private:
  void SampleTime();
  // Appended rather than "+" + string: gcc 12's optimiser warns (-Wrestrict) on the latter.
  std::string RewardText() const { return std::string("+").append(std::to_string(coinsReward)); }
};
