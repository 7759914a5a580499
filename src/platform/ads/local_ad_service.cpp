/*
 * Simulates an advertising network inside the process. A load settles its outcome at once and
 * queues the answer; a full-screen show freezes game time and starts a countdown, whose end queues
 * the reward and whose closing queues the closed event. At the end of a frame the shared Network
 * advances the countdown, then fires the queued events that are due, skipping those whose ad
 * object is gone. The service and the ad objects it makes hold that Network by shared pointer, so
 * an ad object may outlive the service.
 */
#include "platform/ads/local_ad_service.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "platform/ads/local_ad_views.h"

namespace platform {

namespace {
std::unique_ptr<AdService>& Slot() {
  static std::unique_ptr<AdService> service;
  return service;
}
}  // namespace

AdService& AdService::Current() {
  if (!Slot()) Slot() = std::make_unique<LocalAdService>();
  return *Slot();
}

// Destroys the service installed before, so references taken from Current() earlier are no longer
// valid. Installing null makes the next Current() create a LocalAdService.
void AdService::Install(std::unique_ptr<AdService> service) { Slot() = std::move(service); }

// Null when another kind of service is installed; with none installed, the call creates the
// default one.
LocalAdService* LocalAdService::Installed() { return dynamic_cast<LocalAdService*>(&AdService::Current()); }

namespace local_ads {

using Token = std::weak_ptr<char>;

// What the local network shares with every ad object it made: the switches, the request log, the
// events waiting for their frame, and the full-screen ad on screen.
struct Network : std::enable_shared_from_this<Network> {
  LocalAdService::Options options;
  std::vector<LocalAdService::Request> requests;
  std::string appId;
  uint64_t rng = 0;

  struct Pending {
    double due;        // unscaled time
    int frame;         // the frame it was raised in; delivered in a later one
    Token owner;       // dropped when the ad object is gone
    std::function<void()> fire;
  };
  std::vector<Pending> pending;
  int hook = -1;

  struct Shown {
    std::string kind;
    float left = 0;
    float total = 0;
    bool ended = false;
    Token owner;
    std::function<void()> rewarded;
    std::function<void()> closed;
    FullScreenView view;
    float savedTimeScale = 1;
  };
  std::optional<Shown> shown;

  Network() {
    // The hook captures a bare `this`, which is why the destructor has to remove it.
    hook = engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [this] { Pump(); });
  }
  ~Network() { engine::Engine::RemoveFrameHook(hook); }

  void Seed(uint32_t seed) { rng = seed * 0x9E3779B97F4A7C15ull + 1; }
  double Draw() {  // splitmix64: the network's own draws leave the game's random sequence alone
    uint64_t z = (rng += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits over 2^53 give a value from 0 up to but not including 1, exact in a double.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
  }

  void Queue(double delay, Token owner, std::function<void()> fire) {
    pending.push_back({engine::Time::unscaledTime() + std::max(0.0, delay), engine::Time::frameCount(),
                       std::move(owner), std::move(fire)});
  }

  // Records the request and decides its outcome now; the answer comes back after loadSeconds.
  void Load(const std::string& kind, const std::string& unitId, const AdRequest& request, Token owner,
            std::function<void(bool ok, const std::string& message)> done) {
    // Recorded before the outcome is known, so refused requests are listed too.
    requests.push_back({kind, unitId, request.extras});
    bool ok = true;
    std::string message;
    // The forced failures come before the draw and use up no random number. With failNext at 2,
    // the next two loads fail and the third is the first to draw.
    if (appId.empty()) {
      ok = false;
      message = "The ad network was not initialised";
    } else if (options.failNext > 0) {
      --options.failNext;
      ok = false;
      // A draw is below 1, so a fill rate of 1 fills every request that gets this far and a rate
      // of 0 fills none.
      message = "No fill";
    } else if (Draw() >= std::clamp(options.fillRate, 0.0f, 1.0f)) {
      ok = false;
      message = "No fill";
    }
    Queue(options.loadSeconds, std::move(owner), [done = std::move(done), ok, message] { done(ok, message); });
  }

  float Density() const {
    if (options.density > 0) return options.density;
    // A 1080 x 1920 screen has density 1080 / 360 = 3, which makes a banner of height 50 150
    // pixels high.
    return static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height())) / 360.0f;
  }

