/*
 * Keeps typed settings in a sorted map that is filled from the file on first use and written back
 * whole. Setters and deletes go through Change, which loads if needed, applies the edit and marks
 * the store dirty; Flush then writes it from the frame hooks, Save or Reload. The flags, the map
 * and the path are guarded by one recursive mutex, since functions that hold it call others that
 * take it again. The file written is the one that was loaded, even if the data folder has changed
 * since, until Reload makes the next access look it up anew.
 */
#include "engine/io/stored_settings.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <variant>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "engine/io/paths.h"

namespace engine {
namespace {
// The file keeps each value's type beside it: {"volume":{"float":0.5},"name":{"string":"Ann"}}.
// Both the store and the JSON it is read with are sorted maps: lookups stay logarithmic even
// in a file someone filled with thousands of keys (an insertion-ordered object searches linearly).
using Value = std::variant<int, float, std::string>;
using Store = std::map<std::string, Value>;
using FileJson = nlohmann::json;  // not the insertion-ordered Json: see above

// Recursive because Save, Reload and the end-of-frame hook call Flush, which locks again, while
// they hold it.
std::recursive_mutex store_mutex;
Store store;
bool loaded = false;
std::string loaded_path;  // the file memory came from, and where pending changes go
bool is_dirty = false;
bool changed_since_failure = false;  // a failed write is retried per frame only once something changes again

// Indexed by Value's alternative index, so the order must match the variant's types; a new type
// needs an entry in the same place.
constexpr const char* kTypeNames[] = {"int", "float", "string"};

// Renames the broken file so that the next write of the store does not replace it. If the rename
// fails, that is logged and loading still goes on with an empty store.
void MoveAside(const std::string& path, const std::string& why) {
  const std::string aside = path + ".corrupt";
  std::string failure;
  if (!RenameFile(path, aside, &failure))
    Log::Error("Stored settings file " + path + " is broken (" + why +
               ") and could not be moved aside: " + failure + "; starting with empty settings");
  else
    Log::Error("Stored settings file " + path + " is broken (" + why + "); moved to " + aside +
               ", starting with empty settings");
}

bool WriteStore() {
  std::string text = "{";
  for (const auto& [key, value] : store) {
    // The text holds just "{" before the first entry, so a size above 1 means that a comma is due.
    if (text.size() > 1) text += ',';
    Json entry = Json::object();
    // The index is taken out here: clang 14 (the fuzz build) cannot capture a structured binding.
    std::visit([&entry, index = value.index()](const auto& v) { entry[kTypeNames[index]] = WriteValue(v); }, value);
    // Dumping the key as JSON quotes and escapes it, so a key may hold quotes or line breaks.
    text += DumpJson(Json(key)) + ':' + DumpJson(entry);
  }
  text += '}';
  return WriteFileAtomic(loaded_path, text);
}

bool Flush() {
  std::lock_guard lock(store_mutex);
  if (!is_dirty) return true;
  // Cleared before the write: after a failure the store stays dirty but the frame hook leaves it
  // alone until Change sets this again. Pause, quit and Save call Flush directly and so try
  // regardless.
  changed_since_failure = false;
  if (WriteStore()) {
    is_dirty = false;
    return true;
  }
  Log::Error("Could not store preference value");
  return false;
}

// Pending changes reach the file once per frame, and before the application may be killed.
void InstallFlushHooks() {
  // Load runs again after each Reload; this flag keeps the hooks from being added twice.
  static bool installed = false;
  if (installed) return;
  installed = true;
  Engine::AddFrameHook(FramePhase::EndOfFrame, [] {
    std::lock_guard lock(store_mutex);
    if (is_dirty && changed_since_failure) Flush();
  });
  Engine::AddFrameHook(FramePhase::ApplicationPause, [] { Flush(); });
  Engine::AddFrameHook(FramePhase::ApplicationQuit, [] { Flush(); });
}

void Load() {
  if (loaded) return;
  // Set before reading, so a missing or broken file is handled once and not at each access. Each
  // early return below leaves the store empty but usable.
  loaded = true;
  store.clear();
  is_dirty = false;
  InstallFlushHooks();
  const std::string path = StoredSettings::FilePath();
  loaded_path = path;
  LimitedRead read = ReadFileLimited(path, StoredSettings::kMaxFileBytes);
  if (read.status == LimitedRead::Status::Missing) return;
  if (read.status == LimitedRead::Status::TooLarge) {
    MoveAside(path, "larger than " + std::to_string(StoredSettings::kMaxFileBytes) + " bytes");
    return;
  }
  // Unlike a broken file, an unreadable one is left in place.
  if (read.status == LimitedRead::Status::Unreadable) {
    Log::Error("Stored settings file " + path + " cannot be read; starting with empty settings");
    return;
  }
  std::string why;
  std::optional<FileJson> parsed = ParseJsonAs<FileJson>(read.bytes, &why);
  if (!parsed || !parsed->is_object()) {
    MoveAside(path, parsed ? "not an object" : why);
    return;
  }
  int skipped = 0;
  const FileJson& json = *parsed;
  for (auto& [key, entry] : json.items()) {
    // An entry must be an object with exactly one member, its type name: {"float":0.5} is read as
    // a float, while a bare 0.5 or an object with two members is skipped. Skipped entries do not
    // enter the store, so the next write leaves them out.
    if (!entry.is_object() || entry.size() != 1) {
      ++skipped;
      continue;
    }
    const auto only = entry.begin();
    const std::string& type = only.key();
    // Converted from the sorted JSON type to Json, the type ReadValue is given here.
    const Json value(only.value());
    int i;
    float f;
    std::string str;
    if (type == "int" && ReadValue(value, i))
      store[key] = i;
    else if (type == "float" && ReadValue(value, f))
      store[key] = f;
    else if (type == "string" && ReadValue(value, str))
      store[key] = std::move(str);
    else
      ++skipped;
  }
  if (skipped > 0)
    Log::Warning("Stored settings file " + path + ": ignored " + std::to_string(skipped) +
                 " unreadable value(s)");
}

// Applies `change` in memory; the file follows at the end of the frame.
template <class F>
bool Change(F change) {
  std::lock_guard lock(store_mutex);
  Load();
  // An edit that reports no change leaves both flags alone, so it causes no write.
  if (change(store)) is_dirty = changed_since_failure = true;
  return true;
}

template <class T>
bool SetValue(const std::string& key, T value) {
  return Change([&](Store& s) {
    auto it = s.find(key);
    // The type counts as well as the value: setting the int 1 over a stored float 1.0 is a change
    // and replaces the type.
    if (it != s.end() && std::holds_alternative<T>(it->second) && std::get<T>(it->second) == value)
      return false;
    s[key] = std::move(value);
    return true;
  });
}

template <class T>
T GetValue(const std::string& key, const T& defaultValue) {
  std::lock_guard lock(store_mutex);
  Load();
  auto it = store.find(key);
  // There is no conversion between types: a key stored as an int gives GetFloat its default.
  if (it == store.end() || !std::holds_alternative<T>(it->second)) return defaultValue;
  return std::get<T>(it->second);
}
}  // namespace

std::string StoredSettings::FilePath() {
  return Paths::Combine(Paths::PersistentDataPath(), "settings.json");
}

bool StoredSettings::SetInt(const std::string& key, int value) { return SetValue(key, value); }
bool StoredSettings::SetFloat(const std::string& key, float value) { return SetValue(key, value); }
bool StoredSettings::SetString(const std::string& key, const std::string& value) { return SetValue(key, value); }
bool StoredSettings::SetStrings(const std::vector<std::pair<std::string, std::string>>& values) {
  // The whole list is applied under one lock, so other threads see all of it or none. If a key
  // comes twice, the later value wins.
  return Change([&](Store& s) {
    bool changed = false;
    for (const auto& [key, value] : values) {
      auto it = s.find(key);
      if (it != s.end() && std::holds_alternative<std::string>(it->second) && std::get<std::string>(it->second) == value)
        continue;
      s[key] = value;
      changed = true;
    }
    return changed;
  });
}
int StoredSettings::GetInt(const std::string& key, int defaultValue) { return GetValue(key, defaultValue); }
float StoredSettings::GetFloat(const std::string& key, float defaultValue) { return GetValue(key, defaultValue); }
std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) {
  return GetValue(key, defaultValue);
}

