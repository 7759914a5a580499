/*
 * Runs the game state service: boot, building the current level, coins, unlocking and restoring a
 * cloud record. Boot loads the language before the save store, because the check of saved bets
 * looks categories up in levelsData. Coin changes and unlocks go to saveInstance and wait there
 * until a method that calls Save writes the file.
 */
#include "data/data_manager.h"

#include <algorithm>

#include "data/coin_math.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"
#include "menus/music_manager.h"

void DataManager::Awake() {
  // A second copy returns before boot, so it neither replaces Instance nor loads a language or
  // save record of its own.
  if (Instance && Instance != this) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  Instance = this;
  engine::GameObject::DontDestroyOnLoad(&gameObject());
  InitLanguage();
  InitializeSaveData();
}

void DataManager::OnDestroy() {
  // A removed duplicate also gets here; without this test it would clear the pointer to the
  // surviving instance.
  if (Instance != this) return;
  if (unsubscribe_save_) unsubscribe_save_();
  unsubscribe_save_ = nullptr;
  Instance = nullptr;
}

CurrentTask DataManager::GetData(const std::string& dirName) {
  currentDir = dirName;
  for (const auto& dict : levelsData) {
    if (dict.name != dirName) continue;
    dictionary.gameType = dict.gameType;
    dictionary.localizedDir = dict.localizedName;
  }
  dictionary.savedData = saveInstance ? saveInstance->GetDirectoryState(dirName) : MakeLevelInfo(dirName, 1);
  dictionary.currentDir = dirName;
  for (const auto& dict : levelsData) {
    if (dict.name != dirName) continue;
    const int level = dictionary.savedData->currentLevel;
    // currentLevel counts from 1. In a category of 10 levels, level 10 reads index 9, while level
    // 11 means completed and skips the task fields; dirLength is still set.
    if (level >= 1 && level <= static_cast<int>(dict.Levels.size())) {
      const TaskExample& task = dict.Levels[static_cast<size_t>(level - 1)];
      dictionary.rightAnswer = task.rightAnswer;
      dictionary.wrongAnswers = task.wrongAnswers;
      dictionary.imageText = task.imageText;
      dictionary.imageDescription = task.imageDescription;
      dictionary.levelCost = task.cost != 0 ? task.cost : defaultWinReward;
    }
    dictionary.dirLength = static_cast<int>(dict.Levels.size());
  }
  return dictionary;
}

CurrentTask DataManager::GetData() { return GetData(currentDir); }

void DataManager::EarnCoins(int value, bool sound) {
  const int before = coins;
  coins = AddCoins(coins, value);
  // The ledger gets the change that really happened, which can differ from value if AddCoins
  // limits the result.
  coinLedger.Earned(coins - before, coins);
  if (sound && MusicManager::instance) MusicManager::instance->PlaySound("coins");
  if (saveInstance) saveInstance->SetCoinsData(coins);
  if (hooks.refreshCoinsDisplay) hooks.refreshCoinsDisplay(coins);
}

void DataManager::SpendCoins(int hint, const void*) {
  if (!hooks.hintCost) {
    engine::Log::Error("SpendCoins: no hint prices are known in this build");
    return;
  }
  const int before = coins;
  // The price is widened before the minus sign, since negating the lowest int would overflow.
  coins = AddCoins(coins, -int64_t{hooks.hintCost(hint)});
  coinLedger.Spent(before - coins, coins);
  if (saveInstance) saveInstance->SetCoinsData(coins);
  if (hooks.refreshCoinsDisplay) hooks.refreshCoinsDisplay(coins);
}

void DataManager::SaveGameState(LevelInfoRef data) {
  if (!saveInstance) return;
  saveInstance->SetDirectoryState(std::move(data));
  saveInstance->Save(path);
}

