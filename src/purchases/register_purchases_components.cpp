#include "purchases/register_purchases_components.h"

#include "data/data_manager.h"
#include "engine/automation/state_dump.h"
#include "engine/core/game_object.h"
#include "engine/serialize/component_registry.h"
#include "platform/store/local_store.h"
#include "purchases/iap.h"

namespace {

// The local store stands in for the store console: the packs the game sells, titled by their coins and
// priced as the settings price them. A store installed by someone else (or already stocked) is left alone.
void StockLocalStore(const AdsIapSettings& ads) {
  auto* store = dynamic_cast<platform::LocalStore*>(&platform::StoreService::Current());
  if (!store || store->hasCatalogue()) return;
  std::vector<platform::LocalProduct> catalogue;
  auto add = [&](const std::string& id, int coins, const std::string& price) {
    if (id.empty()) return;
    catalogue.push_back({id, std::to_string(coins) + " Coins", price.empty() ? "" : ads.currencySign + price, true,
                         "store_pack_title", std::to_string(coins)});
  };
  add(ads.ProductIDConsumable, ads.coinsIAPReward, ads.price1);
  add(ads.ProductIDConsumable2, ads.coinsIAPReward2, ads.price2);
  add(ads.ProductIDConsumable3, ads.coinsIAPReward3, ads.price3);
  store->SetCatalogue(std::move(catalogue));
}

}  // namespace

void RegisterPurchasesComponents() {
  engine::ComponentRegistry::Register<IAP>("IAP");
  DataManager::hooks.attachPurchaseController = [](engine::GameObject& object) {
    if (DataManager::Instance && DataManager::Instance->adsSettings) StockLocalStore(*DataManager::Instance->adsSettings);
    object.AddComponent<IAP>();
  };

  static bool dump_registered = false;  // the dump outlives scene loads; one provider per section
  if (dump_registered) return;
  dump_registered = true;
  engine::StateDump::Register("iap", [] { return IAP::instance ? IAP::instance->State() : nlohmann::ordered_json(); });
}
