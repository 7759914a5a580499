/*
 * Keeps the ids of credited purchases in two lists and mirrors them to a JSON file, so that a
 * restart can tell which coins reached the save. Load comes first; after that each save runs
 * BeforeSave, the save file's own write, then AfterSave. The flag fileBehind_ links these calls:
 * while it is set, the next BeforeSave rewrites the file even without a new purchase.
 */
#include "data/purchase_ledger.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_parse.h"

namespace {

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A missing key or a value that is not an array gives an empty list; entries that are not strings,
// or are empty, are dropped silently.
std::vector<std::string> Ids(const nlohmann::json& json, const char* key) {
  std::vector<std::string> ids;
  auto it = json.find(key);
  if (it == json.end() || !it->is_array()) return ids;
  for (const auto& id : *it)
    if (id.is_string() && !id.get<std::string>().empty()) ids.push_back(id.get<std::string>());
  return ids;
}

}  // namespace

std::string PurchaseLedger::Fingerprint(const std::string& text) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a: a save's identity, not a secret
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  // Sixteen hex digits and the terminator. The text's length is appended after a colon, so an
  // empty text gives cbf29ce484222325:0.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return std::string(out) + ":" + std::to_string(text.size());
}

void PurchaseLedger::Load(const std::optional<std::string>& saveText) {
  settled_.clear();
  unsettled_.clear();
  fileBehind_ = false;
  if (path_.empty()) return;
  const engine::LimitedRead read = engine::ReadFileLimited(path_, kMaxFileBytes);
  if (read.status == engine::LimitedRead::Status::Missing) return;
  const nlohmann::json json = read.status == engine::LimitedRead::Status::Ok
                                  ? engine::ParseJsonAs<nlohmann::json>(read.bytes).value_or(nlohmann::json())
                                  : nlohmann::json();
  if (!json.is_object()) {
    const std::string why = read.status == engine::LimitedRead::Status::TooLarge
                                ? "is larger than " + std::to_string(kMaxFileBytes) + " bytes"
                                : "is unreadable";
    engine::Log::Warning("Purchases: " + path_ + " " + why + "; purchases credited before are not known");
    // Makes the next BeforeSave replace the unusable file.
    fileBehind_ = true;
    return;
  }
  settled_ = Ids(json, "settled");
  std::vector<std::string> open = Ids(json, "unsettled");
  if (open.empty()) return;
  const auto fingerprint = json.find("save");
  // The fingerprint was written before the save, so a match proves that this save landed. No save
  // text, or a different one, means the write never finished.
  const bool landed = saveText && fingerprint != json.end() && fingerprint->is_string() &&
                      fingerprint->get<std::string>() == Fingerprint(*saveText);
  // A set, not a search of the list per id: a long hand-edited ledger made this loop quadratic and
  // froze the start for minutes.
  std::unordered_set<std::string> known(settled_.begin(), settled_.end());
  for (const std::string& id : open) {
    if (landed) {
      if (known.insert(id).second) settled_.push_back(id);
    } else {
      engine::Log::Warning("Purchase " + id + ": its coins never reached the save file; the store delivers it again");
    }
  }
  // Set in both cases, because the file still lists these ids as unsettled.
  fileBehind_ = true;
}

bool PurchaseLedger::IsSettled(const std::string& id) const { return Contains(settled_, id); }
bool PurchaseLedger::IsUnsettled(const std::string& id) const { return Contains(unsettled_, id); }

void PurchaseLedger::Credit(const std::string& id) {
  if (!id.empty() && !IsSettled(id) && !IsUnsettled(id)) unsettled_.push_back(id);
}

bool PurchaseLedger::Write(const std::string& saveFingerprint) {
  // Drops from the front, where the oldest ids are: with 70 settled ids the first 6 go and 64
  // stay.
  if (settled_.size() > kSettledKept) settled_.erase(settled_.begin(), settled_.end() - kSettledKept);
  nlohmann::json json = {{"settled", settled_}, {"unsettled", unsettled_}, {"save", saveFingerprint}};
  return engine::WriteFileAtomic(path_, json.dump());
}

bool PurchaseLedger::BeforeSave(const std::string& saveText) {
  // With unsettled ids the file is written at every save, since its fingerprint must be that of
  // the text about to be saved.
  if (path_.empty() || (unsettled_.empty() && !fileBehind_)) return true;
  if (!Write(Fingerprint(saveText))) return false;
  fileBehind_ = !unsettled_.empty();
  return true;
}

void PurchaseLedger::AfterSave() {
  if (unsettled_.empty()) return;
  // Appending keeps the list oldest first, which the trimming in Write relies on.
  for (const std::string& id : unsettled_) settled_.push_back(id);
  unsettled_.clear();
  // Until this lands the file still says "unsettled, fingerprint of the save just written", which
  // reads the same at the next start; the next save rewrites it first either way.
  fileBehind_ = !Write("");
}
