/*
 * Builds the game state sections of the automation dump from the live DataManager. One key table
 * serves both ways out: DataDumpSections collects the values at once, while RegisterDataDump gives
 * StateDump a callback per key that reads the state when it is called. Both go through Section, so
 * a new section needs its key in kKeys and a branch there.
 */
#include "data/data_dump.h"

#include <string>

#include "data/data_manager.h"
#include "data/save_record_json.h"
#include "engine/automation/state_dump.h"
#include "engine/io/stored_settings.h"

namespace {

using Json = nlohmann::ordered_json;

Json Section(const std::string& key) {
  const DataManager* data = DataManager::Instance;
  if (!data) return nullptr;
  if (key == "coins") return data->coins;
  if (key == "coinLedger") return data->coinLedger.ToJson();
  if (key == "currentDir") return data->currentDir;
  if (key == "language") return engine::StoredSettings::GetString("language", "english");
  if (key == "isLocalizedTextReady") return data->isLocalizedTextReady;
  if (key == "unlockedDirs") return data->GetUnlockedDirs();
  if (key == "saveData") return data->saveInstance ? save_json::ToJson(data->saveInstance->saveData) : Json(nullptr);
  return nullptr;
}

constexpr const char* kKeys[] = {"coins", "coinLedger", "currentDir", "language", "isLocalizedTextReady", "unlockedDirs", "saveData"};

}  // namespace

nlohmann::ordered_json DataDumpSections() {
  Json out = Json::object();
  for (const char* key : kKeys) {
    Json value = Section(key);
    if (!value.is_null()) out[key] = std::move(value);
  }
  return out;
}

void RegisterDataDump() {
  // The flag lasts for the whole process, so a repeated call registers no key twice.
  static bool registered = false;
  if (registered) return;
  registered = true;
  for (const char* key : kKeys) engine::StateDump::Register(key, [key] { return Section(key); });
}
