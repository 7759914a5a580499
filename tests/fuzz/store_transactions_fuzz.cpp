// store_transactions.json: purchases the game had not finished, redelivered when the store starts.
#include "engine/core/engine.h"
#include "fuzz_support.h"
#include "platform/store/local_store.h"

namespace {
// Answers every delivered purchase with Complete, so a redelivered transaction takes the path that
// finishes it.
struct Listener : platform::StoreListener {
  void OnInitialized(platform::StoreController*, platform::StoreExtensionProvider*) override {}
  void OnInitializeFailed(platform::InitializationFailureReason) override {}
  platform::PurchaseProcessingResult ProcessPurchase(const platform::Product&, const std::string&) override {
    return platform::PurchaseProcessingResult::Complete;
  }
  void OnPurchaseFailed(const platform::Product&, platform::PurchaseFailureReason) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file has to be in place before the store starts, since that is when unfinished purchases
  // are read.
  fuzz::PlaceFile("store_transactions.json", data, size);
  {
    // Declared before the store, so it is destroyed after it and the pointer given to Initialize
    // stays valid.
    Listener listener;
    platform::LocalStore store;
    store.SetCatalogue({{"coins_100", "100 coins", "$0.99"}, {"no_ads", "No ads", "$1.99"}});
    platform::ConfigurationBuilder configuration;
    configuration.AddProduct("coins_100", platform::ProductType::Consumable);
    configuration.AddProduct("no_ads", platform::ProductType::Consumable);
    store.Initialize(&listener, configuration);
    // A few frames give the store time to deliver what it owes while the listener is still
    // attached.
    for (int i = 0; i < 4; ++i) engine::Engine::Tick(1.0 / 60.0);
    store.Detach(&listener);
  }
  engine::Engine::Reset();
  return 0;
}
