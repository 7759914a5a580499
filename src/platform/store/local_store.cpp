/*
 * Simulates a store whose answers arrive some frames after the call, and keeps paid purchases on
 * disk until the game reports them complete. Initialize reads back what earlier runs left, and its
 * queued answer offers the products and redelivers that backlog. A purchase goes from
 * InitiatePurchase through the sheet to Confirm, which records it before queueing its delivery;
 * ConfirmPendingPurchase then takes it off the list. Answers pass through Later and Pump and check
 * for a listener when they run, since it may have detached in between.
 */
#include "platform/store/local_store.h"

#include <algorithm>
#include <chrono>

#include "engine/automation/state_dump.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_parse.h"
#include "engine/io/paths.h"
#include "platform/texts/service_texts.h"

namespace platform {

namespace {
std::unique_ptr<StoreService>& Slot() {
  static std::unique_ptr<StoreService> service;
  return service;
}
}  // namespace

const char* ToString(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Unknown";
}

const char* ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type) {
  // Ids are not checked for duplicates: one added twice appears twice in products(), and WithID
  // finds the first.
  products.push_back({id, type});
  return *this;
}

StoreService& StoreService::Current() {
  if (!Slot()) Slot() = std::make_unique<LocalStore>();
  return *Slot();
}

// Replacing the service destroys the previous one at once, so a reference kept from an earlier
// Current() must not be used afterwards.
void StoreService::Install(std::unique_ptr<StoreService> service) { Slot() = std::move(service); }

LocalStore::LocalStore() {
  hook_ = engine::Engine::AddFrameHook(engine::FramePhase::EndOfFrame, [this] { Pump(); });
  dump_ = engine::StateDump::Register("store", [this] { return State(); });
}

LocalStore::~LocalStore() {
  // Both callbacks capture this, so they are removed before the members they read go away.
  engine::Engine::RemoveFrameHook(hook_);
  engine::StateDump::Unregister(dump_);
}

// Takes effect at the next Initialize, which matches the game's products against the catalogue;
// products already offered keep their old title and price.
void LocalStore::SetCatalogue(std::vector<LocalProduct> catalogue) { catalogue_ = std::move(catalogue); }

void LocalStore::Later(std::function<void()> deliver) {
  // Counts end-of-frame passes: with 2, the first Pump lowers it to 1 and the second delivers.
  // Zero or a negative setting still waits one pass, so no answer arrives inside the call that
  // asked for it.
  answers_.push_back({std::max(1, responseFrames), std::move(deliver)});
}

void LocalStore::Pump() {
  for (Answer& a : answers_) --a.framesLeft;
  // An answer may start the next call; those wait for a later frame.
  std::vector<std::function<void()>> due;
  // Only the front is tested, so answers keep the order of their calls. One queued with 1 frame
  // behind one with 5 waits for the earlier one.
  while (!answers_.empty() && answers_.front().framesLeft <= 0) {
    due.push_back(std::move(answers_.front().deliver));
    answers_.pop_front();
  }
  for (auto& deliver : due) deliver();
}

std::string LocalStore::TransactionsPath() {
  return engine::Paths::Combine(engine::Paths::PersistentDataPath(), "store_transactions.json");
}

