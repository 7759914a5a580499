/*
 * Words the multiply button and, when it is pressed, marks the coming rewarded video as the
 * multiply offer before asking AdMob to show it; AdMob's close handler reads that mark to choose
 * the payment.
 */
#include "ads/multiply_coins_button.h"

#include "ads/ad_manager.h"
#include "ads/ad_mob.h"
#include "data/data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "play/common.h"

void MultiplyCoinsButton::Start() {
  DataManager* dm = DataManager::Instance;
  const int factor = dm ? dm->coinsMultiplayer : 2;
  if (multiplayer) {
    // The language table words the factor ("{n}X", "x{n}").
    std::string label = dm ? dm->GetNamedText("coins_multiplier", "{n}X") : "{n}X";
    // A wording without "{n}" is shown as it stands.
    if (size_t at = label.find("{n}"); at != std::string::npos) label.replace(at, 3, std::to_string(factor));
    multiplayer->text = label;
  }
  const AdsIapSettings* s = dm && dm->adsSettings ? dm->adsSettings.get() : nullptr;
  usingOtherAds = s && s->otherAds;
  // Without settings AdMob counts as the network in use.
  usingAdmob = !s || s->adMob;
  usingMixed = usingOtherAds && usingAdmob;
  if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener([this] { ShowAd(); });
}

void MultiplyCoinsButton::ShowAd() {
  Common::SetCoinsOrigin(&gameObject());
  AdManager::doubleCoins = true;
  if (!usingAdmob || usingOtherAds || usingMixed) return;
  // A Ref that is tested in the callback, so a button destroyed by then is not touched.
  engine::Ref<engine::GameObject> self(&gameObject());
  AdMob::ShowAdMobRewardedVideo([self] {
    if (self) self->SetActive(false);
  });
}