  bool ShowFullScreen(const std::string& kind, float seconds, Token owner, const AdRequest& request,
                      std::function<void()> rewarded, std::function<void()> closed) {
    if (shown) {
      engine::Log::Warning("Ad network: a " + kind + " was asked to show over the " + shown->kind + " on screen");
      return false;
    }
    Shown s;
    s.kind = kind;
    s.total = s.left = std::max(0.0f, seconds);
    s.owner = std::move(owner);
    s.rewarded = std::move(rewarded);
    s.closed = std::move(closed);
    // The network owns the view, so a strong pointer kept in the view's callback would form a
    // cycle and neither would be freed.
    std::weak_ptr<Network> self = weak_from_this();
    s.view = FullScreenView::Build(kind, request, [self] {
      if (auto n = self.lock()) n->Close();
    });
    // Read before the scale is set to 0; Close puts it back. The countdown runs on unscaled time
    // and so goes on while the game stands still.
    s.savedTimeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    shown = std::move(s);
    // Gives the view its first state without waiting for the frame's end; an ad of 0 seconds
    // already ends here and queues its reward.
    Tick(0);
    return true;
  }

  void Close() {
    if (!shown) return;
    // Moved out and cleared first, so a second Close finds nothing shown and cannot queue the
    // closed event twice.
    Shown s = std::move(*shown);
    shown.reset();
    s.view.Destroy();
    engine::Time::SetTimeScale(s.savedTimeScale);
    // A reward queued by the countdown stands earlier in the list, so it reaches the game before
    // this event.
    if (s.closed) Queue(0, s.owner, s.closed);
  }

  void Tick(float delta) {
    if (!shown) return;
    if (!shown->view.alive()) {  // the engine was reset under it
      shown.reset();
      return;
    }
    Shown& s = *shown;
    // `ended` keeps the reward to one per show: with 0.01 s left and a delta of 0.016 the rest is
    // cut to 0, the reward is queued, and later ticks only update the view.
    if (!s.ended) {
      s.left = std::max(0.0f, s.left - delta);
      if (s.left <= 0) {
        s.ended = true;
        if (s.rewarded) Queue(0, s.owner, s.rewarded);
      }
    }
    s.view.Update(s.left, s.total, s.ended);
  }

  void Pump() {
    Tick(engine::Time::unscaledDeltaTime());
    const double now = engine::Time::unscaledTime();
    const int frame = engine::Time::frameCount();
    std::vector<Pending> ready;
    // An event raised in frame 10 with no delay fires in frame 11 at the earliest. Ready events
    // leave `pending` before a handler runs, because a handler may queue more and so reallocate
    // the vector.
    auto keep = std::stable_partition(pending.begin(), pending.end(),
                                      [&](const Pending& p) { return !(p.frame < frame && p.due <= now); });
    std::move(keep, pending.end(), std::back_inserter(ready));
    pending.erase(keep, pending.end());
    // Events that came due since the last pump fire by due time; equal times keep the order they
    // were queued in.
    std::stable_sort(ready.begin(), ready.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
    // Tested just before the call, since an earlier handler of the same batch may have destroyed
    // this ad object.
    for (Pending& p : ready)
      if (!p.owner.expired()) p.fire();
  }
};

namespace {

// The life both full-screen kinds share: a load answers through the ad's events, a show needs a
// loaded ad and uses it up, and the close reaches the events only while the ad object lives.
class FullScreenAd {
 public:
  // `events` belongs to the base class of the ad that owns this member, so it is constructed
  // before the reference is bound and outlives it.
  FullScreenAd(std::shared_ptr<Network> network, std::string kind, AdEvents& events)
      : network_(std::move(network)), kind_(std::move(kind)), events_(events) {}

