#pragma once
// The player's small typed settings (sound on, language, counters), one store for the whole process,
// kept in "settings.json" in the persistent data folder. Every Set/Delete rewrites the file atomically
// at once; when that write fails the call logs "Could not store preference value", returns false and
// the store in memory is put back as it was, so memory always matches the file.
#include <string>
#include <utility>
#include <vector>

namespace engine {

class StoredSettings {
 public:
  static bool SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);        // default when absent or not an int
  static bool SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0);  // default when absent or not a float
  static bool SetString(const std::string& key, const std::string& value);
  // Many keys in one file write (nothing written when all already hold their values).
  static bool SetStrings(const std::vector<std::pair<std::string, std::string>>& values);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static bool DeleteKey(const std::string& key);
  static bool DeleteAll();
  static bool Save();            // writes the file again (every change already did)
  static void Reload();          // forget memory; the next call reads the file of the current data folder
  static void ResetForTests() { Reload(); }
  static std::string FilePath();  // <persistent data>/settings.json
};

}  // namespace engine
