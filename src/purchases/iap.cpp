/*
 * Carries a coin pack purchase from the hint popup's button to saved coins. Awake copies the
 * product ids and installs the popup's callback, then Start hands the ids to the store, which
 * answers through OnInitialized. From then on a chosen pack goes to the store, and ProcessPurchase
 * credits the coins and tries to save them. When that save fails, the transaction id waits in a
 * list until Update sees it settled in the ledger and confirms it. The store handles are static,
 * so they are shared by all instances.
 */
#include "purchases/iap.h"

#include <sstream>
#include <vector>

#include "data/data_manager.h"
#include "engine/core/log.h"
#include "engine/io/stored_settings.h"
#include "hints/hint_popup.h"
#include "play/common.h"

namespace {

// Pairs a product id with its reward while one purchase is matched. The id points at the
// controller's own string, so a Pack must not outlive it.
struct Pack {
  int number;
  const std::string* id;
  int coins;
};

// Null until the data manager exists and holds settings, so callers check the result before use.
AdsIapSettings* Settings() {
  return DataManager::Instance ? DataManager::Instance->adsSettings.get() : nullptr;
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
  // Goes through the static instance instead of capturing this, so a press after the controller is
  // gone does nothing.
  HintPopup::buyConsumable = [](int pack) {
    if (instance) instance->BuyConsumable(pack);
  };
}

void IAP::Start() {
  // The handles are static: if an earlier controller already connected, the store is not
  // initialized a second time.
  if (m_StoreController || IsInitialized()) return;
  platform::ConfigurationBuilder config;
  config.AddProduct(product1, platform::ProductType::Consumable);
  if (!product2.empty()) config.AddProduct(product2, platform::ProductType::Consumable);
  if (!product3.empty()) config.AddProduct(product3, platform::ProductType::Consumable);
  platform::StoreService::Current().Initialize(this, config);
}

void IAP::OnDestroy() {
  platform::StoreService::Current().Detach(this);
  // Only the current instance clears the shared state; destroying an older one must not cut off
  // its successor.
  if (instance != this) return;
  instance = nullptr;
  m_StoreController = nullptr;
  m_StoreExtensionProvider = nullptr;
  HintPopup::buyConsumable = nullptr;
}

bool IAP::IsInitialized() const { return m_StoreController && m_StoreExtensionProvider; }

// With 2, product2 is remembered and bought; a later 0 buys product2 again. If nothing was chosen
// yet the id is empty and BuyProductID returns at once.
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
  // Set before the store is called: if the store answers within that call, ProcessPurchase or
  // OnPurchaseFailed clears the mark, and setting it afterwards would leave it standing.
  purchaseUnderWay_ = productId;
  m_StoreController->InitiatePurchase(*product);
}

void IAP::DisableAds() {
  if (bannerKill) bannerKill();
  if (DataManager::Instance) DataManager::Instance->DisableAds();
}

void IAP::OnInitialized(platform::StoreController* controller, platform::StoreExtensionProvider* extensions) {
  engine::Log::Warning("OnInitialized: PASS");
  // Stored before the price step, so buying works even when the prices can't be taken from the
  // store.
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
      // Ends the whole price step: if the second pack has no price, price1 is already replaced
      // while price2 and price3 keep their values.
      return;
    }
    *price = product->localizedPriceString;
  }
}

void IAP::OnInitializeFailed(platform::InitializationFailureReason reason) {
  engine::Log::Warning(std::string("OnInitializeFailed InitializationFailureReason:") + platform::ToString(reason));
}

// The ledger lives inside the save record, so it is looked up for each use rather than kept across
// calls.
PurchaseLedger* IAP::Ledger() {
  DataManager* data = DataManager::Instance;
  return data && data->saveInstance ? &data->saveInstance->purchases : nullptr;
}

bool IAP::CreditedBefore(const std::string& transactionId) {
  if (const PurchaseLedger* ledger = Ledger(); ledger && ledger->IsSettled(transactionId)) return true;
  // Ids credited by earlier versions of the game, which kept them in the stored settings.
  std::istringstream in(engine::StoredSettings::GetString(kCreditedKey));
  // Ids are separated by whitespace and compared whole: "a1 b2" holds a1 and b2, and "a1" does not
  // match "a12".
  for (std::string id; in >> id;)
    if (id == transactionId) return true;
  return false;
}

