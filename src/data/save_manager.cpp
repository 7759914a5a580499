/*
 * Holds the player's progress in memory and moves it between there and the save file. The
 * constructor loads the record and gives the file's text to the purchase ledger; after that the
 * getters and setters touch saveData only. A change therefore reaches the disk only when Save is
 * called.
 */
#include "data/save_manager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/save_file_format.h"
#include "data/save_record_json.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"

namespace {

// Makes two attempts that differ in the flag passed. The logged failure is that of the first, as
// the second is given no string to fill.
void KeepAside(const std::string& path, const std::string& why) {
  std::string failure;
  auto aside = engine::KeepAside(path, false, &failure);
  if (!aside) aside = engine::KeepAside(path, true);
  if (!aside) {
    engine::Log::Error("Save file " + path + " cannot be decoded (" + why + ") and could not be kept aside: " +
                       failure + "; starting from a new record");
    return;
  }
  engine::Log::Error("Save file " + path + " cannot be decoded (" + why + "); kept as " + *aside +
                     "; starting from a new record");
}

}  // namespace

// startCoins counts only when no record can be loaded, because LoadRecord replaces saveData as a
// whole. The ledger is placed in the save file's own folder.
SaveManager::SaveManager(const std::string& path, int startCoins)
    : saveData(startCoins),
      purchases((std::filesystem::path(path).parent_path() / PurchaseLedger::kFileName).string()) {
  purchases.Load(LoadRecord(path));
}

std::optional<std::string> SaveManager::LoadRecord(const std::string& path) {
  // A missing file is the ordinary first start, so nothing is logged or moved.
  if (!Check(path)) return std::nullopt;
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  // Checked before reading, so that a huge file is not pulled into memory. If the size cannot be
  // found out, Decode still applies the same limit.
  if (!ec && size > save_file::kMaxFileBytes) {
    KeepAside(path, "larger than " + std::to_string(save_file::kMaxFileBytes) + " bytes");
    return std::nullopt;
  }
  auto text = engine::ReadFile(path);
  if (!text) {
    KeepAside(path, "the file cannot be read");
    return std::nullopt;
  }
  std::string why;
  auto data = save_file::Decode(*text, &why);
  if (!data) {
    KeepAside(path, why);
    return std::nullopt;
  }
  // Assigned only after a complete decode, so every failure above leaves the starting record
  // untouched.
  saveData = std::move(*data);
  return text;
}

bool SaveManager::Check(const std::string& path) { return engine::FileExists(path); }

bool SaveManager::Save(const std::string& path) {
  const std::string text = save_file::Encode(saveData);
  // The order carries the guarantee: the ledger goes first, a refusal there skips the file write,
  // and AfterSave runs only once the file is in place.
  if (purchases.BeforeSave(text) && engine::WriteFileAtomic(path, text)) {
    purchases.AfterSave();
    return true;
  }
  engine::Log::Error("Progress could not be saved to " + path + "; it stays in memory until the next save");
  return false;
}

void SaveManager::SetDirectoryState(LevelInfoRef current) {
  if (!current) return;
  // Null entries are dropped along with the old record. Passing in the stored object itself works,
  // because current holds its own reference while the list lets go.
  std::erase_if(saveData.levelsInfo,
                [&](const LevelInfoRef& info) { return !info || info->directoryName == current->directoryName; });
  saveData.levelsInfo.push_back(std::move(current));
}

LevelInfoRef SaveManager::GetDirectoryState(const std::string& dirName) {
  for (const auto& info : saveData.levelsInfo)
    if (info && info->directoryName == dirName) return info;
  return MakeLevelInfo(dirName, 1);
}

void SaveManager::SetCoinsData(int coins) { saveData.coinsCount = coins; }
int SaveManager::GetCoins() const { return saveData.coinsCount; }

std::vector<std::string> SaveManager::GetUnlockedDirectories() const {
  std::vector<std::string> names;
  for (const auto& info : saveData.levelsInfo)
    if (info) names.push_back(info->directoryName);
  return names;
}

// Works on the shared LevelInfo objects, so code holding one from GetDirectoryState sees the zero
// too.
void SaveManager::ResetLetters() {
  for (const auto& info : saveData.levelsInfo)
    if (info) info->lettersOppened = 0;
}

void SaveManager::SetAds(bool value) { saveData.ads = value; }
bool SaveManager::GetAds() const { return saveData.ads; }

std::optional<DataToSave> SaveManager::StringToStruct(std::string_view str) {
  std::string why;
  auto data = save_json::Parse(str, &why);
  if (!data) engine::Log::Error("Saved-game text is not a save record: " + why);
  return data;
}

bool SaveManager::Compare(std::string_view saveString) const {
  auto other = StringToStruct(saveString);
  return !other || saveData.Equals(*other);
}
