/*
 * Turns the JSON text of a language table into a LocalizationData and writes one back. Parse has
 * the whole text checked, picks the five top-level keys in one pass and gives each to its own
 * reader, which drops or defaults bad entries with a warning; only invalid JSON or a root that is
 * not an object makes it fail. The readers copy what they keep, because simdjson's elements and
 * string views live in the parser and end with it. ReadText takes the same parser for a single
 * text, while ToJson builds its output with the engine's Json type and the WriteRecord functions.
 */
#include "data/localization_data.h"

#include <array>
#include <bitset>
#include <cmath>
#include <limits>

#include <simdjson.h>

#include "engine/core/log.h"
#include "engine/io/json_record.h"

using engine::Json;
using engine::ReadField;

// Record readers found by the JSON helpers through argument lookup.
void ReadRecord(const Json& j, TaskExample& out) {
  ReadField(j, "number", out.number);
  ReadField(j, "rightAnswer", out.rightAnswer);
  ReadField(j, "imageText", out.imageText);
  ReadField(j, "imageDescription", out.imageDescription);
  ReadField(j, "wrongAnswers", out.wrongAnswers);
  ReadField(j, "cost", out.cost);
}

// The key names must match those in ReadRecord and in ReadLevel's kKeys; a name changed in only
// one place makes the field fall back to its default at the next load, with no warning.
Json WriteRecord(const TaskExample& in) {
  Json j = Json::object();
  engine::WriteField(j, "number", in.number);
  engine::WriteField(j, "rightAnswer", in.rightAnswer);
  engine::WriteField(j, "imageText", in.imageText);
  engine::WriteField(j, "imageDescription", in.imageDescription);
  engine::WriteField(j, "wrongAnswers", in.wrongAnswers);
  engine::WriteField(j, "cost", in.cost);
  return j;
}

// The record is emptied first, so a field the JSON lacks ends up empty instead of keeping what the
// caller's object held before.
void ReadRecord(const Json& j, SubCategories& out) {
  out = SubCategories{"", "", {}};
  ReadField(j, "iconName", out.iconName);
  ReadField(j, "localizedTitle", out.localizedTitle);
  ReadField(j, "subcategories", out.subcategories);
}

Json WriteRecord(const SubCategories& in) {
  Json j = Json::object();
  engine::WriteField(j, "iconName", in.iconName);
  engine::WriteField(j, "localizedTitle", in.localizedTitle);
  engine::WriteField(j, "subcategories", in.subcategories);
  return j;
}

namespace {

// Tables are read with simdjson's DOM parser: the whole text is checked before anything is taken
// from it, so an unparsable table is a missing one, and its depth limit refuses absurd nesting. The
// rules match the JSON record readers (engine/io/json_record.h): a missing or wrong-typed field keeps
// its default, a list is taken whole or not at all, and a key given twice counts with its last value.
namespace dom = simdjson::dom;

void Warn(const std::string& source, const std::string& what) {
  engine::Log::Warning("Language table " + source + ": " + what);
}

// Returns false and leaves out untouched when the value is not a whole number or does not fit Int.
// The type is tested by the switch, which is what makes the value_unsafe calls valid.
template <class Int>
bool ReadInteger(dom::element v, Int& out) {
  switch (v.type()) {
    case dom::element_type::INT64: {
      const int64_t i = v.get_int64().value_unsafe();
      // Refuses instead of wrapping: 2147483648 read into an int32_t leaves the default, where a
      // bare cast would give a negative number.
      if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) return false;
      out = static_cast<Int>(i);
      return true;
    }
    // simdjson gives this type only to integers above the int64_t maximum, so a signed Int refuses
    // them here.
    case dom::element_type::UINT64: {
      const uint64_t u = v.get_uint64().value_unsafe();
      if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return false;
      out = static_cast<Int>(u);
      return true;
    }
    case dom::element_type::DOUBLE: {  // 3.0 is taken as 3: some writers print every number in this form
      const double d = v.get_double().value_unsafe();
      // The upper bound is written as minus the minimum because that power of two is exact in a
      // double, while the int64_t maximum would round up to 2^63 and let 2^63 itself through to an
      // overflowing cast. For int32_t, 2147483647.0 passes, 2147483648.0 is refused, and 2.5 fails
      // the trunc test.
      if (std::trunc(d) != d || d < static_cast<double>(std::numeric_limits<Int>::min()) ||
          d >= -static_cast<double>(std::numeric_limits<Int>::min()))
        return false;
      out = static_cast<Int>(d);
      return true;
    }
    default:
      return false;
  }
}

