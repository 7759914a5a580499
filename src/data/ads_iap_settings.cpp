/*
 * Overlays advertising, purchase and consent settings from a JSON object onto the values the
 * struct already holds. Read passes each known key with its member to Field, which leaves the
 * member alone when the key is absent and logs a warning when the value cannot be read. Once the
 * fields are in, the lower limit of showAdAfterLevel is enforced. Keys outside the list are
 * ignored without a message.
 */
#include "data/ads_iap_settings.h"

#include "engine/core/log.h"
#include "engine/io/json_record.h"

namespace {

// T is deduced from the member, so the member's own type decides how the JSON value is read. An
// absent key is normal and silent; a mistyped one is warned about and the remaining fields are
// still read.
template <class T>
void Field(const nlohmann::ordered_json& json, const char* key, T& out, const std::string& where) {
  auto it = json.find(key);
  if (it == json.end()) return;
  if (!engine::ReadValue(*it, out))
    engine::Log::Warning(where + ": AdsIapSettings." + key + " has the wrong type; the default is kept");
}

}  // namespace

void AdsIapSettings::Read(const nlohmann::ordered_json& json, const std::string& where) {
  // An array, string or null stops here with the members unchanged, because the key lookups below
  // need an object.
  if (!json.is_object()) {
    engine::Log::Warning(where + ": AdsIapSettings is not an object; the defaults are used");
    return;
  }
  Field(json, "otherAds", otherAds, where);
  Field(json, "adMob", adMob, where);
  Field(json, "adMobBanner", adMobBanner, where);
  Field(json, "bannerOnTop", bannerOnTop, where);
  Field(json, "nonpersonalizedAds", nonpersonalizedAds, where);
  Field(json, "googlePlaySaves", googlePlaySaves, where);
  Field(json, "GDPRconsent", GDPRconsent, where);
  Field(json, "consentOnStart", consentOnStart, where);
  Field(json, "gdprButton", gdprButton, where);
  Field(json, "ProductIDConsumable", ProductIDConsumable, where);
  Field(json, "ProductIDConsumable2", ProductIDConsumable2, where);
  Field(json, "ProductIDConsumable3", ProductIDConsumable3, where);
  Field(json, "price1", price1, where);
  Field(json, "price2", price2, where);
  Field(json, "price3", price3, where);
  Field(json, "currencySign", currencySign, where);
  Field(json, "coinsIAPReward", coinsIAPReward, where);
  Field(json, "coinsIAPReward2", coinsIAPReward2, where);
  Field(json, "coinsIAPReward3", coinsIAPReward3, where);
  Field(json, "takePricesFromConsole", takePricesFromConsole, where);
  Field(json, "disableAdsOnPurchase", disableAdsOnPurchase, where);
  Field(json, "coinsAdReward", coinsAdReward, where);
  Field(json, "showAdAfterLevel", showAdAfterLevel, where);
  Field(json, "delayBetweenAds", delayBetweenAds, where);
  Field(json, "sharing", sharing, where);
  Field(json, "appUrl", appUrl, where);
  Field(json, "adMobAndroidAppID", adMobAndroidAppID, where);
  Field(json, "adMobAndroidRewardedID", adMobAndroidRewardedID, where);
  Field(json, "adMobAndroidInterstitialID", adMobAndroidInterstitialID, where);
  Field(json, "adMobAndroidBannerID", adMobAndroidBannerID, where);
  Field(json, "policyLink", policyLink, where);
  Field(json, "uniqueString", uniqueString, where);
  Field(json, "adMobIOSAppID", adMobIOSAppID, where);
  Field(json, "adMobIOSRewardedID", adMobIOSRewardedID, where);
  Field(json, "adMobIOSInterstitialID", adMobIOSInterstitialID, where);
  Field(json, "adMobIOSBannerID", adMobIOSBannerID, where);
  // Checked after reading, since a negative number still has the right type: -3 is reported and
  // becomes 0, which means no ad after levels.
  if (showAdAfterLevel < 0) {
    engine::Log::Warning(where + ": AdsIapSettings.showAdAfterLevel " + std::to_string(showAdAfterLevel) +
                         " is below 0; using 0");
    showAdAfterLevel = 0;
  }
}
