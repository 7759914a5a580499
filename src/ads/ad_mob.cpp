/*
 * Runs the rewarded video, the interstitial and the banner through the platform's ad service.
 * Initialize reads the settings, creates the ad objects, hangs the Handle functions on their
 * events and sends the first requests; after that a show attempt either puts up a loaded ad or
 * asks for one. A rewarded video pays in two steps: the reward event only notes the amount and
 * sets isRewardedWatched, and the close event hands out the coins. AdManager::doubleCoins decides
 * whether that close pays the multiply offer or the plain reward. The ad state is static, so the
 * event lambdas need no controller to be captured.
 */
#include "ads/ad_mob.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_manager.h"
#include "data/coin_math.h"
#include "data/data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/text.h"
#include "hints/simple_win_popup.h"
#include "hints/win_popup.h"
#include "menus/resolution_solver.h"
#include "play/common.h"
#include "play/level_manager.h"

namespace {
// Borrowed from the data manager, and null when there is no manager or it has no settings, so each
// caller tests it before use.
const AdsIapSettings* Settings() {
  DataManager* dm = DataManager::Instance;
  return dm && dm->adsSettings ? dm->adsSettings.get() : nullptr;
}
}  // namespace

// Without a data manager ads count as allowed.
bool AdMob::AdsAllowed() { return !DataManager::Instance || DataManager::Instance->IsAdsAllowed(); }

// Built anew for each request, so a changed consent setting takes effect with the next load.
platform::AdRequest AdMob::BuildRequest() {
  platform::AdRequestBuilder builder;
  if (const AdsIapSettings* s = Settings(); s && s->nonpersonalizedAds) builder.AddExtra("npa", "1");
  return builder.Build();
}

void AdMob::Initialize() {
  // A second run would overwrite the owning interstitial and banner pointers and leak both
  // objects.
  if (started_) return;
  started_ = true;
  AdsIapSettings defaults;
  // Binds to the stored settings or to the local defaults, so the rest of the function needs no
  // null test.
  const AdsIapSettings& s = Settings() ? *Settings() : defaults;
  adAppId = s.adMobAndroidAppID;
  adUnitId = s.adMobAndroidInterstitialID;
  adRewardedId = s.adMobAndroidRewardedID;
  adBannerId = s.adMobAndroidBannerID;
  engine::Log::Warning("INITIALIZING\nAppID " + adAppId + "\nInterstitialID " + adUnitId + "\nRewardedID " +
                       adRewardedId + "\nBannerID " + adBannerId);
  platform::AdService& sdk = platform::AdService::Current();
  sdk.Initialize(adAppId);
  coinsReward = s.coinsAdReward;

  // Borrowed from the service and never deleted here, unlike the interstitial and the banner,
  // whose release() calls pass ownership to the static pointers.
  rewardBasedVideo = &sdk.RewardedVideo();
  rewardBasedVideo->rewarded = [](double amount) { HandleRewardBasedVideoRewarded(amount); };
  rewardBasedVideo->events.closed = [] { HandleRewardBasedVideoClosed(); };
  rewardBasedVideo->events.failedToLoad = [](const std::string& m) { HandleOnAdFailedToLoad("rewarded", m); };
  rewardBasedVideo->events.loaded = [] {};  // only banner loads carry anything to take

  if (AdsAllowed()) {
    interstitial = sdk.CreateInterstitial(adUnitId).release();
    interstitial->events.failedToLoad = [](const std::string& m) { HandleOnAdFailedToLoad("interstitial", m); };
    interstitial->events.closed = [] { HandleOnAdClosed(); };
    interstitial->events.loaded = [] {};
  }
  if (s.adMobBanner && AdsAllowed()) {
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    platform::AdSize size;
    size.width = platform::AdSize::kFullWidth;
    // Longer side over shorter, so both orientations give the same height: 1920 by 1080 is 1.78 *
    // 35, cut to 62.
    size.height = static_cast<int>(std::max(w, h) / std::min(w, h) * 35.0f);
    bannerView = sdk.CreateBanner(adBannerId, size, s.bannerOnTop ? platform::AdPosition::Top
                                                                 : platform::AdPosition::Bottom)
                     .release();
    bannerView->events.failedToLoad = [](const std::string& m) { HandleOnAdFailedToLoad("banner", m); };
    bannerView->events.closed = [] { HandleOnBannerClosed(); };
    bannerView->events.loaded = [] { HandleBannerLoad(); };
    RequestBanner();
  }
  // Comes after the handlers are attached, so an answer given during the request already finds
  // them.
  RequestAtStart();
}

