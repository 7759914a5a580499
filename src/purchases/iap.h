#pragma once
// The purchase controller: registers the coin packs with the platform store at boot, optionally shows
// the store's prices, starts a pack's purchase from the hint popup and credits the coins of a finished
// one (and, when the settings say so, switches advertising off for good). Lives on the game state
// service's object from boot to exit.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "platform/store/store_service.h"

class PurchaseLedger;

class IAP : public engine::Component, public platform::StoreListener {
 public:
  static inline IAP* instance = nullptr;
  static inline platform::StoreController* m_StoreController = nullptr;
  static inline platform::StoreExtensionProvider* m_StoreExtensionProvider = nullptr;
  // The advertising controller's banner removal; empty when advertising is not in this build.
  static inline std::function<void()> bannerKill;

  std::string product1, product2, product3;  // from the settings at creation
  std::string kProductIDConsumable;          // the pack chosen last

  void BuyConsumable(int number);            // 1..3 choose a pack; anything else repeats the last one
  bool IsInitialized() const;
  void BuyProductID(const std::string& productId);
  static void DisableAds();                  // banner gone, saved record ad-free

  void OnInitialized(platform::StoreController* controller, platform::StoreExtensionProvider* extensions) override;
  void OnInitializeFailed(platform::InitializationFailureReason reason) override;
  platform::PurchaseProcessingResult ProcessPurchase(const platform::Product& product,
                                                     const std::string& transactionId) override;
  void OnPurchaseFailed(const platform::Product& product, platform::PurchaseFailureReason reason) override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "IAP"; }

  nlohmann::ordered_json State() const;      // the "iap" dump section
  static void ResetStatics();                // tests: the state of a fresh program

  // Stored setting where earlier versions kept the credited transaction ids; still honoured when read.
  // The ids now live in the save store's purchase ledger, written in the same step as the coins.
  static constexpr const char* kCreditedKey = "iap_transactions";

  void Update() override;                    // confirms purchases whose coins a later save put on disk

 private:
  static PurchaseLedger* Ledger();
  static bool CreditedBefore(const std::string& transactionId);
  std::string purchaseUnderWay_;
  std::vector<std::string> awaitingSave_;    // credited, answered Pending, not yet on disk
};
