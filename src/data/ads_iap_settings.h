#pragma once
// The advertising, purchase and consent settings object (DataManager::adsSettings). Content writes it
// as a JSON object of these keys; missing keys keep the values below.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct AdsIapSettings {
  bool otherAds = false;
  bool adMob = true;
  bool adMobBanner = true;
  bool bannerOnTop = false;
  bool nonpersonalizedAds = false;   // overwritten at boot from the stored "gdpr"
  bool googlePlaySaves = false;
  bool GDPRconsent = false;
  bool consentOnStart = true;
  bool gdprButton = true;
  std::string ProductIDConsumable = "com.quellmor.stellapix.pack1";
  std::string ProductIDConsumable2 = "com.quellmor.stellapix.pack2";
  std::string ProductIDConsumable3 = "com.quellmor.stellapix.pack3";
  std::string price1, price2, price3;
  std::string currencySign = "$";
  int coinsIAPReward = 3000;
  int coinsIAPReward2 = 10000;
  int coinsIAPReward3 = 25000;
  bool takePricesFromConsole = false;
  bool disableAdsOnPurchase = false;
  int coinsAdReward = 200;
  int showAdAfterLevel = 0;          // interstitial after every N-th level; 0 = never
  std::string delayBetweenAds = "00:00:10";
  bool sharing = false;
  std::string appUrl = "https://play.google.com/store/apps/details?id=com.quellmor.stellapix";
  std::string adMobAndroidAppID = "ca-app-pub-3940256099942544~3347511713";
  std::string adMobAndroidRewardedID = "ca-app-pub-3940256099942544/5224354917";
  std::string adMobAndroidInterstitialID = "ca-app-pub-3940256099942544/1033173712";
  std::string adMobAndroidBannerID = "ca-app-pub-3940256099942544/6300978111";
  std::string policyLink = "https://quellmor.example/terms-of-use";
  std::string uniqueString = "com.quellmor.stellapix";
  std::string adMobIOSAppID, adMobIOSRewardedID, adMobIOSInterstitialID, adMobIOSBannerID;

  // Fills the fields present in `json`; values of the wrong type or range keep their current value
  // with a warning naming the field, and `where` names the content it came from.
  void Read(const nlohmann::ordered_json& json, const std::string& where);
};
