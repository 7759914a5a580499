/*
 * Turns scene and template JSON into a tree of plain objects and searches it by component type or
 * by name path. LoadScene and LoadTemplate are the ways in: both pass each entry through Expand,
 * which replaces template copies with merged objects, and store the results in roots_ in file
 * order. The searches walk roots_ and hand back pointers into it, so a result lives no longer than
 * the SceneData it came from. A copy or include that cannot be resolved does not fail the load; it
 * becomes a line in problems_.
 */
#include "scene_data.h"

#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/io/resource_store.h"

namespace content {
namespace {

using engine::Json;

constexpr int kMaxTemplateDepth = 8;  // a template that copies itself must not hang the check

// An object without a string name reads as "", so the path search can compare names without
// testing for the key first.
std::string NameOf(const Json& object) {
  auto it = object.find("name");
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Overrides are matched by component type, and the first component of that type takes them field
// by field. With {size: 20, color: "red"} in the template and {size: 30} in the copy, the result
// is size 30 and still red. A type the template lacks is appended whole.
void MergeComponents(Json& into, const Json& overrides) {
  if (!overrides.is_array()) return;
  if (!into.contains("components") || !into["components"].is_array()) into["components"] = Json::array();
  for (const Json& over : overrides) {
    if (!over.is_object()) continue;
    bool merged = false;
    for (Json& have : into["components"]) {
      if (have.is_object() && have.value("type", "") == over.value("type", "")) {
        if (over.contains("fields") && over["fields"].is_object()) {
          if (!have.contains("fields") || !have["fields"].is_object()) have["fields"] = Json::object();
          for (auto& [key, value] : over["fields"].items()) have["fields"][key] = value;
        }
        merged = true;
        break;
      }
    }
    if (!merged) into["components"].push_back(over);
  }
}

}  // namespace

// Depth grows by one for each template followed and for each step down to a child. Templates are
// loaded at depths 0 to 7; at depth 8 the copy is reported and kept as a plain object, which ends
// a template that names itself.
Json SceneData::Expand(const Json& entry, int depth) {
  if (!entry.is_object()) return Json::object();
  Json object = entry;
  auto tmpl = entry.find("template");
  if (tmpl != entry.end() && tmpl->is_string()) {
    std::string name = tmpl->get<std::string>();
    std::optional<Json> source;
    if (depth < kMaxTemplateDepth) source = engine::Resources::LoadTemplateJson("~PREFABS/" + name);
    if (!source || !source->is_object()) {
      problems_.push_back(depth < kMaxTemplateDepth ? "copy of missing template \"" + name + "\""
                                                    : "template copies nest too deep at \"" + name + "\"");
      // The entry stays in the tree with its own components and children, so searches still find
      // what the copy itself wrote.
      object.erase("template");
    } else {
      // The template is expanded before the copy's values go in, so in a chain of copies the
      // outermost one is applied last and wins. Of the copy itself only name, components and
      // children are carried over, and its children follow the template's own.
      Json base = Expand(*source, depth + 1);
      if (entry.contains("name")) base["name"] = entry["name"];
      if (entry.contains("components")) MergeComponents(base, entry["components"]);
      if (entry.contains("children") && entry["children"].is_array()) {
        if (!base.contains("children") || !base["children"].is_array()) base["children"] = Json::array();
        for (const Json& child : entry["children"]) base["children"].push_back(Expand(child, depth + 1));
      }
      return base;
    }
  }
  if (object.contains("children") && object["children"].is_array()) {
    Json children = Json::array();
    for (const Json& child : object["children"]) children.push_back(Expand(child, depth + 1));
    object["children"] = std::move(children);
  }
  return object;
}

// `why` may be null. Unresolved copies and includes inside a readable scene do not lead to
// nullopt; callers find them in problems().
std::optional<SceneData> SceneData::LoadScene(const std::string& assetsRelative, std::string* why) {
  auto text = engine::ReadFile(engine::Paths::Combine(engine::Paths::AssetsPath(), assetsRelative));
  if (!text) {
    if (why) *why = "missing";
    return std::nullopt;
  }
  auto json = engine::ParseJson(*text);
  if (!json || !json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
    if (why) *why = json ? "not a scene (no \"objects\" array)" : "not valid JSON";
    return std::nullopt;
  }
  SceneData scene;
  scene.AddObjects((*json)["objects"], assetsRelative, 0);
  return scene;
}

// An include is replaced by its objects at the same position, which keeps file order and so
// decides which component a first-match search finds. Include depth is counted apart from template
// depth: each root entry starts Expand again at 0.
void SceneData::AddObjects(const Json& objects, const std::string& where, int depth) {
  for (const Json& entry : objects) {
    auto include = entry.is_object() ? entry.find("include") : entry.end();
    if (entry.is_object() && include != entry.end() && include->is_string()) {
      // {"include": "scenes/x.json"} brings that file's objects in at this place.
      const std::string path = include->get<std::string>();
      auto text = depth < kMaxTemplateDepth ? engine::ReadFile(engine::Paths::Combine(engine::Paths::AssetsPath(), path))
                                            : std::nullopt;
      auto json = text ? engine::ParseJson(*text) : std::nullopt;
      if (!json || !json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
        problems_.push_back(where + " includes \"" + path + "\", which is missing or not a scene");
        continue;
      }
      AddObjects((*json)["objects"], path, depth + 1);
      continue;
    }
    roots_.push_back(Expand(entry, 0));
  }
}

std::optional<SceneData> SceneData::LoadTemplate(const std::string& name, std::string* why) {
  // The file is looked up before it is parsed so that `why` can tell an absent template from one
  // that does not parse to an object.
  if (!engine::Resources::FindFile("~PREFABS/" + name, {".json"})) {
    if (why) *why = "missing";
    return std::nullopt;
  }
  auto json = engine::Resources::LoadTemplateJson("~PREFABS/" + name);
  if (!json || !json->is_object()) {
    if (why) *why = "not valid JSON";
    return std::nullopt;
  }
  SceneData data;
  data.roots_.push_back(data.Expand(*json, 0));
  return data;
}

const Json* SceneData::ComponentFields(const Json& object, const std::string& type) {
  auto list = object.find("components");
  if (list == object.end() || !list->is_array()) return nullptr;
  static const Json kEmpty = Json::object();
  for (const Json& c : *list) {
    if (!c.is_object() || c.value("type", "") != type) continue;
    auto fields = c.find("fields");
    // A component without fields yields the shared empty object, so nullptr keeps the single
    // meaning "no such component". The empty object is static because the caller receives its
    // address.
    return fields != c.end() && fields->is_object() ? &*fields : &kEmpty;
  }
  return nullptr;
}

const Json* SceneData::FindComponentFieldsBelow(const Json& object, const std::string& type) {
  if (const Json* f = ComponentFields(object, type)) return f;
  auto children = object.find("children");
  if (children == object.end() || !children->is_array()) return nullptr;
  for (const Json& child : *children)
    if (const Json* f = FindComponentFieldsBelow(child, type)) return f;
  return nullptr;
}

const Json* SceneData::FindComponentFields(const std::string& type) const {
  for (const Json& root : roots_)
    if (const Json* f = FindComponentFieldsBelow(root, type)) return f;
  return nullptr;
}

// "Canvas/Board" is split into "Canvas", sought among the roots, and "Board", sought among that
// object's children. Each step takes the first child with the name and does not go back, so a
// later sibling of the same name is not searched.
const Json* SceneData::FindObject(const std::string& path) const {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t pos; (pos = path.find('/', start)) != std::string::npos; start = pos + 1)
    parts.push_back(path.substr(start, pos - start));
  parts.push_back(path.substr(start));
  const Json* current = nullptr;
  for (const Json& root : roots_)
    if (NameOf(root) == parts[0]) {
      current = &root;
      break;
    }
  for (size_t i = 1; current && i < parts.size(); ++i) {
    const Json* next = nullptr;
    auto children = current->find("children");
    if (children != current->end() && children->is_array())
      for (const Json& child : *children)
        if (NameOf(child) == parts[i]) {
          next = &child;
          break;
        }
    current = next;
  }
  return current;
}

}  // namespace content
