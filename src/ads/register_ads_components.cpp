/*
 * Ties the advertising classes to the scene loader and to the hooks other modules call. The hooks
 * forward to AdMob's static members and capture no controller, so they can be called before one
 * exists or after it has gone: the request methods then find null pointers and return. AdsState
 * reads the same static members for the state dump, and ResetAdsState puts them back.
 */
#include "ads/register_ads_components.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "ads/ad_mob.h"
#include "ads/multiply_coins_button.h"
#include "platform/ads/ad_service.h"
#include "data/data_manager.h"
#include "engine/automation/state_dump.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "hints/hint_popup.h"
#include "menus/resolution_solver.h"
#include "platform/ads/local_ad_service.h"
#include "play/level_hooks.h"

namespace {
using Json = nlohmann::ordered_json;

// bannerShown joins two flags, so a banner hidden by a pause reads as not shown. The cooldown is
// rounded up: 0.2 seconds left reads 1, and 0 means none is running. The onScreen and
// bannerVisible entries appear only with the local ad service installed, and adButton only when
// the scene has an AdManager.
Json AdsState() {
  Json state = {{"bannerShown", AdMob::bannerShow && !AdMob::bannerHidden},
                {"bannerReady", AdMob::bannerReady},
                {"bannerHidden", AdMob::bannerHidden},
                {"bannerHeight", AdMob::bannerHeight},
                {"interstitialReady", AdMob::InterstitialReady()},
                {"rewardedReady", AdMob::RewardedReady()},
                {"cooldownLeft", std::ceil(AdManager::CooldownLeft())},
                {"lastShown", AdMob::lastShown},
                {"coinsReward", AdMob::coinsReward},
                {"doubleCoins", AdManager::doubleCoins}};
  if (platform::LocalAdService* local = platform::LocalAdService::Installed()) {
    state["onScreen"] = local->showing();
    state["bannerVisible"] = local->bannerVisible();
  }
  if (auto* button = engine::GameObject::FindObjectOfType<AdManager>(true))
    state["adButton"] = {{"label", button->timeLabel ? Json(button->timeLabel->text) : Json(nullptr)},
                         {"interactable", button->adButton && button->adButton->interactable},
                         {"loading", button->loading}};
  return state;
}
}  // namespace

void RegisterAdsComponents() {
  using engine::FieldReader;
  engine::ComponentRegistry::Register<AdMob>("AdMob");
  engine::ComponentRegistry::Register<AdManager>("AdManager", [](AdManager& m, FieldReader& f) {
    f.ComponentRef("timeLabel", m.timeLabel);
    f.ComponentRef("adButton", m.adButton);
  });
  engine::ComponentRegistry::Register<MultiplyCoinsButton>(
      "MultiplyCoinsButton", [](MultiplyCoinsButton& b, FieldReader& f) { f.ComponentRef("multiplayer", b.multiplayer); });

  // Looks for the component first, so attaching twice to one object does not add a second
  // controller with its own ad objects.
  DataManager::hooks.attachAdsController = [](engine::GameObject& service) {
    if (!service.GetComponent<AdMob>()) service.AddComponent<AdMob>();
  };
  play_hooks::setBannerHideAllowed = [](bool allowed) { AdMob::bannerHideAllowed = allowed; };
  // The consent switch has already stored the choice; the next requests carry it.
  play_hooks::consentChanged = [](bool) {
    AdMob::RequestRewardBasedVideo();
    AdMob::RequestInterstitialVideo();
  };
  HintPopup::adPanelAvailable = true;
  ResolutionSolver::hooks.bannerReady = [] { return AdMob::bannerReady; };
  // A resized window changes the loaded banner's pixel height; the solver measures the one on screen now.
  ResolutionSolver::hooks.bannerHeight = [] {
    // A negative height is passed over, and the last stored one is returned.
    if (AdMob::bannerView && AdMob::bannerView->GetHeightInPixels() >= 0)
      AdMob::bannerHeight = static_cast<int>(AdMob::bannerView->GetHeightInPixels());
    return static_cast<float>(AdMob::bannerHeight);
  };
  ResolutionSolver::hooks.showBanner = [] { AdMob::ShowBanner(); };

  // Everything above is set again on each call, which restores hooks that a reset has cleared; the
  // static flag limits the dump section to one registration per program.
  static bool dump_registered = false;
  if (dump_registered) return;
  dump_registered = true;
  engine::StateDump::Register("ads", AdsState);
}

void ResetAdsState() {
  // Goes first, so the interstitial and the banner are deleted while the service that made them is
  // still installed.
  AdMob::ResetStatics();
  AdManager::doubleCoins = false;
  platform::AdService::Install(nullptr);
  HintPopup::adPanelAvailable = true;
}
