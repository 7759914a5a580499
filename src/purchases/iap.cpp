#include "purchases/iap.h"

#include <sstream>
#include <vector>

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/io/stored_settings.h"
#include "hints/hint_popup.h"

namespace {

struct Pack {
  int number;
  const std::string* id;
  int coins;
};

AdsIapSettings* Settings() {
  return DataManager::Instance ? DataManager::Instance->adsSettings.get() : nullptr;
}

std::vector<std::string> CreditedIds() {
  std::vector<std::string> ids;
  std::istringstream in(engine::StoredSettings::GetString(IAP::kCreditedKey));
  for (std::string id; in >> id;) ids.push_back(id);
  return ids;
}

}  // namespace

void IAP::ResetStatics() {
  instance = nullptr;
  m_StoreController = nullptr;
  m_StoreExtensionProvider = nullptr;
  bannerKill = nullptr;
}

void IAP::Awake() {
  instance = this;
  if (const AdsIapSettings* ads = Settings()) {
    product1 = ads->ProductIDConsumable;
    product2 = ads->ProductIDConsumable2;
    product3 = ads->ProductIDConsumable3;
  }
  HintPopup::buyConsumable = [](int pack) {
    if (instance) instance->BuyConsumable(pack);
  };
}

void IAP::Start() {
  if (m_StoreController || IsInitialized()) return;
  platform::ConfigurationBuilder config;
  config.AddProduct(product1, platform::ProductType::Consumable);
  if (!product2.empty()) config.AddProduct(product2, platform::ProductType::Consumable);
  if (!product3.empty()) config.AddProduct(product3, platform::ProductType::Consumable);
  platform::StoreService::Current().Initialize(this, config);
}

void IAP::OnDestroy() {
  platform::StoreService::Current().Detach(this);
  if (instance != this) return;
  instance = nullptr;
  m_StoreController = nullptr;
  m_StoreExtensionProvider = nullptr;
  HintPopup::buyConsumable = nullptr;
}

bool IAP::IsInitialized() const { return m_StoreController && m_StoreExtensionProvider; }

void IAP::BuyConsumable(int number) {
  switch (number) {
    case 1: kProductIDConsumable = product1; break;
    case 2: kProductIDConsumable = product2; break;
    case 3: kProductIDConsumable = product3; break;
    default: break;
  }
  BuyProductID(kProductIDConsumable);
}

void IAP::BuyProductID(const std::string& productId) {
  if (!IsInitialized() || productId.empty()) return;
  const platform::Product* product = m_StoreController->WithID(productId);
  if (!product || !product->availableToPurchase) return;
  purchaseUnderWay_ = productId;
  m_StoreController->InitiatePurchase(*product);
}

void IAP::DisableAds() {
  if (bannerKill) bannerKill();
  if (DataManager::Instance) DataManager::Instance->DisableAds();
}

void IAP::OnInitialized(platform::StoreController* controller, platform::StoreExtensionProvider* extensions) {
  engine::Log::Warning("OnInitialized: PASS");
  m_StoreController = controller;
  m_StoreExtensionProvider = extensions;
  AdsIapSettings* ads = Settings();
  if (!ads || !ads->takePricesFromConsole) return;
  const std::pair<const std::string*, std::string*> prices[] = {
      {&product1, &ads->price1}, {&product2, &ads->price2}, {&product3, &ads->price3}};
  for (const auto& [id, price] : prices) {
    if (id->empty()) continue;  // a pack that is not configured is not offered, so it has no price to show
    const platform::Product* product = controller->WithID(*id);
    if (!product || product->localizedPriceString.empty()) {
      engine::Log::Warning(std::string("Can not get prices from console while in Editor\n") +
                           (product ? "the store has no price for " : "the store does not know ") + *id);
      return;
    }
    *price = product->localizedPriceString;
  }
}

void IAP::OnInitializeFailed(platform::InitializationFailureReason reason) {
  engine::Log::Warning(std::string("OnInitializeFailed InitializationFailureReason:") + platform::ToString(reason));
}

bool IAP::AlreadyCredited(const std::string& transactionId) const {
  for (const std::string& id : CreditedIds())
    if (id == transactionId) return true;
  return false;
}

void IAP::RememberCredited(const std::string& transactionId) {
  std::vector<std::string> ids = CreditedIds();
  ids.push_back(transactionId);
  if (ids.size() > kCreditedKept) ids.erase(ids.begin(), ids.end() - kCreditedKept);
  std::string joined;
  for (const std::string& id : ids) joined += (joined.empty() ? "" : " ") + id;
  engine::StoredSettings::SetString(kCreditedKey, joined);
}

platform::PurchaseProcessingResult IAP::ProcessPurchase(const platform::Product& product,
                                                        const std::string& transactionId) {
  purchaseUnderWay_.clear();
  const std::string& bought = product.definition.id;
  if (!transactionId.empty() && AlreadyCredited(transactionId)) {
    engine::Log::Warning("Purchase " + transactionId + " of " + bought + " was credited before; not paid again");
    return platform::PurchaseProcessingResult::Complete;
  }
  const AdsIapSettings* ads = Settings();
  DataManager* data = DataManager::Instance;
  if (!ads || !data) return platform::PurchaseProcessingResult::Pending;  // nobody to credit yet: keep it
  const Pack packs[] = {{1, &product1, ads->coinsIAPReward},
                        {2, &product2, ads->coinsIAPReward2},
                        {3, &product3, ads->coinsIAPReward3}};
  for (const Pack& pack : packs) {
    if (pack.id->empty() || *pack.id != bought) continue;
    data->EarnCoins(pack.coins, true);
    if (ads->disableAdsOnPurchase) DisableAds();
    // Paid coins go to the file now: the store hears "complete" next and will not deliver them again.
    if (data->saveInstance && !data->saveInstance->Save(data->path))
      engine::Log::Error("Purchase " + transactionId + ": the save file could not be written; the coins are in memory");
    if (!transactionId.empty()) RememberCredited(transactionId);
    break;
  }
  return platform::PurchaseProcessingResult::Complete;
}

void IAP::OnPurchaseFailed(const platform::Product&, platform::PurchaseFailureReason) { purchaseUnderWay_.clear(); }

nlohmann::ordered_json IAP::State() const {
  nlohmann::ordered_json j;
  j["initialized"] = IsInitialized();
  const AdsIapSettings* ads = Settings();
  nlohmann::ordered_json products = nlohmann::ordered_json::array();
  const std::string* ids[] = {&product1, &product2, &product3};
  for (int i = 0; i < 3; ++i) {
    if (ids[i]->empty()) continue;
    nlohmann::ordered_json p;
    p["pack"] = i + 1;
    p["id"] = *ids[i];
    if (ads) {
      p["price"] = i == 0 ? ads->price1 : i == 1 ? ads->price2 : ads->price3;
      p["coins"] = i == 0 ? ads->coinsIAPReward : i == 1 ? ads->coinsIAPReward2 : ads->coinsIAPReward3;
    }
    const platform::Product* known = IsInitialized() ? m_StoreController->WithID(*ids[i]) : nullptr;
    p["inStore"] = known != nullptr;
    p["storePrice"] = known ? known->localizedPriceString : "";
    p["available"] = known && known->availableToPurchase;
    products.push_back(std::move(p));
  }
  j["products"] = std::move(products);
  j["pending"] = purchaseUnderWay_.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(purchaseUnderWay_);
  j["kProductIDConsumable"] = kProductIDConsumable;
  return j;
}
