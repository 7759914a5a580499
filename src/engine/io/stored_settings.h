#pragma once
// The player's small typed settings (sound on, language, counters), one store for the whole process,
// kept in "settings.json" in the persistent data folder. A change takes effect in memory at once and
// marks the store dirty; the file is rewritten atomically at most once per frame (at the end of the
// frame), and when the application is paused or quits. A failed write logs "Could not store preference
// value", keeps every value in memory and is tried again at the next end of a frame with a change, the
// next pause, quit or Save. A file over kMaxFileBytes or not readable as settings is kept aside as
// "settings.json.corrupt" with one error line, and the store starts empty.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class StoredSettings {
 public:
  static constexpr size_t kMaxFileBytes = 256 * 1024;

  static bool SetInt(const std::string& key, int value);            // true: held in memory (always, today)
  static int GetInt(const std::string& key, int defaultValue = 0);  // default when absent or not an int
  static bool SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key,
                        float defaultValue = 0);  // default when absent or not a float
  static bool SetString(const std::string& key, const std::string& value);
  // Many keys in one file write (nothing written when all already hold their values).
  static bool SetStrings(const std::vector<std::pair<std::string, std::string>>& values);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static bool DeleteKey(const std::string& key);
  static bool DeleteAll();
  static bool Save();    // writes pending changes now; true when the file holds what memory holds
  static bool dirty();   // changes not yet in the file
  static void Reload();  // writes pending changes, then forgets memory; the next call reads the file
                         // of the current data folder
  static void ResetForTests() { Reload(); }
  static std::string FilePath();  // <persistent data>/settings.json
};

}  // namespace engine