void AdMob::RequestBanner() {
  if (!AdsAllowed() || !bannerView) return;
  // Set before Load: if the answer came inside the call, setting it afterwards would leave the
  // flag stuck on true.
  bannerLoading = true;
  bannerView->Load(BuildRequest());
}

void AdMob::RequestInterstitialVideo() {
  if (!AdsAllowed() || !interstitial) return;
  interstitial->Load(BuildRequest());
}

// Does not ask AdsAllowed, so rewarded videos stay on offer after the other ads have been bought
// away.
void AdMob::RequestRewardBasedVideo() {
  if (rewardBasedVideo) rewardBasedVideo->Load(BuildRequest(), adRewardedId);
}

void AdMob::RequestAtStart() {
  RequestRewardBasedVideo();
  RequestInterstitialVideo();
}

bool AdMob::ShowAdMobRewardedVideo() { return ShowAdMobRewardedVideo(nullptr); }

bool AdMob::ShowAdMobRewardedVideo(std::function<void()> callback) {
  if (!RewardedReady()) {
    RequestRewardBasedVideo();
    return false;
  }
  rewardBasedVideo->Show();
  lastShown = "rewarded";
  if (callback) callback();
  return true;
}

bool AdMob::ShowAdMobAD() {
  // With ads not allowed the request below returns at once, and the call merely reports false.
  if (!InterstitialReady() || !AdsAllowed()) {
    RequestInterstitialVideo();
    return false;
  }
  interstitial->Show();
  lastShown = "interstitial";
  return true;
}

// bannerShow means the banner has been put up. A pause leaves it set and uses bannerHidden
// instead, which is how Update knows what to bring back.
void AdMob::ShowBanner() {
  if (!bannerView) return;
  bannerView->Show();
  bannerShow = true;
}

void AdMob::RestoreLayout() {
  if (auto* solver = engine::GameObject::FindObjectOfType<ResolutionSolver>()) solver->DefaultSize();
}

void AdMob::BannerKill() {
  if (!bannerView) return;
  // Only a banner that made room has a layout to give back.
  if (bannerShow) RestoreLayout();
  bannerView->Hide();
  bannerShow = false;
}

void AdMob::AfterLevelComplete(int currentLevel) {
  const AdsIapSettings* s = Settings();
  if (!s) return;
  const int every = s->showAdAfterLevel;
  // With every = 3 the interstitial is tried at records 4, 7 and 10, that is after solving levels
  // 3, 6 and 9. Testing every >= 1 first lets 0 switch it off and keeps the remainder from
  // dividing by zero.
  if (every >= 1 && AdsAllowed() && !AdManager::doubleCoins && !s->otherAds && (currentLevel - 1) % every == 0)
    ShowAdMobAD();
  // The multiply offer belonged to the level just left; the next level starts without it.
  AdManager::doubleCoins = false;
  if (s->adMobBanner && AdsAllowed()) RequestBanner();
}

void AdMob::Update() {
  // bannerHidden limits the Hide call to once per pause. After the pause the banner returns only
  // if bannerShow is still set, so one that was never put up stays away.
  if (LevelManager::isPaused) {
    if (bannerView && !bannerHidden && bannerHideAllowed) {
      bannerView->Hide();
      bannerHidden = true;
    }
  } else if (bannerHidden && bannerShow && AdsAllowed() && bannerView) {
    bannerView->Show();
    bannerHidden = false;
  }
  // Ads bought away while a banner is up: it goes at once, wherever the purchase came from.
  if (bannerShow && !AdsAllowed()) BannerKill();
}

void AdMob::OnDestroy() {
  // The ad objects belong to this run of the game; a new service object starts over.
  if (rewardBasedVideo) {
    // The video object can outlive this controller, so it is left alive with its callbacks taken
    // off.
    rewardBasedVideo->events = {};
    rewardBasedVideo->rewarded = nullptr;
  }
  DropAdObjects();
  rewardBasedVideo = nullptr;
}

// May run twice, from OnDestroy and again from ResetStatics: the pointers are nulled, and deleting
// null does nothing.
void AdMob::DropAdObjects() {
  delete interstitial;
  interstitial = nullptr;
  delete bannerView;
  bannerView = nullptr;
  bannerLoading = false;  // a request of a banner gone is never answered
}

