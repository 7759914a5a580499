#pragma once
// A copy of a content folder with the game's settings changed (the banner, the starting balance, the
// shipped languages), for running the real game in a setting the folder does not ship with. Only the
// scene files are copied; everything else is linked.
#include <functional>
#include <string>

#include "engine/io/json_record.h"

namespace content {

// Sets every `key` in the JSON tree to `value`: the scene file nests the settings in a component.
void SetEverywhere(engine::Json& node, const std::string& key, const engine::Json& value);

// Makes `out` the copy, with `edit` applied to every scene file (DataManager's settings live in
// "scenes/start_services.json" in the shipped content); "" with `why` set when it cannot.
std::string CopyContent(const std::string& dir, const std::string& out, const std::function<void(engine::Json&)>& edit,
                        std::string* why);

}  // namespace content
