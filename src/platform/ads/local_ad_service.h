#pragma once
// The advertising network of this platform: no servers, but it behaves like one. A load takes
// `loadSeconds` of real time and then succeeds or fails (fill rate, or `failNext` forced failures);
// its result is delivered from the frame loop in a later frame. A shown interstitial or rewarded video
// covers the whole window (an overlay canvas above everything) with a countdown; the close button
// appears when it ends. A rewarded video reports its reward only once watched to the end; its skip
// button closes it early without one. A shown banner is a strip of its real pixel height along the
// top or bottom edge; tapping it opens the "advertiser's page", and coming back closes the banner.
// The game's clock stands still while a full-screen ad covers it, as a phone pauses the game.
//
// Objects on screen (for taps by path): "AdOverlay/Panel/close", "AdOverlay/Panel/skip",
// "AdOverlay/Panel/Countdown", "AdBanner/Strip".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ad_service.h"

namespace platform {

namespace local_ads {
struct Network;
}

class LocalAdService : public AdService {
 public:
  struct Options {
    float loadSeconds = 0.4f;         // how long a load takes (real time)
    float fillRate = 1.0f;            // chance that a load finds an ad, 0..1
    int failNext = 0;                 // the next this many loads fail whatever the fill rate
    float interstitialSeconds = 5.0f; // before the interstitial's close button appears
    float rewardedSeconds = 15.0f;    // length of a rewarded video
    double rewardAmount = 0;          // what the rewarded event reports (0: the app's own amount)
    float density = 0;                // pixels per dp; 0: a phone's, shorter screen side / 360
    uint32_t seed = 1;                // of the fill-rate draws
  };

  struct Request {
    std::string kind;                 // "rewarded", "interstitial" or "banner"
    std::string unitId;
    std::map<std::string, std::string> extras;
  };

  LocalAdService();
  explicit LocalAdService(Options options);
  ~LocalAdService() override;

  Options& options();
  const std::vector<Request>& requests() const;  // every load asked for, oldest first
  const std::string& appId() const;              // "" until Initialize
  std::string showing() const;                   // kind of the full-screen ad on screen, "" when none
  bool bannerVisible() const;                    // a banner strip is on screen
  float countdownLeft() const;                   // seconds before the shown ad's close button

  void Skip();                                   // the skip or close button of the shown ad
  void WatchToEnd();                             // runs the shown ad's countdown out at once

  void Initialize(const std::string& appId) override;
  RewardedVideoAd& RewardedVideo() override;
  std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
  std::unique_ptr<BannerAd> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) override;

  // The service installed now if it is a local one, else null (tests reach the switches through it).
  static LocalAdService* Installed();

 private:
  std::shared_ptr<local_ads::Network> network_;
  std::unique_ptr<RewardedVideoAd> rewarded_;
};

}  // namespace platform
