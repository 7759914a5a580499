#pragma once
// The one game state service: configuration, the current language's catalogue and texts, the coin
// balance, the save store and the category being played. Lives in the start scene and survives every
// scene change; a later copy removes itself at once. Reach it as DataManager::Instance.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ads_iap_settings.h"
#include "data/coin_ledger.h"
#include "data/current_task.h"
#include "data/data_manager_hooks.h"
#include "data/element_type.h"
#include "data/save_manager.h"
#include "data/sub_categories.h"
#include "data/tasks_dictionary.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Texture;
struct Sprite;
}

class DataManager : public engine::Component {
 public:
  static inline DataManager* Instance = nullptr;  // the single instance; null before boot
  static inline DataManagerHooks hooks;           // filled by the parts built on this service

  // Editor settings (scene fields of the same names; see ApplySettingRanges for the ranges).
  std::vector<char32_t> randomLetters;
  std::vector<SubCategories> subCategories;
  std::vector<engine::Color> colors;
  int defaultWinReward = 0;
  int solveTaskCost = 0;
  int startCoins = 0;
  std::vector<std::string> Languages;
  int fullLettersCount = 0;
  bool isThirdRowRequired = false;
  int addSecondLineAfterXLetters = 12;
  bool removeCleaningButtons = false, disableCharacters = false, disableFireworks = false;
  bool disablePictureMoveInWithHand = false, simplifiedWinPopup = false, withoutWinPopup = false;
  bool enableSubcategories = false, imageDescriptionButton = false, debugButton = false;
  bool rightToLeftWords = false, multipleCoinsAdReward = false;
  int coinsMultiplayer = 2;
  bool enableEducation = false;
  int pixelateFirst = 15, pixelateSecond = 20, pixelateThird = 25, finalImage = 50;
  float animationSpeed = 4.0f;
  int pixelateCost = 0;
  float penSpeed = 0.2f;
  std::shared_ptr<engine::Texture> pen;
  int erasureCost = 0;
  int gridSize = 5;
  float aimSpeed = 6.0f;
  bool isMovingAimType = false;
  int plankCost = 0;
  int firstBet = 50, secondBet = 60, thirdBet = 70, fourthBet = 80;
  bool withoutImage = false, withoutBets = false, deductCoinsWhenWrong = false;
  std::shared_ptr<engine::Sprite> backgroundIfWithoutImage;
  bool onlyText = false;
  std::shared_ptr<engine::Sprite> backgroundIfOnlyText;
  bool enableLevelLocking = false;
  int unlockedAtStart = 2;
  int unlockStep = 1;
  bool isRatePopupNeeded = false;           int afterEeachLevel = 10;            std::string appUrl = kPlaceholderLink;
  bool isWordsPopupNeeded = false;          int wordsafterEeachLevel = 10;       std::string appUrl2 = kPlaceholderLink;
  bool isStacksPopupNeeded = false;         int stacksafterEeachLevel = 10;      std::string appUrl3 = kPlaceholderLink;
  bool isGeneralQuizPopupNeeded = false;    int generalquizafterEeachLevel = 10; std::string appUrl6 = kPlaceholderLink;
  bool isMerchPopupNeeded = false;          int merchafterEeachLevel = 10;       std::string appUrl4 = kPlaceholderLink;
  bool isInstaPopupNeeded = false;          int instaafterEeachLevel = 10;       std::string appUrl5 = kPlaceholderLink;
  std::shared_ptr<AdsIapSettings> adsSettings = std::make_shared<AdsIapSettings>();

  static constexpr const char* kPlaceholderLink = "https://example.com/replace-this-link";

  // Run-time state.
  std::unique_ptr<SaveManager> saveInstance;
  std::string path;                                // the save file; empty before boot
  int coins = 0;
  CoinLedger coinLedger;                           // every change of `coins`, for the state dump
  std::string currentDir;
  CurrentTask dictionary;
  std::vector<TasksDictionary> levelsData;
  std::map<ElementType, std::string> localizedText;
  std::map<std::string, std::string> namedTexts;   // the table's "texts"
  bool isLocalizedTextReady = false;
  bool isCategoryCompleted = false;
  bool isSharing = false;

  void Awake() override;                           // boot (or remove this copy)
  void OnDestroy() override;
  const char* TypeName() const override { return "DataManager"; }

  CurrentTask GetData(const std::string& dirName);  // makes dirName current and builds its level
  CurrentTask GetData();                            // GetData(currentDir)
  int GetCoinsCount() const { return coins; }
  void EarnCoins(int value, bool sound);            // adds coins in memory; the file waits for a save
  void SpendCoins(int hint, const void* obj);       // pays a hint's price; no balance check here
  void SaveGameState(LevelInfoRef data);            // stores the record and writes the save file
  std::vector<std::string> GetUnlockedDirs() const; // orderNumber <= unlockedAtStart, then stored ones
  void UnlockNextLevels(const std::vector<std::string>& opened, const std::vector<TasksDictionary>& sorted);
  std::optional<std::vector<TaskExample>> GetTasksInfo(const std::string& dirname) const;
  void ResetHintsOnLanguageChange();                // lettersOppened = 0 everywhere, then save
  void ReloadDirectory();                           // restarts the current category at level 1
  void Reload();                                    // InitLanguage, then InitializeSaveData
  void InitializeSaveData();                        // (re)creates the save store from the file
  void DisableAds();                                // ad-free in memory; written with the next save
  bool IsAdsAllowed() const;

  // Languages.
  void InitLanguage();                              // picks the language at boot and loads its table
  void LoadLocalizedText(const std::string& fileName);
  std::string GetLocalizedValue(ElementType key) const;  // "no value" when the table lacks it
  bool IsKnownLanguage(const std::string& name) const;   // one of Languages, or "english"
  // The table's text called `name`; else the English the game shipped for it; else `fallback`.
  std::string GetNamedText(const std::string& name, const std::string& fallback) const;
  // The name a language's shipped table gives itself ("Español"); nullopt when it gives none.
  std::optional<std::string> LanguageDisplayName(const std::string& lang) const;

  // Cloud copy: the receiving end of a cloud saved-games service, handed the record's plain JSON.
  void CheckIsPopupNeeded(const std::string& saveString);
  void GpPopup(const std::string& saveString);
  void SaveFromGP(const DataToSave& data);

  // Keeps every ranged setting inside its range, with a warning naming the setting it changed.
  void ApplySettingRanges();
  // Brings the loaded save record back to what play can reach (one warning per category and field
  // changed); the corrected values are what the game uses and what the next save writes.
  void CorrectSavedValues();

 private:
  bool controllers_attached_ = false;
  std::function<void()> unsubscribe_save_;
};
