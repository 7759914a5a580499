/*
 * Reads the theme resource on first use into one flat table and answers "@name" lookups from it.
 * Load passes the "colors" and "sizes" sections through AddSection, which keeps valid entries and
 * notes a problem for the others. Both sections share the table, so a name found in both counts as
 * a duplicate and the colour wins, its section being added first.
 */
#include "engine/serialize/theme.h"

#include <cctype>
#include <map>
#include <optional>

#include "engine/core/log.h"
#include "engine/io/json_parse.h"
#include "engine/io/resource_store.h"

namespace engine {
namespace {

constexpr const char* kThemeFile = "resources/Theme.json";

// Accepts "#2E4A7D" (7 characters), the same with two alpha digits (9), or three or four numbers.
// The range of the numbers is not checked.
bool IsColour(const Json& v) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
  }
  if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
  for (const Json& c : v)
    if (!c.is_number()) return false;
  return true;
}

bool IsSize(const Json& v) {
  if (v.is_number()) return true;
  return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
}

struct Loaded {
  // The transparent std::less lets Resolve search with a string_view without building a string.
  std::map<std::string, Json, std::less<>> values;
  std::vector<std::string> problems;
};

void AddSection(Loaded& out, const Json& file, const char* section, bool (*valid)(const Json&), const char* expected) {
  auto it = file.find(section);
  if (it == file.end()) return;
  if (!it->is_object()) {
    out.problems.push_back(std::string(kThemeFile) + ": \"" + section + "\" is not an object; left out");
    return;
  }
  for (const auto& [name, value] : it->items()) {
    if (!valid(value)) {
      out.problems.push_back(std::string(kThemeFile) + ": \"" + name + "\" in \"" + section + "\" is not " + expected +
                             "; left out");
    } else if (!out.values.emplace(name, value).second) {
      out.problems.push_back(std::string(kThemeFile) + ": the name \"" + name + "\" is used twice; the first is kept");
    }
  }
}

std::optional<Loaded>& Cache() {
  static std::optional<Loaded> cache;
  return cache;
}

const Loaded& Load() {
  std::optional<Loaded>& cache = Cache();
  if (cache) return *cache;
  // Filled before anything is read, so an absent or broken theme is remembered as an empty one and
  // its warnings are logged once, not on each lookup.
  cache.emplace();
  if (!Resources::Exists("Theme")) return *cache;
  // Read as text so that a broken file makes one warning here rather than an error in the loader.
  std::optional<std::string> text = Resources::LoadText("Theme");
  std::optional<Json> file = text ? ParseJson(*text) : std::nullopt;
  if (!file || !file->is_object()) {
    cache->problems.push_back(std::string(kThemeFile) + " cannot be read as a JSON object; every \"@name\" keeps its default");
  } else {
    AddSection(*cache, *file, "colors", IsColour, "a colour (\"#RRGGBB[AA]\" or [r, g, b, a])");
    AddSection(*cache, *file, "sizes", IsSize, "a number or [x, y]");
  }
  for (const std::string& problem : cache->problems) Log::Warning(problem);
  return *cache;
}

}  // namespace

// "@panel" passes; "@" alone and "@my-name" do not.
bool Theme::IsReference(std::string_view text) {
  if (text.size() < 2 || text[0] != '@') return false;
  for (char c : text.substr(1))
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// The pointer leads into the cache and is dead after ClearCache.
const Json* Theme::Resolve(std::string_view ref) {
  if (!IsReference(ref)) return nullptr;
  const Loaded& theme = Load();
  auto it = theme.values.find(ref.substr(1));
  return it == theme.values.end() ? nullptr : &it->second;
}

const std::vector<std::string>& Theme::Problems() { return Load().problems; }

void Theme::ClearCache() { Cache().reset(); }

}  // namespace engine
