#pragma once
// The JSON form of the saved record: compact, keys in field order, an absent list or string written as
// [] or "". Reading ignores unknown keys, keeps defaults for missing ones and rejects wrong types.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/data_to_save.h"

namespace save_json {

nlohmann::ordered_json ToJson(const LevelInfo& info);
nlohmann::ordered_json ToJson(const DataToSave& data);
std::string Write(const DataToSave& data);  // compact UTF-8 text

// The record in `text`, or nullopt with the reason in `why` (when given).
std::optional<DataToSave> Parse(std::string_view text, std::string* why = nullptr);
std::optional<DataToSave> FromJson(const nlohmann::ordered_json& json, std::string* why = nullptr);

}  // namespace save_json
