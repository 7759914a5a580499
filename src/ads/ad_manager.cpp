/*
 * Runs a rewarded-ad button that is disabled while an ad loads and during the wait between ads,
 * when it shows a countdown. StartTimer stores the end of the wait as a clock time, so it outlives
 * a restart; Awake reads it back and CheckAd decides whether it still applies. Update then counts
 * down in frame time and samples the clock again only when the count runs out. The flags isADseen,
 * timerSet, countIsReady and loading carry this state between calls.
 */
#include "ads/ad_manager.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "ads/ad_mob.h"
#include "data/data_manager.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "play/common.h"

namespace {
constexpr const char* kEndTimeKey = "endTime";

const AdsIapSettings& Settings() {
  static const AdsIapSettings defaults;
  DataManager* dm = DataManager::Instance;
  return dm && dm->adsSettings ? *dm->adsSettings : defaults;
}
}  // namespace

// Unreadable and negative values fall back to ten seconds, while zero is accepted and means no
// wait.
engine::TimeSpan AdManager::ParseDelay(const std::string& text) {
  auto span = engine::TimeSpan::Parse(text);
  if (!span || *span < engine::TimeSpan::Zero()) {
    static std::string warned;  // once per bad value, not once per frame
    if (warned != text) {
      warned = text;
      engine::Log::Warning("delayBetweenAds \"" + text + "\" is not a time span like 00:00:10; using ten seconds");
    }
    return engine::TimeSpan(0, 0, 10);
  }
  return *span;
}

// With nothing usable stored, the earliest possible date is returned; it lies in the past, so no
// wait applies.
engine::DateTime AdManager::StoredEndTime() {
  if (!engine::StoredSettings::HasKey(kEndTimeKey)) return engine::DateTime::MinValue();
  const std::string text = engine::StoredSettings::GetString(kEndTimeKey);
  auto parsed = engine::DateTime::Parse(text);
  if (!parsed) {
    static std::string warned;
    if (warned != text) {
      warned = text;
      engine::Log::Warning("Stored \"endTime\" \"" + text + "\" is not a date and time; no ad cooldown");
    }
    return engine::DateTime::MinValue();
  }
  return *parsed;
}

double AdManager::CooldownLeft() {
  const engine::DateTime now = engine::DateTime::Now();
  const engine::DateTime end = StoredEndTime();
  if (!(now < end)) return 0;
  const engine::TimeSpan left = end - now;
  // A wait longer than the whole delay can't be genuine, for instance after the clock was set
  // back: with a 10-second delay, 3610 seconds left counts as 0.
  return left <= ParseDelay(Settings().delayBetweenAds) ? left.TotalSeconds() : 0;
}

void AdManager::Awake() {
  doubleCoins = false;
  const AdsIapSettings& s = Settings();
  usingOtherAds = s.otherAds;
  usingAdmob = s.adMob;
  usingMixed = s.otherAds && s.adMob;
  coinsReward = s.coinsAdReward;
  timeBtwnADs = s.delayBetweenAds;
  if (!adButton) adButton = GetComponent<engine::Button>();
  if (adButton) adButton->onClick.AddListener([this] { ShowAd(); });
  else engine::Log::Warning("The rewarded-ad button " + gameObject().Path() + " has no button");
  endTime = StoredEndTime();
  CheckAd();
}

void AdManager::OnEnable() {
  isADseen = false;
  countIsReady = false;
  SetLoading(false);
  // Must follow the resets: it works out from endTime and a new clock sample whether the wait
  // still applies.
  CheckAd();
}

void AdManager::SampleTime() {
  currentTime = engine::DateTime::Now();
  timerSet = true;
}

void AdManager::CheckAd() {
  SampleTime();
  if (currentTime < endTime && (endTime - currentTime) <= ParseDelay(timeBtwnADs)) {
    isADseen = true;
    return;
  }
  EnableButton(RewardText());
}

void AdManager::Update() {
  if (isADseen && timerSet) {
    if (currentTime < endTime) {
      _remainingTime = endTime - currentTime;
      tcounter = _remainingTime.TotalMilliseconds();
      countIsReady = true;
    } else {
      isADseen = false;
    }
  } else if (!loading) {
    EnableButton(RewardText());
  }
  // This runs after the branch above may have enabled the button, so a running countdown disables
  // it again in the same frame. Clearing timerSet keeps the next frame from restarting the count
  // from the old sample.
  if (countIsReady) {
    timerSet = false;
    tcounter -= engine::Time::unscaledDeltaTime() * 1000.0;
    DisableButton(GetRemainingTime(tcounter));
    if (tcounter <= 0) {
      countIsReady = false;
      SampleTime();
    }
  }
}

// Negative input shows as 00:00 and part seconds are dropped: 65400 ms gives "01:05".
std::string AdManager::GetRemainingTime(double ms) {
  const engine::TimeSpan span = engine::TimeSpan::FromMilliseconds(std::max(0.0, ms));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", span.Minutes(), span.Seconds());
  Timeformat = text;
  return Timeformat;
}

void AdManager::ShowAd() {
  Common::SetCoinsOrigin(adButton ? &adButton->gameObject() : &gameObject());
  if (usingMixed) {
    // The draw picks the provider; the other one is not part of this game, so a 0 only waits.
    std::minstd_rand pick(static_cast<unsigned>(engine::Clock::Now().Millisecond()) + 1u);
    // The seed is the millisecond plus one, so millisecond 0 yields 48271, odd, and draws 1, while
    // millisecond 1 yields 96542 and draws 0.
    const int draw = static_cast<int>(pick() % 2);
    StartLoading();
    if (draw == 1) AdMob::ShowAdMobRewardedVideo();
    return;
  }
  if (usingOtherAds || !usingAdmob) return;
  StartLoading();
  AdMob::ShowAdMobRewardedVideo();
}

void AdManager::SetLoading(bool value) {
  if (value) {
    StartLoading();
    return;
  }
  // The button isn't enabled here; Update does that once loading is false and no countdown holds
  // it.
  loading = false;
  if (engine::GameObject* wait = gameObject().Find("noConnection")) wait->SetActive(false);
}

void AdManager::StartLoading() {
  timerSet = false;
  if (engine::GameObject* wait = gameObject().Find("noConnection")) wait->SetActive(true);
  loading = true;
  DisableButton("...");
}

// Sampling first makes the wait start now and sets timerSet, which Update needs to begin the
// countdown.
void AdManager::StartTimer() {
  SampleTime();
  endTime = currentTime + ParseDelay(timeBtwnADs);
  engine::StoredSettings::SetString(kEndTimeKey, endTime.ToString());
  isADseen = true;
}

void AdManager::EnableButton(const std::string& text) {
  if (adButton) adButton->interactable = true;
  if (timeLabel) timeLabel->text = text;
}

void AdManager::DisableButton(const std::string& text) {
  if (adButton) adButton->interactable = false;
  if (timeLabel) timeLabel->text = text;
}
