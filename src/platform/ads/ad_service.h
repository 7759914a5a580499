#pragma once
// The phone's advertising network as the game sees it: requests with extras, one shared rewarded
// video, interstitials and banners made for ad unit identifiers, each with load / show and events.
// Every event arrives on the main thread, from the frame loop, never inside the call that caused it.
// The game talks to AdService::Current(); LocalAdService (local_ad_service.h) is what runs here.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

struct AdRequest {
  std::map<std::string, std::string> extras;  // e.g. "npa" = "1" for non-personalised ads
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& AddExtra(const std::string& key, const std::string& value) {
    request_.extras[key] = value;
    return *this;
  }
  AdRequest Build() const { return request_; }

 private:
  AdRequest request_;
};

// The handlers an ad object calls; an empty one is skipped.
struct AdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> closed;
};

class RewardedVideoAd {
 public:
  virtual ~RewardedVideoAd() = default;
  virtual void Load(const AdRequest& request, const std::string& unitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;               // a loaded video only; otherwise nothing happens
  AdEvents events;
  std::function<void(double amount)> rewarded;  // the video was watched to the end
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void Load(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  AdEvents events;
};

enum class AdPosition { Top, Bottom };

// A banner's size in density-independent pixels; width kFullWidth spans the screen.
struct AdSize {
  static constexpr int kFullWidth = -1;
  int width = kFullWidth;
  int height = 50;
};

class BannerAd {
 public:
  virtual ~BannerAd() = default;
  virtual void Load(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual float GetHeightInPixels() const = 0;  // negative until a load succeeded
  AdEvents events;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual RewardedVideoAd& RewardedVideo() = 0;  // one per process
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
  virtual std::unique_ptr<BannerAd> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;

  static AdService& Current();                   // the installed one (a LocalAdService by default)
  static void Install(std::unique_ptr<AdService> service);
};

}  // namespace platform