bool ReadString(dom::element v, std::string& out) {
  std::string_view text;
  // get returns an error code, so a true result means the value is not a string.
  if (v.get_string().get(text)) return false;
  out.assign(text);
  return true;
}

bool ReadStrings(dom::element v, std::vector<std::string>& out) {
  dom::array list;
  if (v.get_array().get(list)) return false;
  // Items are gathered in a local list so that a failure part way, as in ["a", 5], leaves out
  // exactly as it was.
  std::vector<std::string> items;
  items.reserve(list.size());
  for (dom::element item : list) {
    if (!ReadString(item, items.emplace_back())) return false;
  }
  out = std::move(items);
  return true;
}

// Accepts a one-character string or a character code: "A" and 65 both give U+0041. A string of any
// other length fails at once and is not tried as a number. Codes outside Unicode's range and the
// surrogates D800 to DFFF are refused, since they are not characters on their own.
bool ReadLetter(dom::element v, char32_t& out) {
  std::string_view text;
  if (!v.get_string().get(text)) return engine::SingleCodePoint(text, out);
  int64_t code;
  if (!ReadInteger(v, code) || code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  out = static_cast<char32_t>(code);
  return true;
}

// A wanted key of an object: its value (the last one where the key repeats), if it is there.
struct Field {
  // Meaningful only while present is true; a default-made element belongs to no document and must
  // not be read.
  dom::element value;
  bool present = false;
};

// Walks the object once and returns the fields in the order of keys, so callers index the result
// by position in their kKeys. A repeated key overwrites the earlier find, which makes the last
// value count; simdjson's own lookup by key would stop at the first.
template <size_t N>
std::array<Field, N> Fields(dom::object object, const std::array<std::string_view, N>& keys) {
  std::array<Field, N> found{};
  for (dom::key_value_pair field : object) {
    for (size_t i = 0; i < N; ++i)
      if (field.key == keys[i]) found[i] = {field.value, true};
  }
  return found;
}

template <class T, class Reader>
void Take(const Field& f, T& out, Reader read) {
  // The reader's result is dropped on purpose: the readers passed here leave out unchanged on
  // failure, so a wrong-typed field simply keeps its default.
  if (f.present) read(f.value, out);
}

// A field that must be an array: the array, or nothing (with a warning when it is something else).
std::optional<dom::array> ArrayField(const Field& f, const char* key, const std::string& source) {
  if (!f.present) return std::nullopt;
  dom::array list;
  // A key that is there with the value null also lands here and is warned about; only an absent
  // key is silent.
  if (f.value.get_array().get(list)) {
    Warn(source, std::string("\"") + key + "\" is not an array; ignored");
    return std::nullopt;
  }
  return list;
}

// The entry as the record writer prints it, for a warning.
std::string Compact(dom::element e) {
  // Parses the entry a second time with the engine's parser, which is acceptable because it
  // happens only for an entry that is about to be skipped.
  auto json = engine::ParseJson(simdjson::minify(e));
  return json ? engine::DumpJson(*json) : std::string();
}

// False only when the entry is not an object. An empty object still makes a level with default
// values.
bool ReadLevel(dom::element e, TaskExample& task) {
  dom::object object;
  if (e.get_object().get(object)) return false;
  static constexpr std::array<std::string_view, 6> kKeys = {"number", "rightAnswer", "imageText",
                                                           "imageDescription", "wrongAnswers", "cost"};
  const auto f = Fields(object, kKeys);
  Take(f[0], task.number, ReadInteger<int32_t>);
  Take(f[1], task.rightAnswer, ReadString);
  Take(f[2], task.imageText, ReadString);
  Take(f[3], task.imageDescription, ReadString);
  Take(f[4], task.wrongAnswers, ReadStrings);
  Take(f[5], task.cost, ReadInteger<int32_t>);
  return true;
}

std::vector<TasksDictionary> ReadCategories(std::optional<dom::array> list, const std::string& source) {
  std::vector<TasksDictionary> out;
  if (!list) return out;
  out.reserve(list->size());
  size_t i = 0;
  for (dom::element e : *list) {
    // Counted before the entry is checked, so skipped entries count too and the warning gives the
    // position in the table: a bad second entry is reported as tasksData[1].
    const size_t index = i++;
    dom::object object;
    if (e.get_object().get(object)) {
      Warn(source, "tasksData[" + std::to_string(index) + "] is not an object; skipped");
      continue;
    }
    static constexpr std::array<std::string_view, 5> kKeys = {"name", "localizedName", "gameType", "orderNumber",
                                                             "Levels"};
    const auto f = Fields(object, kKeys);
    TasksDictionary dict;
    Take(f[0], dict.name, ReadString);
    Take(f[1], dict.localizedName, ReadString);
    // A missing, wrong-typed or too large gameType leaves 0 without a warning; only a readable
    // number outside 0 to kGameTypeCount - 1 is reported. The check must come before the cast to
    // GameType below.
    int kind = 0;
    Take(f[2], kind, ReadInteger<int>);
    if (kind < 0 || kind >= kGameTypeCount) {
      Warn(source, "category \"" + dict.name + "\" has unknown gameType " + std::to_string(kind) + "; played as 0");
      kind = 0;
    }
    dict.gameType = static_cast<GameType>(kind);
    Take(f[3], dict.orderNumber, ReadInteger<int32_t>);
    // A category without a usable Levels array is still added, with no levels.
    if (auto levels = ArrayField(f[4], "Levels", source)) {
      dict.Levels.reserve(levels->size());
      for (dom::element level : *levels) {
        TaskExample task;
        // Skipping an entry moves the later levels one place forward in the list.
        if (!ReadLevel(level, task)) {
          Warn(source, "a level of \"" + dict.name + "\" is not an object; skipped");
          continue;
        }
        dict.Levels.push_back(std::move(task));
      }
    }
    out.push_back(std::move(dict));
  }
  return out;
}

std::vector<LocalizationItem> ReadItems(std::optional<dom::array> list, const std::string& source) {
  std::vector<LocalizationItem> out;
  if (!list) return out;
  // Indexed by the key's number. test throws for an index of kElementTypeCount or more, so every
  // key that ElementTypeFromInt accepts must stay below that count.
  std::bitset<kElementTypeCount> seen;
  for (dom::element e : *list) {
    // Stays -1 for an entry that is not an object, has no key or has a non-integer key, so all
    // three go through the same check as an unknown number. Reading into 64 bits keeps a huge key
    // from wrapping onto a valid one.
    int64_t raw = -1;
    std::string value;
    dom::object object;
    if (!e.get_object().get(object)) {
      static constexpr std::array<std::string_view, 2> kKeys = {"key", "value"};
      const auto f = Fields(object, kKeys);
      Take(f[0], raw, ReadInteger<int64_t>);
      Take(f[1], value, ReadString);
    }
    auto key = ElementTypeFromInt(raw);
    if (!key) {
      Warn(source, "a gameItems entry has no known key (" + Compact(e).substr(0, 60) + "); skipped");
      continue;
    }
    // Here the first entry wins, unlike a repeated key inside one object. An entry whose value is
    // not a string still claims its key, with an empty text.
    if (seen.test(static_cast<size_t>(*key))) {
      Warn(source, "gameItems repeats the key " + std::string(ElementTypeName(*key)) + "; the first value is kept");
      continue;
    }
    seen.set(static_cast<size_t>(*key));
    out.emplace_back(*key, std::move(value));
  }
  return out;
}

std::vector<SubCategories> ReadGroups(std::optional<dom::array> list, const std::string& source) {
  std::vector<SubCategories> out;
  if (!list) return out;
  for (dom::element g : *list) {
    dom::object object;
    if (g.get_object().get(object)) {
      Warn(source, "a subCategories entry is not an object; skipped");
      continue;
    }
    static constexpr std::array<std::string_view, 3> kKeys = {"iconName", "localizedTitle", "subcategories"};
    const auto f = Fields(object, kKeys);
    // The group is added before its fields are read, so one with missing fields stays in the list
    // with those fields empty. The reference holds only until the next emplace_back.
    SubCategories& group = out.emplace_back(SubCategories{"", "", {}});
    Take(f[0], group.iconName, ReadString);
    Take(f[1], group.localizedTitle, ReadString);
    Take(f[2], group.subcategories, ReadStrings);
  }
  return out;
}

std::map<std::string, std::string> ReadTexts(const Field& f, const std::string& source) {
  std::map<std::string, std::string> out;
  if (!f.present) return out;
  dom::object object;
  if (f.value.get_object().get(object)) {
    Warn(source, "\"texts\" is not an object; ignored");
    return out;
  }
  for (dom::key_value_pair field : object) {
    std::string value;
    if (!ReadString(field.value, value)) {
      Warn(source, "the text \"" + std::string(field.key) + "\" is not a string; skipped");
      continue;
    }
    // Assigning over an earlier entry makes the last value of a repeated name count. A later value
    // that is not a string was skipped above, so the earlier text then stays.
    out.insert_or_assign(std::string(field.key), std::move(value));
  }
  return out;
}

std::vector<char32_t> ReadLetters(std::optional<dom::array> list, const std::string& source) {
  std::vector<char32_t> letters;
  if (!list) return letters;
  letters.reserve(list->size());
  for (dom::element e : *list) {
    // The new slot is filled in place. One bad entry empties the whole list, so the caller never
    // gets a partial set of letters.
    if (!ReadLetter(e, letters.emplace_back())) {
      Warn(source, "randomLetters holds something other than characters; ignored");
      return {};
    }
  }
  return letters;
}

}  // namespace