  void Load(const AdRequest& request, const std::string& unitId) {
    network_->Load(kind_, unitId, request, alive_, [this, request](bool ok, const std::string& message) {
      // A failed load also clears an ad that was ready before; a banner, by contrast, keeps its
      // earlier one.
      loaded_ = ok;
      request_ = request;
      if (ok && events_.loaded) events_.loaded();
      if (!ok && events_.failedToLoad) events_.failedToLoad(message);
    });
  }
  bool IsLoaded() const { return loaded_; }
  void Show(float seconds, std::function<void()> rewarded) {
    if (!loaded_) return;
    bool started = network_->ShowFullScreen(kind_, seconds, alive_, request_, std::move(rewarded), [this] {
      if (events_.closed) events_.closed();
    });
    // A show refused because another ad is on screen leaves this one loaded, to be shown later.
    if (started) loaded_ = false;
  }
  Network& network() const { return *network_; }

 private:
  std::shared_ptr<Network> network_;
  std::string kind_;
  AdEvents& events_;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  bool loaded_ = false;
  AdRequest request_;
};

class LocalRewarded : public RewardedVideoAd {
 public:
  explicit LocalRewarded(std::shared_ptr<Network> network) : ad_(std::move(network), "rewarded", events) {}

  void Load(const AdRequest& request, const std::string& unitId) override { ad_.Load(request, unitId); }
  bool IsLoaded() const override { return ad_.IsLoaded(); }
  void Show() override {
    ad_.Show(ad_.network().options.rewardedSeconds, [this] {
      // The handler and the amount are read when the reward is delivered, so changes made during
      // the video count.
      if (rewarded) rewarded(ad_.network().options.rewardAmount);
    });
  }

 private:
  FullScreenAd ad_;
};

class LocalInterstitial : public InterstitialAd {
 public:
  LocalInterstitial(std::shared_ptr<Network> network, std::string unitId)
      : ad_(std::move(network), "interstitial", events), unit_(std::move(unitId)) {}

  void Load(const AdRequest& request) override { ad_.Load(request, unit_); }
  bool IsLoaded() const override { return ad_.IsLoaded(); }
  // With no reward function the countdown's end queues nothing; only the close is reported.
  void Show() override { ad_.Show(ad_.network().options.interstitialSeconds, nullptr); }

 private:
  FullScreenAd ad_;
  std::string unit_;
};

// The banners alive now, for bannerVisible().
std::vector<class LocalBanner*>& Banners() {
  static std::vector<LocalBanner*> banners;
  return banners;
}

class LocalBanner : public BannerAd {
 public:
  LocalBanner(std::shared_ptr<Network> network, std::string unitId, AdSize size, AdPosition position)
      : network_(std::move(network)), unit_(std::move(unitId)), size_(size), position_(position) {
    Banners().push_back(this);
    // Before the frame's components run, so the layout solver measures the strip's new height.
    hook_ = engine::Engine::AddFrameHook(engine::FramePhase::Input, [this] { FitScreen(); });
  }
  ~LocalBanner() override {
    // The hook and the banner list hold bare pointers to this object, so both must let go of it
    // here.
    engine::Engine::RemoveFrameHook(hook_);
    std::erase(Banners(), this);
    view_.Destroy();
  }

  void Load(const AdRequest& request) override {
    network_->Load("banner", unit_, request, alive_, [this, request](bool ok, const std::string& message) {
      if (ok) {
        request_ = request;
        // Set before Present, which takes its height from GetHeightInPixels; that returns -1 while
        // nothing is loaded.
        loaded_ = true;
        // A Show made before the load answered is remembered in `wanted_` and takes effect now,
        // unless a Hide came in between.
        if (wanted_) Present();
        if (events.loaded) events.loaded();
      } else if (events.failedToLoad) {
        events.failedToLoad(message);
      }
    });
  }
  void Show() override {
    wanted_ = true;
    if (loaded_) Present();
  }
  void Hide() override {
    wanted_ = false;
    view_.SetVisible(false);
  }
  // The size is in density-independent pixels, and the density follows the screen: a resized window
  // gets a banner of the same size in those units, as a phone turned on its side does.
  float GetHeightInPixels() const override {
    // Rounded down to whole pixels: a shorter side of 800 gives density 2.22, and a height of 50
    // becomes 111.
    return loaded_ ? std::floor(static_cast<float>(size_.height) * network_->Density()) : -1.0f;
  }
  bool visible() const { return view_.visible(); }

