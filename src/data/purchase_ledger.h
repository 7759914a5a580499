#pragma once
// Which store transactions have their coins in the save file. The save file's format has no room for
// it, so the ledger is a small file beside it ("iap_credited.json"), written in the same save step and
// before it, together with a fingerprint of the save text about to be written:
//
//   Credit(id)        the coins are in memory; the id is "unsettled"
//   BeforeSave(text)  writes the ledger (settled ids, unsettled ids, fingerprint of text) when it has news
//   AfterSave()       the save landed: the unsettled ids are settled, the ledger is tidied
//   Load(saveText)    at start: unsettled ids whose save is the one on disk are settled; the others
//                     never reached the disk and are forgotten, so the store's next delivery pays them
//
// After a crash at any step, ledger and save file therefore agree on whether a purchase was paid.
#include <optional>
#include <string>
#include <vector>

class PurchaseLedger {
 public:
  static constexpr const char* kFileName = "iap_credited.json";
  static constexpr size_t kSettledKept = 64;  // the most recent ids; stores redeliver recent ones only
  // The game writes at most kSettledKept ids and the few still open: a larger file is not its own.
  static constexpr size_t kMaxFileBytes = 256 * 1024;

  explicit PurchaseLedger(std::string path = {}) : path_(std::move(path)) {}

  void Load(const std::optional<std::string>& saveText);
  bool IsSettled(const std::string& id) const;    // its coins are in the save file on disk
  bool IsUnsettled(const std::string& id) const;  // credited in memory, not yet on disk
  void Credit(const std::string& id);
  bool BeforeSave(const std::string& saveText);   // false: the ledger could not be written; do not save
  void AfterSave();

  const std::vector<std::string>& settled() const { return settled_; }  // oldest first

  static std::string Fingerprint(const std::string& text);

 private:
  bool Write(const std::string& saveFingerprint);
  std::string path_;
  std::vector<std::string> settled_, unsettled_;
  bool fileBehind_ = false;  // the file on disk still lists unsettled ids or lacks settled ones
};
