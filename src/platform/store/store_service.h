#pragma once
// The platform store's purchasing service for consumable products. The game builds a configuration of
// product ids, initialises the service with a listener, and from then on talks to the controller it was
// handed. Every answer arrives later, on the main thread, through the listener.
//
//   StoreService::Current()            the installed service (a LocalStore by default)
//   Initialize(listener, config)       registers the products; answers OnInitialized or OnInitializeFailed
//   Detach(listener)                   the listener is going away: nothing more is delivered to it
//   StoreController::products()        the registered products the store knows, with titles and prices
//   StoreController::WithID(id)        one of them, or null
//   StoreController::InitiatePurchase  starts a purchase; answers ProcessPurchase or OnPurchaseFailed
//   ConfirmPendingPurchase(id)         finishes a transaction the listener answered Pending
//
// A store may deliver the same transaction more than once (an unfinished one again at the next
// initialisation, or twice in a row); the transaction id tells them apart.
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class ProductType { Consumable };

struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
};

struct Product {
  ProductDefinition definition;
  std::string title;                 // the store's localized title
  std::string localizedPriceString;  // the store's localized price, "" when it has none
  bool availableToPurchase = true;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  UserCancelled,
  PaymentDeclined,
  Unknown
};
enum class PurchaseProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);

struct ConfigurationBuilder {
  std::vector<ProductDefinition> products;
  ConfigurationBuilder& AddProduct(const std::string& id, ProductType type);
};

class StoreController {
 public:
  virtual ~StoreController() = default;
  virtual const std::vector<Product>& products() const = 0;
  virtual const Product* WithID(const std::string& id) const = 0;
  virtual void InitiatePurchase(const Product& product) = 0;
  virtual void ConfirmPendingPurchase(const std::string& transactionId) = 0;
};

// Platform extras (receipts, deferred purchases); nothing is offered on this platform.
class StoreExtensionProvider {
 public:
  virtual ~StoreExtensionProvider() = default;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(StoreController* controller, StoreExtensionProvider* extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const Product& product, const std::string& transactionId) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class StoreService {
 public:
  virtual ~StoreService() = default;
  virtual void Initialize(StoreListener* listener, const ConfigurationBuilder& configuration) = 0;
  virtual void Detach(StoreListener* listener) = 0;

  static StoreService& Current();
  static void Install(std::unique_ptr<StoreService> service);  // null: a fresh LocalStore next time
};

}  // namespace platform
