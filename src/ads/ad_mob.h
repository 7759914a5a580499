#pragma once
// The advertising controller: one per run, on the game state service's object, with all its state
// class-wide. It makes the three ad objects (the shared rewarded video, an interstitial and a banner
// when ads are allowed), adds the consent extra to every request, pays the rewarded video when it
// closes after its reward, hides the banner while the level is paused and tells the layout solver
// the banner's height. Failed loads are logged and not retried: the next request comes from the next
// show attempt, close, level completion or consent change.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "platform/ads/ad_service.h"

class AdMob : public engine::Component {
 public:
  static inline int coinsReward = 0;
  static inline platform::RewardedVideoAd* rewardBasedVideo = nullptr;
  // Owned here, and deleted when the controller goes (not by a destructor at exit: the engine state the
  // ad objects talk to is gone by then).
  static inline platform::InterstitialAd* interstitial = nullptr;
  static inline platform::BannerAd* bannerView = nullptr;
  static inline std::string adAppId, adUnitId, adRewardedId, adBannerId;
  static inline bool isRewardedWatched = false;
  static inline bool bannerHidden = false;
  static inline bool bannerShow = false;
  static inline bool bannerReady = false;
  static inline bool bannerLoading = false;  // a banner request is out and not yet answered
  static inline int bannerHeight = 0;
  static inline bool bannerHideAllowed = true;
  static inline std::string lastShown;  // "interstitial" or "rewarded": the last ad put on screen

  void Start() override { Initialize(); }
  void Update() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AdMob"; }

  void Initialize();
  static void RequestBanner();
  static void RequestInterstitialVideo();
  static void RequestRewardBasedVideo();
  static void RequestAtStart();               // rewarded, then interstitial
  static bool ShowAdMobRewardedVideo();       // false (and a request) when none is loaded
  static bool ShowAdMobRewardedVideo(std::function<void()> callback);  // callback once the video started
  static bool ShowAdMobAD();                  // the interstitial; false (and a request) when none is loaded
  static void ShowBanner();
  static void BannerKill();                   // ads removed: layout back, banner hidden

  // The between-levels advertising after a solved level whose record is `currentLevel` (already
  // advanced past the solved one): the interstitial every showAdAfterLevel-th level, a fresh banner.
  static void AfterLevelComplete(int currentLevel);

  static bool InterstitialReady() { return interstitial && interstitial->IsLoaded(); }
  static bool RewardedReady() { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

  static void ResetStatics();                 // tests: the state of a fresh program

 private:
  static platform::AdRequest BuildRequest();
  static bool AdsAllowed();
  static void HandleRewardBasedVideoRewarded(double amount);
  static void HandleRewardBasedVideoClosed();
  static void HandleOnAdFailedToLoad(const char* kind, const std::string& message);
  static void HandleBannerLoad();
  static void HandleOnAdClosed();
  static void HandleOnBannerClosed();
  static void RestoreLayout();
  static void DropAdObjects();
  bool started_ = false;
};