std::vector<std::string> DataManager::GetUnlockedDirs() const {
  std::vector<std::string> names;
  for (const auto& dict : levelsData)
    if (dict.orderNumber <= unlockedAtStart) names.push_back(dict.name);
  if (saveInstance)
    for (auto& name : saveInstance->GetUnlockedDirectories()) names.push_back(std::move(name));
  return names;
}

void DataManager::UnlockNextLevels(const std::vector<std::string>& opened, const std::vector<TasksDictionary>& sorted) {
  if (!saveInstance) return;
  // Only newly stored categories use up the step. With unlockStep 2, sorted A, B, C, D and opened
  // A, C, the loop stores B and D. Nothing is written to the file here.
  int left = unlockStep;
  for (const auto& dict : sorted) {
    if (left <= 0) break;
    if (std::find(opened.begin(), opened.end(), dict.name) != opened.end()) continue;
    saveInstance->SetDirectoryState(saveInstance->GetDirectoryState(dict.name));
    --left;
  }
}

std::optional<std::vector<TaskExample>> DataManager::GetTasksInfo(const std::string& dirname) const {
  for (const auto& dict : levelsData)
    if (dict.name == dirname) return dict.Levels;
  return std::nullopt;
}

void DataManager::ResetHintsOnLanguageChange() {
  if (!saveInstance) return;
  saveInstance->ResetLetters();
  saveInstance->Save(path);
}

void DataManager::ReloadDirectory() {
  // The level controller and the save store are handed the same record, so both restart from level
  // 1 together.
  auto fresh = MakeLevelInfo(currentDir, 1);
  if (hooks.setInfoTosave) hooks.setInfoTosave(fresh);
  SaveGameState(fresh);
}

void DataManager::Reload() {
  InitLanguage();
  InitializeSaveData();
}

void DataManager::InitializeSaveData() {
  path = engine::Paths::Combine(engine::Paths::PersistentDataPath(), "saves.json");
  saveInstance = std::make_unique<SaveManager>(path, startCoins);
  // Must run before the balance is read: a negative coinsCount in the file has become 0 by the
  // time coins and the ledger take it.
  CorrectSavedValues();
  coins = saveInstance->GetCoins();
  coinLedger.Set(coins);
  // A reset of the saved data runs this again; the controllers and the save handler stay single.
  if (!controllers_attached_) {
    controllers_attached_ = true;
    if (hooks.attachPurchaseController) hooks.attachPurchaseController(gameObject());
    if (hooks.attachAdsController) hooks.attachAdsController(gameObject());
  }
  if (!unsubscribe_save_ && hooks.subscribeSaveEvent)
    unsubscribe_save_ = hooks.subscribeSaveEvent([this](LevelInfoRef data) { SaveGameState(std::move(data)); });
  adsSettings->nonpersonalizedAds = engine::StoredSettings::GetInt("gdpr", 0) == 1;
}

void DataManager::DisableAds() {
  if (saveInstance) saveInstance->SetAds(false);
}

bool DataManager::IsAdsAllowed() const { return saveInstance ? saveInstance->GetAds() : true; }

void DataManager::CheckIsPopupNeeded(const std::string& saveString) {
  if (!saveInstance) return;
  if (saveInstance->Compare(saveString)) {
    saveInstance->Save(path);
    return;
  }
  GpPopup(saveString);
}

void DataManager::SaveFromGP(const DataToSave& data) {
  if (!saveInstance) return;
  coins = data.coinsCount;
  coinLedger.Set(coins);
  saveInstance->SetCoinsData(data.coinsCount);
  saveInstance->SetAds(data.ads);
  // Only categories present in the cloud record are stored; this loop leaves the others as they
  // are.
  for (const auto& info : data.levelsInfo)
    if (info) saveInstance->SetDirectoryState(info);
  // Cloud values pass the same checks as a loaded file, and coins is read again because the
  // balance may have been corrected.
  CorrectSavedValues();
  coins = saveInstance->GetCoins();
  saveInstance->Save(path);
  engine::SceneManager::LoadScene(0);
}