std::optional<LocalizationData> LocalizationData::Parse(std::string_view text, const std::string& source,
                                                        std::string* why) {
  // Editors on some systems start the file with a byte-order mark; it was always accepted.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Owns the parsed document that root and every element below point into, so it has to outlive
  // all the readers; parsing again with it replaces that document.
  dom::parser parser;
  dom::element root;
  simdjson::error_code error = parser.parse(text.data(), text.size()).get(root);
  // simdjson refuses integers beyond 64 bits that JSON allows (and tables were read as floats before):
  // such a table is written out again with them as floats and read from that.
  std::string rewritten;
  // If the engine's parser refuses the text as well, error keeps its value and the table is
  // rejected below.
  if (error == simdjson::NUMBER_ERROR) {
    if (auto json = engine::ParseJson(text)) {
      rewritten = engine::DumpJson(*json);
      error = parser.parse(rewritten).get(root);
    }
  }
  if (error) {
    if (why) *why = "the table is not valid JSON";
    return std::nullopt;
  }
  dom::object object;
  if (root.get_object().get(object)) {
    if (why) *why = "the table is not a JSON object";
    return std::nullopt;
  }
  static constexpr std::array<std::string_view, 5> kKeys = {"tasksData", "gameItems", "subCategories",
                                                           "randomLetters", "texts"};
  // The sections are independent: a missing or wrong-typed one is left empty and the others still
  // load, so even {} gives a valid, empty table.
  const auto f = Fields(object, kKeys);
  LocalizationData data;
  data.tasksData = ReadCategories(ArrayField(f[0], "tasksData", source), source);
  data.gameItems = ReadItems(ArrayField(f[1], "gameItems", source), source);
  data.subCategories = ReadGroups(ArrayField(f[2], "subCategories", source), source);
  data.randomLetters = ReadLetters(ArrayField(f[3], "randomLetters", source), source);
  data.texts = ReadTexts(f[4], source);
  return data;
}