bool StoredSettings::HasKey(const std::string& key) {
  std::lock_guard lock(store_mutex);
  Load();
  return store.count(key) > 0;
}

bool StoredSettings::DeleteKey(const std::string& key) {
  return Change([&](Store& s) { return s.erase(key) > 0; });
}

bool StoredSettings::DeleteAll() {
  // Reports a change even when the store was already empty, so a write follows.
  return Change([](Store& s) {
    s.clear();
    return true;
  });
}

bool StoredSettings::Save() {
  std::lock_guard lock(store_mutex);
  // Loading first sets loaded_path. With nothing pending, Flush then returns true without touching
  // the file.
  Load();
  return Flush();
}

bool StoredSettings::dirty() {
  std::lock_guard lock(store_mutex);
  // Does not load: before the first access there can be nothing pending.
  return loaded && is_dirty;
}

void StoredSettings::Reload() {
  std::lock_guard lock(store_mutex);
  // A test may have removed the folder memory came from; writing would only make it again.
  std::error_code ec;
  // Pending changes that cannot be written here are dropped with the rest of memory below.
  if (loaded && std::filesystem::is_directory(std::filesystem::path(loaded_path).parent_path(), ec)) Flush();
  loaded = false;
  is_dirty = false;
  store.clear();
}

}  // namespace engine
