#pragma once
// Owns the player's saved record: loads "saves.json" when created, answers and updates the
// per-category records in memory, and writes the whole record back on Save. The LevelInfo objects it
// hands out are the ones inside saveData, not copies.
//
// A file that cannot be decoded is moved aside (kept for support, never overwritten) and the store
// starts from the new-player record. Saving replaces the file atomically; a failed write keeps the
// old file and the record in memory, and the next Save tries again. The purchase ledger beside the
// file is written first when it has news, so paid coins and the ids that paid them reach the disk as one.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_to_save.h"
#include "data/purchase_ledger.h"

class SaveManager {
 public:
  DataToSave saveData;  // the live record
  PurchaseLedger purchases;  // store transactions paid into this record; written with every Save that needs it

  explicit SaveManager(const std::string& path, int startCoins = 0);  // loads or makes the record

  static bool Check(const std::string& path);                    // a file exists at path
  bool Save(const std::string& path);                            // writes saveData; false when it failed

  void SetDirectoryState(LevelInfoRef current);                  // replaces the category's record, moves it last
  LevelInfoRef GetDirectoryState(const std::string& dirName);   // stored record, or a fresh unstored level 1
  void SetCoinsData(int coins);
  int GetCoins() const;
  std::vector<std::string> GetUnlockedDirectories() const;       // directoryName of every record, in order
  void ResetLetters();                                           // lettersOppened = 0 everywhere
  void SetAds(bool value);
  bool GetAds() const;

  // The record of a plain JSON text (not the hexadecimal file form); nullopt, with an error logged,
  // when the text is not a record.
  static std::optional<DataToSave> StringToStruct(std::string_view str);
  // saveData.Equals(the given record): true when the local record is at least as far in every
  // category the other knows. An unreadable text has nothing to offer, so it compares true.
  bool Compare(std::string_view saveString) const;


 private:
  std::optional<std::string> LoadRecord(const std::string& path);  // the file's text when it held the record
};