std::optional<std::string> LocalizationData::ReadText(std::string_view text, std::string_view name) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  dom::parser parser;
  dom::element root;
  std::string_view value;
  // The lookups pass an error along, so a missing "texts", an unknown name and a value that is not
  // a string all end in the same nullopt. The whole text is still parsed; what is saved is
  // building the levels and lists.
  if (parser.parse(text.data(), text.size()).get(root) || root["texts"][name].get_string().get(value))
    return std::nullopt;
  return std::string(value);
}

std::string LocalizationData::ToJson() const {
  Json j = Json::object();
  Json tasks = Json::array();
  for (const auto& dict : tasksData) {
    Json d = Json::object();
    engine::WriteField(d, "name", dict.name);
    engine::WriteField(d, "localizedName", dict.localizedName);
    // Written as a number because ReadCategories reads an integer; renumbering GameType would
    // change the meaning of existing tables.
    engine::WriteField(d, "gameType", static_cast<int>(dict.gameType));
    engine::WriteField(d, "orderNumber", dict.orderNumber);
    engine::WriteField(d, "Levels", dict.Levels);
    tasks.push_back(std::move(d));
  }
  j["tasksData"] = std::move(tasks);
  Json items = Json::array();
  for (const auto& item : gameItems) items.push_back({{"key", static_cast<int>(item.key)}, {"value", item.value}});
  j["gameItems"] = std::move(items);
  engine::WriteField(j, "subCategories", subCategories);
  engine::WriteCharArray(j, "randomLetters", randomLetters);
  // Left out when empty, so a table that never had named texts does not gain the key by being
  // written.
  if (!texts.empty()) j["texts"] = texts;
  return engine::DumpJson(j);
}