// The order of checks prevents double payment: a settled id is completed, a credited but unsaved
// one stays pending, and only then are coins added.
platform::PurchaseProcessingResult IAP::ProcessPurchase(const platform::Product& product,
                                                        const std::string& transactionId) {
  purchaseUnderWay_.clear();
  const std::string& bought = product.definition.id;
  if (!transactionId.empty() && CreditedBefore(transactionId)) {
    engine::Log::Warning("Purchase " + transactionId + " of " + bought + " was credited before; not paid again");
    return platform::PurchaseProcessingResult::Complete;
  }
  PurchaseLedger* ledger = Ledger();
  if (ledger && ledger->IsUnsettled(transactionId)) {
    // Paid in memory, not yet on disk: the store must keep it until a save holds the coins.
    engine::Log::Warning("Purchase " + transactionId + " of " + bought + " is credited and waits for a save");
    return platform::PurchaseProcessingResult::Pending;
  }
  const AdsIapSettings* ads = Settings();
  DataManager* data = DataManager::Instance;
  // Returns before any coins or ledger entry change, so a later delivery of the same purchase can
  // still be credited in full.
  if (!ads || !data || !data->saveInstance) return platform::PurchaseProcessingResult::Pending;  // nobody to credit yet
  const Pack packs[] = {{1, &product1, ads->coinsIAPReward},
                        {2, &product2, ads->coinsIAPReward2},
                        {3, &product3, ads->coinsIAPReward3}};
  // The first configured pack with the bought id pays and ends the call; a purchase of product2
  // earns coinsIAPReward2.
  for (const Pack& pack : packs) {
    if (pack.id->empty() || *pack.id != bought) continue;
    data->EarnCoins(pack.coins, false);  // the coin sound plays as the coins reach the counter
    Common::ShowCoinsArriving(pack.coins);
    if (ads->disableAdsOnPurchase) DisableAds();
    // Entered before the save so that the id and the coins reach the disk together; otherwise a
    // redelivery after a restart could pay twice.
    if (ledger) ledger->Credit(transactionId);
    // The store hears "complete" only once the save holding these coins is on disk; until then it
    // keeps the purchase, confirmed after a later save lands or delivered again at the next start.
    if (data->saveInstance->Save(data->path)) return platform::PurchaseProcessingResult::Complete;
    engine::Log::Error("Purchase " + transactionId +
                       ": the save file could not be written; the purchase stays open until a save holds its coins");
    // Confirmation goes by id, so a purchase without one can't be queued for Update.
    if (!transactionId.empty()) awaitingSave_.push_back(transactionId);
    return platform::PurchaseProcessingResult::Pending;
  }
  return platform::PurchaseProcessingResult::Complete;
}

void IAP::Update() {
  if (awaitingSave_.empty() || !IsInitialized()) return;
  const PurchaseLedger* ledger = Ledger();
  // An id leaves the list only as it is confirmed, so each entry is confirmed once. Without a
  // ledger all entries stay for a later frame.
  std::erase_if(awaitingSave_, [&](const std::string& id) {
    if (!ledger || !ledger->IsSettled(id)) return false;
    m_StoreController->ConfirmPendingPurchase(id);
    return true;
  });
}

// Only the mark shown in the dump is cleared; kProductIDConsumable stays, so the same pack can be
// tried again.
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
    // Numbered from 1 to match BuyConsumable: index 0 is pack 1. A skipped pack does not shift the
    // numbers of those after it.
    p["pack"] = i + 1;
    p["id"] = *ids[i];
    if (ads) {
      p["price"] = i == 0 ? ads->price1 : i == 1 ? ads->price2 : ads->price3;
      p["coins"] = i == 0 ? ads->coinsIAPReward : i == 1 ? ads->coinsIAPReward2 : ads->coinsIAPReward3;
    }
    // Before the store has answered there is no controller to ask, so the pack is listed as not in
    // store, with an empty price.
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
