#include "engine/io/stored_settings.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <variant>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "engine/io/paths.h"

namespace engine {
namespace {
// The file keeps each value's type beside it: {"volume":{"float":0.5},"name":{"string":"Ann"}}.
using Value = std::variant<int, float, std::string>;
using Store = std::map<std::string, Value>;

std::recursive_mutex store_mutex;
Store store;
bool loaded = false;

constexpr const char* kTypeNames[] = {"int", "float", "string"};

void MoveAside(const std::string& path, const std::string& why) {
  const std::string aside = path + ".corrupt";
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec)
    Log::Error("Stored settings file " + path + " is broken (" + why + ") and could not be moved aside: " +
               ec.message() + "; starting with empty settings");
  else
    Log::Error("Stored settings file " + path + " is broken (" + why + "); moved to " + aside +
               ", starting with empty settings");
}

void Load() {
  if (loaded) return;
  loaded = true;
  store.clear();
  const std::string path = StoredSettings::FilePath();
  auto text = ReadFile(path);
  if (!text) return;
  std::string why;
  auto json = ParseJson(*text, &why);
  if (!json || !json->is_object()) {
    MoveAside(path, json ? "not an object" : why);
    return;
  }
  int skipped = 0;
  for (const auto& [key, entry] : json->items()) {
    if (!entry.is_object() || entry.size() != 1) {
      ++skipped;
      continue;
    }
    const auto only = entry.begin();
    const std::string& type = only.key();
    const Json& value = only.value();
    int i;
    float f;
    std::string s;
    if (type == "int" && ReadValue(value, i)) store[key] = i;
    else if (type == "float" && ReadValue(value, f)) store[key] = f;
    else if (type == "string" && ReadValue(value, s)) store[key] = std::move(s);
    else ++skipped;
  }
  if (skipped > 0)
    Log::Warning("Stored settings file " + path + ": ignored " + std::to_string(skipped) + " unreadable value(s)");
}

bool WriteStore() {
  Json json = Json::object();
  for (const auto& [key, value] : store) {
    Json entry = Json::object();
    // The index is taken out here: clang 14 (the fuzz build) cannot capture a structured binding.
    std::visit([&entry, index = value.index()](const auto& v) { entry[kTypeNames[index]] = WriteValue(v); }, value);
    json[key] = std::move(entry);
  }
  return WriteFileAtomic(StoredSettings::FilePath(), DumpJson(json));
}

// Applies `change` and persists it; rolls memory back when the file could not be written.
template <class F>
bool Change(F change) {
  std::lock_guard lock(store_mutex);
  Load();
  Store before = store;
  if (!change(store)) return true;
  if (WriteStore()) return true;
  store = std::move(before);
  Log::Error("Could not store preference value");
  return false;
}

template <class T>
bool SetValue(const std::string& key, T value) {
  return Change([&](Store& s) {
    auto it = s.find(key);
    if (it != s.end() && std::holds_alternative<T>(it->second) && std::get<T>(it->second) == value) return false;
    s[key] = std::move(value);
    return true;
  });
}

template <class T>
T GetValue(const std::string& key, const T& defaultValue) {
  std::lock_guard lock(store_mutex);
  Load();
  auto it = store.find(key);
  if (it == store.end() || !std::holds_alternative<T>(it->second)) return defaultValue;
  return std::get<T>(it->second);
}
}  // namespace

std::string StoredSettings::FilePath() { return Paths::Combine(Paths::PersistentDataPath(), "settings.json"); }

bool StoredSettings::SetInt(const std::string& key, int value) { return SetValue(key, value); }
bool StoredSettings::SetFloat(const std::string& key, float value) { return SetValue(key, value); }
bool StoredSettings::SetString(const std::string& key, const std::string& value) { return SetValue(key, value); }
bool StoredSettings::SetStrings(const std::vector<std::pair<std::string, std::string>>& values) {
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
  return Change([](Store& s) {
    s.clear();
    return true;
  });
}

bool StoredSettings::Save() {
  std::lock_guard lock(store_mutex);
  Load();
  if (WriteStore()) return true;
  Log::Error("Could not store preference value");
  return false;
}

void StoredSettings::Reload() {
  std::lock_guard lock(store_mutex);
  loaded = false;
  store.clear();
}

}  // namespace engine