// A file the store cannot read is kept aside, never written over: the paid purchases it lists stay on
// disk for whoever looks into them. Readable entries beside broken ones are kept and written back, and the
// original is copied aside first, so a failed rewrite leaves it in place for the next start.
void LocalStore::LoadUnfinished() {
  const std::string path = TransactionsPath();
  // No file simply means nothing is unfinished.
  if (!engine::FileExists(path)) return;
  std::string why = "the file cannot be read";
  auto text = engine::ReadFile(path);
  auto parsed = text ? engine::ParseJsonAs<nlohmann::json>(*text, &why) : std::nullopt;
  if (parsed && !parsed->is_array()) why = "not a list of transactions";
  if (!parsed || !parsed->is_array()) {
    std::string failure;
    if (auto aside = engine::KeepAside(path, false, &failure))
      engine::Log::Error("Store: " + path + " is unreadable (" + why + "); kept as " + *aside +
                         ", its unfinished purchases are not delivered");
    else
      engine::Log::Error("Store: " + path + " is unreadable (" + why + ") and could not be kept aside: " + failure);
    return;
  }
  std::unordered_set<std::string> known;
  // Initialize can run more than once in a process, so ids already in memory are skipped, as are
  // repeats within the file.
  for (const Transaction& u : unfinished_) known.insert(u.id);
  size_t unreadable = 0;
  for (const auto& t : *parsed) {
    if (!t.is_object() || !t.contains("id") || !t["id"].is_string() || !t.contains("product") ||
        !t["product"].is_string()) {
      ++unreadable;
      continue;
    }
    std::string id = t["id"].get<std::string>();
    if (known.insert(id).second) unfinished_.push_back({std::move(id), t["product"].get<std::string>()});
  }
  if (unreadable == 0) return;
  std::string failure;
  auto aside = engine::KeepAside(path, true, &failure);
  const std::string entries =
      path + " has " + std::to_string(unreadable) + (unreadable == 1 ? " unreadable entry" : " unreadable entries");
  if (!aside) {
    engine::Log::Error("Store: " + entries + " and could not be kept aside (" + failure + "); it is left as it is");
    return;
  }
  engine::Log::Error("Store: " + entries + "; kept as " + *aside + ", the readable purchases stay unfinished");
  SaveUnfinished();
}

bool LocalStore::SaveUnfinished() {
  nlohmann::json json = nlohmann::json::array();
  // The whole list is written each time, as an array of objects with an id and a product.
  for (const Transaction& t : unfinished_) json.push_back({{"id", t.id}, {"product", t.productId}});
  if (engine::WriteFileAtomic(TransactionsPath(), json.dump())) return true;
  engine::Log::Error("Store: could not write " + TransactionsPath() + "; the unfinished purchases are kept for this run");
  return false;
}

std::string LocalStore::CompletedPath() { return TransactionsPath() + ".done"; }

// Completions noted during a redelivery that was cut short (or whose final rewrite failed) are struck
// out before anything is delivered again, so none of them is paid twice.
void LocalStore::StrikeOutCompleted() {
  const std::string path = CompletedPath();
  if (!engine::FileExists(path)) return;
  auto text = engine::ReadFile(path);
  if (!text) {
    engine::Log::Error("Store: " + path + " cannot be read; purchases completed before may be delivered again");
    return;
  }
  std::unordered_set<std::string> completed;
  for (size_t start = 0; start < text->size();) {
    size_t end = text->find('\n', start);
    if (end == std::string::npos) break;  // cut short by a kill: that completion is delivered again
    completed.insert(text->substr(start, end - start));
    start = end + 1;
  }
  // An id that is no longer in the list is simply ignored, so applying the same note twice does no
  // harm.
  std::erase_if(unfinished_, [&](const Transaction& t) { return completed.contains(t.id); });
  // The note goes only once the transactions file is written without these ids; if that write
  // fails, the next Initialize strikes them out again.
  if (SaveUnfinished()) engine::DeleteFile(path);
}

void LocalStore::Initialize(StoreListener* listener, const ConfigurationBuilder& configuration) {
  listener_ = listener;
  // Runs even when the store is set unavailable: the backlog is then in memory but not delivered
  // until an initialisation succeeds.
  LoadUnfinished();
  StrikeOutCompleted();
  if (unavailable) {
    Later([this] {
      if (listener_) listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
    });
    return;
  }
  std::vector<Product> known;
  for (const ProductDefinition& wanted : configuration.products) {
    auto it = std::find_if(catalogue_.begin(), catalogue_.end(), [&](const LocalProduct& p) { return p.id == wanted.id; });
    // Products missing from the catalogue are left out without an error; initialisation fails only
    // when none is left.
    if (it == catalogue_.end()) continue;
    known.push_back({wanted, it->title, it->price, it->available});
  }
  Later([this, known = std::move(known)] {
    if (!listener_) return;
    if (known.empty()) {
      listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
      return;
    }
    // Products and flag are set before the listener is told, so it can look up products or start a
    // purchase from inside OnInitialized. The backlog follows last because Deliver needs products_
    // to resolve its ids.
    products_ = known;
    initialized_ = true;
    listener_->OnInitialized(this, this);
    Redeliver();
  });
}

