#pragma once
// What the local ad network puts on the window: a full-screen ad (overlay canvas above everything) and
// a banner strip. Both live in the persistent scene, so a scene load under them leaves them in place.
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "platform/ads/ad_service.h"

namespace engine {
class Image;
class Text;
}

namespace platform::local_ads {

class FullScreenView {
 public:
  // kind: "interstitial" or "rewarded" (a rewarded one has a skip button while it plays).
  static FullScreenView Build(const std::string& kind, const AdRequest& request, std::function<void()> onClose);
  bool alive() const { return static_cast<bool>(root_); }
  void Update(float secondsLeft, float totalSeconds, bool ended);
  void Destroy();

 private:
  std::string kind_;
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::Image> fill_;
  engine::Ref<engine::GameObject> close_;
  engine::Ref<engine::GameObject> skip_;
};

class BannerView {
 public:
  // Builds the strip (again, if it was taken) and shows it with the newest ad's content.
  void Show(AdPosition position, float heightPixels, const AdRequest& request, std::function<void()> onTap);
  void SetVisible(bool visible);
  bool visible() const;
  void Destroy();

 private:
  engine::Ref<engine::GameObject> root_;
  engine::Ref<engine::Text> label_;
};

// The root objects' names.
inline constexpr const char* kOverlayName = "AdOverlay";
inline constexpr const char* kBannerName = "AdBanner";

}  // namespace platform::local_ads
