#pragma once
// Editor values the content checks need (settings of DataManager, the answer row's size, the slots of a
// template), read from the scene and template files as data. Template copies inside a file are expanded
// the way the scene loader does it, so a value overridden by the copy is the one seen here; nothing is
// built, so no game component runs.
#include <optional>
#include <string>
#include <vector>

#include "engine/io/json_record.h"

namespace content {

class SceneData {
 public:
  // A scene file (relative to the assets folder, e.g. "scenes/start.json"); nullopt with `why` when it
  // is missing or not a scene.
  static std::optional<SceneData> LoadScene(const std::string& assetsRelative, std::string* why);
  // A template under "~PREFABS/"; nullopt with `why` when missing or broken.
  static std::optional<SceneData> LoadTemplate(const std::string& name, std::string* why);

  // The "fields" of the first component of `type` (depth first, file order); nullptr when none.
  const engine::Json* FindComponentFields(const std::string& type) const;
  // The object at a path of names from the file's roots ("Canvas/Board/lettersFields").
  const engine::Json* FindObject(const std::string& path) const;
  // The "fields" of component `type` on `object`; nullptr when it has none.
  static const engine::Json* ComponentFields(const engine::Json& object, const std::string& type);
  // The first component of `type` in `object` or below it.
  static const engine::Json* FindComponentFieldsBelow(const engine::Json& object, const std::string& type);

  const std::vector<std::string>& problems() const { return problems_; }  // unexpandable template copies

 private:
  engine::Json Expand(const engine::Json& entry, int depth);
  void AddObjects(const engine::Json& objects, const std::string& where, int depth);
  std::vector<engine::Json> roots_;
  std::vector<std::string> problems_;
};

}  // namespace content