 private:
  // A strip on screen when the window was resized takes its height and width for the new size.
  void FitScreen() {
    const std::pair<int, int> screen{engine::Screen::width(), engine::Screen::height()};
    if (screen == screen_) return;
    screen_ = screen;
    // A hidden banner needs no work here, as its next Present measures the screen afresh.
    if (view_.visible()) Present();
  }

  // The strip is rebuilt when a scene reset took it, and refreshed for the newest ad.
  void Present() {
    Token token = alive_;
    std::weak_ptr<Network> net = network_;
    // The callback holds weak pointers and tests both before touching `this`, so a tap that
    // arrives after the banner or the network is gone does nothing.
    view_.Show(position_, GetHeightInPixels(), request_, [this, token, net] {
      auto n = net.lock();
      if (!n || token.expired()) return;
      // The advertiser's page opens over the game; coming back from it closes the banner.
      n->Queue(n->options.loadSeconds, token, [this] {
        if (events.closed) events.closed();
      });
    });
  }

  std::shared_ptr<Network> network_;
  std::string unit_;
  AdSize size_;
  AdPosition position_;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
  bool loaded_ = false;
  bool wanted_ = false;
  AdRequest request_;
  int hook_ = -1;
  // Starts at the current size, so the first frame does not pass for a resize.
  std::pair<int, int> screen_{engine::Screen::width(), engine::Screen::height()};
  BannerView view_;
};

}  // namespace
}  // namespace local_ads

LocalAdService::LocalAdService() : LocalAdService(Options{}) {}

LocalAdService::LocalAdService(Options options) : network_(std::make_shared<local_ads::Network>()) {
  network_->options = options;
  network_->Seed(options.seed);
  rewarded_ = std::make_unique<local_ads::LocalRewarded>(network_);
}

LocalAdService::~LocalAdService() {
  // Ad objects still held by the game can keep the network alive, so the view is taken down here
  // and not left to the network's end.
  if (network_->shown) network_->shown->view.Destroy();
}

LocalAdService::Options& LocalAdService::options() { return network_->options; }
const std::vector<LocalAdService::Request>& LocalAdService::requests() const { return network_->requests; }
const std::string& LocalAdService::appId() const { return network_->appId; }
std::string LocalAdService::showing() const { return network_->shown ? network_->shown->kind : ""; }
float LocalAdService::countdownLeft() const { return network_->shown ? network_->shown->left : 0.0f; }

bool LocalAdService::bannerVisible() const {
  const auto& banners = local_ads::Banners();
  return std::any_of(banners.begin(), banners.end(), [](const local_ads::LocalBanner* b) { return b->visible(); });
}

// Closing before the countdown ends brings the closed event without a reward.
void LocalAdService::Skip() { network_->Close(); }

void LocalAdService::WatchToEnd() {
  if (!network_->shown) return;
  // Overshoots by a second so that the rest is cut to 0: with 4.5 left the delta is 5.5. The ad
  // stays on screen until it is closed.
  network_->Tick(network_->shown->left + 1.0f);
}

void LocalAdService::Initialize(const std::string& appId) {
  // Load takes an empty id for a network not initialised, so an empty argument is stored as a word
  // that passes that test.
  network_->appId = appId.empty() ? "unset" : appId;
  engine::Log::Info("Ad network: initialised for " + network_->appId);
}

// The same object on each call, owned by the service and gone with it.
RewardedVideoAd& LocalAdService::RewardedVideo() { return *rewarded_; }

std::unique_ptr<InterstitialAd> LocalAdService::CreateInterstitial(const std::string& unitId) {
  return std::make_unique<local_ads::LocalInterstitial>(network_, unitId);
}

std::unique_ptr<BannerAd> LocalAdService::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
  return std::make_unique<local_ads::LocalBanner>(network_, unitId, size, position);
}

}  // namespace platform
