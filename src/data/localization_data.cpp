#include "data/localization_data.h"

#include <set>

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

void Warn(const std::string& source, const std::string& what) {
  engine::Log::Warning("Language table " + source + ": " + what);
}

const Json* ArrayField(const Json& j, const char* key, const std::string& source) {
  auto it = j.find(key);
  if (it == j.end()) return nullptr;
  if (!it->is_array()) {
    Warn(source, std::string("\"") + key + "\" is not an array; ignored");
    return nullptr;
  }
  return &*it;
}

std::vector<TasksDictionary> ReadCategories(const Json& j, const std::string& source) {
  std::vector<TasksDictionary> out;
  const Json* list = ArrayField(j, "tasksData", source);
  if (!list) return out;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& e = (*list)[i];
    if (!e.is_object()) {
      Warn(source, "tasksData[" + std::to_string(i) + "] is not an object; skipped");
      continue;
    }
    TasksDictionary dict;
    ReadField(e, "name", dict.name);
    ReadField(e, "localizedName", dict.localizedName);
    int kind = 0;
    ReadField(e, "gameType", kind);
    if (kind < 0 || kind >= kGameTypeCount) {
      Warn(source, "category \"" + dict.name + "\" has unknown gameType " + std::to_string(kind) + "; played as 0");
      kind = 0;
    }
    dict.gameType = static_cast<GameType>(kind);
    ReadField(e, "orderNumber", dict.orderNumber);
    if (const Json* levels = ArrayField(e, "Levels", source)) {
      for (const Json& level : *levels) {
        TaskExample task;
        if (!engine::ReadValue(level, task)) {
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

std::vector<LocalizationItem> ReadItems(const Json& j, const std::string& source) {
  std::vector<LocalizationItem> out;
  const Json* list = ArrayField(j, "gameItems", source);
  if (!list) return out;
  std::set<ElementType> seen;
  for (const Json& e : *list) {
    int64_t raw = -1;
    std::string value;
    if (e.is_object()) {
      ReadField(e, "key", raw);
      ReadField(e, "value", value);
    }
    auto key = ElementTypeFromInt(raw);
    if (!key) {
      Warn(source, "a gameItems entry has no known key (" + engine::DumpJson(e).substr(0, 60) + "); skipped");
      continue;
    }
    if (!seen.insert(*key).second) {
      Warn(source, "gameItems repeats the key " + std::string(ElementTypeName(*key)) + "; the first value is kept");
      continue;
    }
    out.emplace_back(*key, std::move(value));
  }
  return out;
}

}  // namespace

std::optional<LocalizationData> LocalizationData::Parse(std::string_view text, const std::string& source,
                                                        std::string* why) {
  auto json = engine::ParseJson(text);
  if (!json || !json->is_object()) {
    if (why) *why = json ? "the table is not a JSON object" : "the table is not valid JSON";
    return std::nullopt;
  }
  LocalizationData data;
  data.tasksData = ReadCategories(*json, source);
  data.gameItems = ReadItems(*json, source);
  if (const Json* groups = ArrayField(*json, "subCategories", source)) {
    for (const Json& g : *groups) {
      SubCategories group;
      if (engine::ReadValue(g, group)) data.subCategories.push_back(std::move(group));
      else Warn(source, "a subCategories entry is not an object; skipped");
    }
  }
  if (ArrayField(*json, "randomLetters", source)) {
    engine::ReadCharArray(*json, "randomLetters", data.randomLetters);
    if (data.randomLetters.empty() && !(*json)["randomLetters"].empty())
      Warn(source, "randomLetters holds something other than characters; ignored");
  }
  return data;
}

std::string LocalizationData::ToJson() const {
  Json j = Json::object();
  Json tasks = Json::array();
  for (const auto& dict : tasksData) {
    Json d = Json::object();
    engine::WriteField(d, "name", dict.name);
    engine::WriteField(d, "localizedName", dict.localizedName);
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
  return engine::DumpJson(j);
}