void LocalStore::Detach(StoreListener* listener) {
  // A listener that has already been replaced cannot detach its successor.
  if (listener_ != listener) return;
  listener_ = nullptr;
  initialized_ = false;
  // An open purchase is dropped without a failure callback. Paid transactions stay in unfinished_
  // and come back at the next successful Initialize.
  inFlight_.clear();
  sheet_.Hide();
}

const Product* LocalStore::WithID(const std::string& id) const {
  // The pointer refers into products_ and is valid only until a later initialisation replaces that
  // list.
  for (const Product& p : products_)
    if (p.definition.id == id) return &p;
  return nullptr;
}

std::string LocalStore::NewTransactionId() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
  // The counter separates ids made within one millisecond, the clock those of different runs: at
  // 5000 ms a new store gives local-5000-1, then local-5000-2.
  return "local-" + std::to_string(ms) + "-" + std::to_string(++counter_);
}

void LocalStore::Fail(const std::string& productId, PurchaseFailureReason reason) {
  // Id and reason are captured by value because the caller's strings may be gone when the answer
  // runs. The product is looked up only then; an unknown one is reported with just its id filled
  // in.
  Later([this, productId, reason] {
    if (!listener_) return;
    Product product;
    if (const Product* known = WithID(productId)) product = *known;
    else product.definition.id = productId;
    listener_->OnPurchaseFailed(product, reason);
  });
}

void LocalStore::InitiatePurchase(const Product& product) {
  // Only the id is taken from the caller's product; availability, title and price come from the
  // store's own entry.
  const std::string id = product.definition.id;
  if (!initialized_) return Fail(id, PurchaseFailureReason::PurchasingUnavailable);
  // One purchase at a time: the second is refused and the first keeps its open sheet.
  if (!inFlight_.empty()) return Fail(id, PurchaseFailureReason::ExistingPurchasePending);
  const Product* known = WithID(id);
  if (!known || !known->availableToPurchase) return Fail(id, PurchaseFailureReason::ProductUnavailable);
  inFlight_ = id;
  if (failNext || cancelNext) {
    // A decline wins when both switches are set, and both are used up together. A purchase refused
    // by the checks above leaves them set for the next one.
    PurchaseFailureReason reason = failNext ? PurchaseFailureReason::PaymentDeclined : PurchaseFailureReason::UserCancelled;
    failNext = cancelNext = false;
    inFlight_.clear();
    return Fail(id, reason);
  }
  std::string title = known->title;
  // Product carries no text key for the title, so the catalogue entry is looked up again; it may
  // have gone if the catalogue was replaced since initialisation.
  auto stocked = std::find_if(catalogue_.begin(), catalogue_.end(), [&](const LocalProduct& p) { return p.id == id; });
  if (stocked != catalogue_.end() && !stocked->titleText.empty())
    title = ServiceTexts::Get(stocked->titleText, stocked->title, stocked->titleValue);
  sheet_.Show(title, known->localizedPriceString, [this] { Confirm(); }, [this] { Cancel(); });
}

