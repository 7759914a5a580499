#pragma once
// The store that runs on this platform: a catalogue set up like a store console (ids, titles, prices),
// answers one frame loop pass or more after each call, and a purchase the player confirms in a store
// sheet drawn over everything (no money changes hands). Switches make the next answers fail, so the
// game's failure paths can be exercised.
#include <deque>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/store_service.h"
#include "platform/store/store_sheet.h"

namespace platform {

struct LocalProduct {
  std::string id;
  std::string title;
  std::string price;  // "" = the console has no price for it
  bool available = true;
  // The sheet's title in the player's language, as a real store titles by the phone's: a service
  // text with `titleValue` at its "{0}", and `title` as its English. "" = `title` as written.
  std::string titleText{};
  std::string titleValue{};
};

class LocalStore : public StoreService, public StoreController, public StoreExtensionProvider {
 public:
  LocalStore();
  ~LocalStore() override;
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  // Console set-up: the products the store knows. Products a game registers that are not in it are
  // missing from products(), as with a real store.
  void SetCatalogue(std::vector<LocalProduct> catalogue);
  bool hasCatalogue() const { return !catalogue_.empty(); }

  // Behaviour switches.
  int responseFrames = 2;          // frame ends between a call and its answer (at least 1)
  bool unavailable = false;        // initialisation fails with PurchasingUnavailable
  bool failNext = false;           // the next purchase is declined without showing the sheet
  bool cancelNext = false;         // the next purchase is cancelled without showing the sheet
  bool deliverTwiceNext = false;   // the next confirmed purchase is delivered twice

  // The sheet's two buttons (a tap on them calls these).
  void Confirm();
  void Cancel();
  bool sheetOpen() const { return sheet_.IsOpen(); }
  nlohmann::ordered_json State() const;  // for the state dump

  void Initialize(StoreListener* listener, const ConfigurationBuilder& configuration) override;
  void Detach(StoreListener* listener) override;

  const std::vector<Product>& products() const override { return products_; }
  const Product* WithID(const std::string& id) const override;
  void InitiatePurchase(const Product& product) override;
  void ConfirmPendingPurchase(const std::string& transactionId) override;

  void Pump();  // end of every frame: delivers the answers that are due

  // Paid transactions the game has not reported complete survive the process here, as a real store
  // keeps them on its server: <persistent data>/store_transactions.json.
  static std::string TransactionsPath();
  // Ids the game completed while the backlog was delivered at start, one a line, until the
  // transactions file is written without them: <transactions file>.done.
  static std::string CompletedPath();

 private:
  struct Transaction {
    std::string id;
    std::string productId;
  };
  struct Answer {
    int framesLeft;
    std::function<void()> deliver;
  };
  void Later(std::function<void()> deliver);
  void Deliver(const Transaction& transaction);
  void Fail(const std::string& productId, PurchaseFailureReason reason);
  std::string NewTransactionId();
  void LoadUnfinished();
  bool SaveUnfinished();  // false: logged, the file keeps what it held
  void StrikeOutCompleted();
  void Redeliver();

  std::vector<LocalProduct> catalogue_;
  std::vector<Product> products_;
  StoreListener* listener_ = nullptr;
  bool initialized_ = false;
  std::string inFlight_;                  // the product whose purchase is under way
  std::vector<Transaction> unfinished_;   // delivered but not reported complete
  bool redelivering_ = false;
  std::unordered_set<std::string> completedInRedelivery_;  // struck out of unfinished_ when it ends
  std::deque<Answer> answers_;
  StoreSheet sheet_;
  int hook_ = -1;
  int dump_ = -1;
  int counter_ = 0;
};

}  // namespace platform
