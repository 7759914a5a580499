/*
 * Chooses the language and loads its table into the service. InitLanguage settles the stored name
 * and LoadLocalizedText turns it into texts, levels, letters and subcategories. The shipped table
 * is the source: it is mirrored to a working copy, which is read when the shipped file is missing.
 * IsKnownLanguage guards each place where a language name becomes part of a path.
 */
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "data/data_manager.h"
#include "data/file_names.h"
#include "data/language_popup.h"
#include "data/localization_data.h"
#include "data/named_texts.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/io/stored_settings.h"

namespace {

constexpr const char* kLanguageKey = "language";
constexpr const char* kDefaultLanguage = "english";

void ShowLanguagePopup() {
  // Only the first popup found is activated; the warning below is reached when there is none.
  for (auto* popup : engine::GameObject::FindObjectsOfType<LanguagePopup>(true)) {
    popup->gameObject().SetActive(true);
    return;
  }
  engine::Log::Warning("No language popup in the scene to let the player choose a language");
}

// Working copies of the language tables live in a folder of their own: beside the game's files, a
// language named "saves" or "settings" would have replaced the player's progress or settings.
constexpr const char* kWorkingCopyFolder = "languages";
constexpr std::string_view kOwnFileNames[] = {"saves", "settings", "notifications", "store_transactions"};

// Copies made before the folder existed move in once; a game file that only shares the name stays.
void MoveOldWorkingCopy(const std::string& language, const std::string& working_path) {
  // For a language with one of these names, the old path would be the game's own file, and moving
  // it would take that data away.
  if (std::find(std::begin(kOwnFileNames), std::end(kOwnFileNames), language) != std::end(kOwnFileNames)) return;
  const std::string old_path = engine::Paths::Combine(engine::Paths::PersistentDataPath(), language + ".json");
  // An existing working copy wins; the old file then stays where it is.
  if (!engine::FileExists(old_path) || engine::FileExists(working_path)) return;
  std::error_code ec;
  std::filesystem::rename(old_path, working_path, ec);
  if (ec) engine::Log::Warning("Could not move the working copy " + old_path + " to " + working_path + ": " + ec.message());
}

}  // namespace

bool DataManager::IsKnownLanguage(const std::string& name) const {
  if (name == kDefaultLanguage) return true;
  // This comes before the list lookup, so even a name listed in Languages is refused when it could
  // not be a single path component.
  if (!IsPlainFileName(name)) return false;
  return std::find(Languages.begin(), Languages.end(), name) != Languages.end();
}

void DataManager::InitLanguage() {
  // With several languages and no stored choice the popup opens, yet loading goes on below with
  // english, so there are texts behind it. A single language overwrites the stored choice at every
  // boot.
  if (!engine::StoredSettings::HasKey(kLanguageKey) && Languages.size() >= 2) ShowLanguagePopup();
  else if (Languages.size() == 1) engine::StoredSettings::SetString(kLanguageKey, Languages[0]);
  LoadLocalizedText(engine::StoredSettings::GetString(kLanguageKey, kDefaultLanguage));
}

void DataManager::LoadLocalizedText(const std::string& fileName) {
  std::optional<std::string> text;
  // The name reaches file paths: only the shipped languages may form one.
  const bool known = IsKnownLanguage(fileName);
  if (!known) {
    engine::Log::Error("Language \"" + fileName + "\" is not one of the shipped languages; its table is not read");
  } else {
    const std::string file = fileName + ".json";
    const std::string shipped_path = engine::Paths::Combine(engine::Paths::StreamingAssetsPath(), file);
    const std::string working_folder = engine::Paths::Combine(engine::Paths::PersistentDataPath(), kWorkingCopyFolder);
    const std::string working_path = engine::Paths::Combine(working_folder, file);
    engine::EnsureDirectory(working_folder);
    MoveOldWorkingCopy(fileName, working_path);
    const std::string editor_path =
        engine::Paths::Combine(engine::Paths::Combine(engine::Paths::AssetsPath(), "Lumenfold/Resources"), "english.json");

    auto shipped = engine::ReadFile(shipped_path);
    auto working = engine::ReadFile(working_path);
    // Any difference replaces the working copy, so a changed shipped table takes effect at the
    // next load and edits to the copy do not last. If the write fails, the shipped text is still
    // used from memory.
    if (shipped && (!working || *working != *shipped)) {
      if (!engine::WriteFileAtomic(working_path, *shipped))
        engine::Log::Error("The working copy " + working_path + " could not be written; reading the shipped table");
      working = shipped;
    }
    text = working ? working : shipped;
    // The last resort is the English table, whichever language was asked for.
    if (!text) text = engine::ReadFile(editor_path);
  }

  std::optional<LocalizationData> table;
  if (text && !text->empty()) {
    std::string why;
    table = LocalizationData::Parse(*text, fileName + ".json", &why);
    if (!table) engine::Log::Error("Language table " + fileName + ".json cannot be parsed: " + why);
  } else if (text) {
    engine::Log::Error("Language table " + fileName + ".json is empty");
  } else if (known) {  // an unknown name has had its line
    engine::Log::Error("Language table " + fileName + ".json was not found");
  }

  // Texts are cleared even when loading failed, so lookups fall back instead of showing the
  // previous language. levelsData, randomLetters and subCategories are replaced only on success.
  localizedText.clear();
  namedTexts.clear();
  isLocalizedTextReady = false;
  if (!table) {
    // Nothing is retried here; the first language is stored for the next load to pick up.
    if (!Languages.empty()) engine::StoredSettings::SetString(kLanguageKey, Languages[0]);
    return;
  }
  // When a key appears twice in the table, emplace keeps its first value.
  for (auto& item : table->gameItems) localizedText.emplace(item.key, std::move(item.value));
  namedTexts = std::move(table->texts);
  isLocalizedTextReady = true;
  levelsData = std::move(table->tasksData);
  randomLetters = std::move(table->randomLetters);
  subCategories = std::move(table->subCategories);
}

std::string DataManager::GetLocalizedValue(ElementType key) const {
  auto it = localizedText.find(key);
  return it != localizedText.end() ? it->second : "no value";
}

std::string DataManager::GetNamedText(const std::string& name, const std::string& fallback) const {
  if (auto it = namedTexts.find(name); it != namedTexts.end()) return it->second;
  if (const NamedText* shipped = FindNamedText(name)) return std::string(shipped->english);
  return fallback;
}

std::optional<std::string> DataManager::LanguageDisplayName(const std::string& lang) const {
  if (!IsKnownLanguage(lang)) return std::nullopt;
  // Reads the shipped file directly, so asking for a name leaves the loaded language and the
  // working copies alone.
  auto text = engine::ReadFile(engine::Paths::Combine(engine::Paths::StreamingAssetsPath(), lang + ".json"));
  return text ? LocalizationData::ReadText(*text, "language_name") : std::nullopt;
}