void LocalStore::Confirm() {
  // A second tap, or a call with no sheet open, does nothing, so one purchase yields one
  // transaction.
  if (inFlight_.empty() || !sheet_.IsOpen()) return;
  sheet_.Hide();
  Transaction t{NewTransactionId(), inFlight_};
  inFlight_.clear();
  unfinished_.push_back(t);
  // Recorded before delivery is queued, so a process that ends in between still finds the paid
  // purchase at its next start.
  SaveUnfinished();
  int times = deliverTwiceNext ? 2 : 1;
  deliverTwiceNext = false;
  // Both deliveries carry the same transaction id, which lets the game's handling of duplicates be
  // tried out.
  for (int i = 0; i < times; ++i)
    Later([this, t] {
      // If the first delivery was completed, the transaction has left the list; it is put back so
      // that the second can be completed, or redelivered, like any other.
      if (std::none_of(unfinished_.begin(), unfinished_.end(), [&](const Transaction& u) { return u.id == t.id; })) {
        unfinished_.push_back(t);  // finished once already: a duplicate delivery all the same
        SaveUnfinished();
      }
      Deliver(t);
    });
}

void LocalStore::Cancel() {
  if (inFlight_.empty() || !sheet_.IsOpen()) return;
  sheet_.Hide();
  std::string id = inFlight_;
  inFlight_.clear();
  Fail(id, PurchaseFailureReason::UserCancelled);
}

void LocalStore::Deliver(const Transaction& transaction) {
  if (!listener_) return;  // stays unfinished until a listener initialises again
  const Product* product = WithID(transaction.productId);
  if (!product) {
    engine::Log::Warning("Store: transaction " + transaction.id + " is for an unknown product " +
                         transaction.productId);
    // The transaction stays unfinished, so it is tried again at the next initialisation, when the
    // product may be offered.
    return;
  }
  // Any other result leaves the transaction on the list until the game calls
  // ConfirmPendingPurchase itself.
  if (listener_->ProcessPurchase(*product, transaction.id) == PurchaseProcessingResult::Complete)
    ConfirmPendingPurchase(transaction.id);
}

void LocalStore::ConfirmPendingPurchase(const std::string& transactionId) {
  if (redelivering_) {
    std::string failure;
    if (engine::AppendToFile(CompletedPath(), transactionId + "\n", &failure)) {
      // The transaction remains in unfinished_ for now; Redeliver removes all noted ids in one go.
      completedInRedelivery_.insert(transactionId);
      return;
    }
    engine::Log::Error("Store: could not note a completed purchase in " + CompletedPath() + " (" + failure +
                       "); the transactions file is written for it at once");
  }
  // Also the fallback when the note could not be appended. An id that is not on the list changes
  // nothing and causes no write.
  if (std::erase_if(unfinished_, [&](const Transaction& t) { return t.id == transactionId; }) > 0) SaveUnfinished();
}

// Transactions the game never finished come back, as a real store redelivers them. Rewriting the whole
// file for each one the game completes would make a long backlog cost the square of its length, so
// each completion is appended to a small note instead (a kill leaves it there for the next start) and
// the file is written once at the end.
void LocalStore::Redeliver() {
  redelivering_ = true;
  // Iterates over a copy because a completion whose note fails erases from unfinished_ during the
  // loop.
  for (const Transaction& t : std::vector<Transaction>(unfinished_)) Deliver(t);
  redelivering_ = false;
  if (completedInRedelivery_.empty()) return;
  std::erase_if(unfinished_, [&](const Transaction& t) { return completedInRedelivery_.contains(t.id); });
  completedInRedelivery_.clear();
  // With 100 completed transactions this makes 100 short appends and one rewrite. If the rewrite
  // fails the note stays, and StrikeOutCompleted applies it at the next Initialize.
  if (SaveUnfinished()) engine::DeleteFile(CompletedPath());
}

nlohmann::ordered_json LocalStore::State() const {
  nlohmann::ordered_json j;
  j["initialized"] = initialized_;
  j["sheetOpen"] = sheet_.IsOpen();
  j["sheetTitle"] = sheet_.title();
  j["sheetPrice"] = sheet_.price();
  j["purchaseInFlight"] = inFlight_;
  // Only the number of unfinished transactions is reported, not their ids.
  j["unfinished"] = unfinished_.size();
  return j;
}

}  // namespace platform
