// iap_credited.json, the ledger of store transactions whose coins are in the save file, read at every
// start beside saves.json. Whatever it holds, the ledger's own steps must keep their promise: a purchase
// credited and saved is settled once its save is on disk, and not settled when that save never landed.
#include <algorithm>

#include "data/purchase_ledger.h"
#include "fuzz_support.h"

namespace {
// The save on disk when the ledger was written (its fingerprint is in the seeds), and the next one.
constexpr const char* kSaveOnDisk = "7b2273636f7265223a307d";
constexpr const char* kNextSave = "7b2273636f7265223a3130307d";
constexpr const char* kNewId = "fuzz.purchase";

PurchaseLedger Reloaded(const std::string& path, const std::string& saveOnDisk) {
  PurchaseLedger ledger(path);
  ledger.Load(saveOnDisk);
  return ledger;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::PlaceFile(PurchaseLedger::kFileName, data, size);
  PurchaseLedger ledger(path);
  ledger.Load(std::string(kSaveOnDisk));
  const std::vector<std::string> before = ledger.settled();
  const bool paidBefore = ledger.IsSettled(kNewId);

  ledger.Credit(kNewId);
  if (!ledger.BeforeSave(kNextSave)) std::abort();
  // A crash here: the new save either landed or did not, and the ledger must say which.
  if (Reloaded(path, kSaveOnDisk).IsSettled(kNewId) != paidBefore) std::abort();
  if (!Reloaded(path, kNextSave).IsSettled(kNewId)) std::abort();
  ledger.AfterSave();
  const PurchaseLedger after = Reloaded(path, kNextSave);
  if (!after.IsSettled(kNewId)) std::abort();

  // The ledger keeps the most recent ids; those must still be known after the step.
  const size_t kept = std::min(before.size(), PurchaseLedger::kSettledKept - 1);
  for (auto it = before.end() - static_cast<std::ptrdiff_t>(kept); it != before.end(); ++it)
    if (!after.IsSettled(*it)) std::abort();
  return 0;
}
