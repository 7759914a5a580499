#pragma once
// Scenes and templates as data. A scene file ("scenes/start.json" under the assets folder) and a
// template (a resource under "~PREFABS/", e.g. "~PREFABS/Letter.json") hold objects:
//
//   { "name": "play", "tag": "Untagged", "active": true, "layer": 0,
//     "position": [x, y, z], "rotation": degrees about z, "scale": [x, y, z],
//     "components": [ { "type": "Button", "enabled": true, "fields": { "interactable": true } } ],
//     "children": [ ... ] }
//
// A scene file is { "objects": [ ... ] }; a template file is one object. An entry may also be
// { "template": "Letter", "name": ..., "position": ... }: a copy of that template, renamed and moved as
// the entry says, with the entry's "children" added and the entry's "components" overriding the fields
// of the copy's components of the same type (or adding them). Object references in fields are paths
// resolved against the file's roots once the whole file is built. Every Awake of one load runs after
// all fields are read. A broken file, an unknown component or a bad field gives one log line naming the
// file and the object; the rest still loads.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class SceneFile {
 public:
  using Json = nlohmann::ordered_json;
  // Builds the objects of an assets-relative scene file into the scene being built (or the active one).
  static bool Load(const std::string& assets_relative_path);
  // Builds the objects of an already parsed document; `where` names it in log lines.
  static std::vector<GameObject*> Build(const Json& document, const std::string& where, GameObject* parent = nullptr);
};

class Templates {
 public:
  // A fresh copy of "~PREFABS/<name>" (the "~PREFABS/" prefix is optional) under `parent`, taking the
  // template's name. nullptr with an error "Template not found: <name>" when missing or broken.
  static GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);
  static GameObject* Instantiate(const std::string& name, GameObject* parent, Vector3 position, float rotation_z);
  static bool Exists(const std::string& name);
  static void ClearCache();  // templates and the theme are parsed once; tests that rewrite them call this
};

}  // namespace engine