void AdMob::HandleRewardBasedVideoRewarded(double amount) {
  isRewardedWatched = true;
  const double rounded = std::nearbyint(amount);  // ties to even under the default rounding mode
  // 2.5 rounds to 2 and 3.5 to 4. An amount below 1, too large or not a number fails the test and
  // leaves the earlier coinsReward in force; the upper bound also keeps the cast within int.
  if (rounded >= 1 && rounded < 1e9) coinsReward = static_cast<int>(rounded);
}

void AdMob::HandleRewardBasedVideoClosed() {
  DataManager* dm = DataManager::Instance;
  if (isRewardedWatched) {
    // Cleared before paying, so one reward event is paid by one close. A video closed without its
    // reward skips the payment but still reaches the steps below.
    isRewardedWatched = false;
    if (AdManager::doubleCoins) {
      int base = LevelManager::completeLvlCoins;
      if (LevelManager::type == GameType::ChoseAnAnswer) base /= 2;
      const int factor = dm ? dm->coinsMultiplayer : 2;
      // Worked out wide and held to the coin range: a large reward times the factor must not wrap.
      const int extra = AddCoins(0, int64_t{base} * (factor - 1));
      const std::string shown = std::to_string(AddCoins(LevelManager::completeLvlCoins, extra));
      if (auto* win = engine::GameObject::FindObjectOfType<WinPopup>(true); win && win->cost) win->cost->text = shown;
      if (auto* simple = engine::GameObject::FindObjectOfType<SimpleWinPopup>(); simple && simple->cost)
        simple->cost->text = shown;
      if (dm) dm->EarnCoins(extra, false);
      Common::ShowCoinsArriving(extra);
    } else if (dm) {
      dm->EarnCoins(coinsReward, false);
      Common::ShowCoinsArriving(coinsReward);
    }
  }
  // The cooldown belongs to the hint popup's button, so a multiply video does not start it. It
  // starts even when the video was closed without a reward.
  if (!AdManager::doubleCoins) {
    if (auto* button = engine::GameObject::FindObjectOfType<AdManager>(true)) {
      button->SetLoading(false);
      button->StartTimer();
    }
  }
  RequestRewardBasedVideo();
}

void AdMob::HandleOnAdFailedToLoad(const char* kind, const std::string& message) {
  // Made a string because == on two char pointers would compare addresses, not text.
  const std::string k = kind;
  if (k == "rewarded") {
    engine::Log::Error("REWARDED AD FAILED TO LOAD \n" + message);
  } else if (k == "banner") {
    engine::Log::Error("BANNER AD FAILED TO LOAD \n" + message);
    bannerLoading = false;
    if (bannerView) bannerView->Hide();
    // Also keeps Update from showing the failed banner again when a pause ends.
    bannerShow = false;
  } else {
    engine::Log::Error("INTERSTITIAL AD FAILED TO LOAD \n" + message);
  }
}

void AdMob::HandleBannerLoad() {
  bannerLoading = false;
  // A missing banner is given a negative height, so it takes the same way out as one that cannot
  // be measured, and bannerReady stays as it was.
  const float height = bannerView ? bannerView->GetHeightInPixels() : -1.0f;
  if (height < 0) {
    engine::Log::Warning("Wrong scene for banner");
    return;
  }
  bannerHeight = static_cast<int>(height);
  bannerReady = true;
}

void AdMob::HandleOnAdClosed() { RequestInterstitialVideo(); }

void AdMob::HandleOnBannerClosed() {
  // Tested before bannerShow is cleared below, since the layout is restored only for a banner that
  // was up.
  if (bannerShow) RestoreLayout();
  if (bannerView) bannerView->Hide();
  bannerShow = false;
  RequestBanner();
}

void AdMob::ResetStatics() {
  coinsReward = 0;
  // Only forgotten, as the service owns it; DropAdObjects deletes the two that are owned here.
  rewardBasedVideo = nullptr;
  DropAdObjects();
  adAppId.clear();
  adUnitId.clear();
  adRewardedId.clear();
  adBannerId.clear();
  isRewardedWatched = false;
  bannerHidden = false;
  bannerShow = false;
  bannerReady = false;
  bannerLoading = false;
  bannerHeight = 0;
  bannerHideAllowed = true;
  lastShown.clear();
}
