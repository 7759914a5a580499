/*
 * Turns parsed scene and template JSON into trees of GameObjects. BuildList walks a list and
 * splices in included files, while BuildObject makes one object, or copies a template, and then
 * applies the entry's own values, components and children. References to other objects are queued
 * in a BuildContext and applied by ResolveAll once the tree stands, so a field may name an object
 * that comes later in the file. A template copy gets a context of its own and resolves its paths
 * inside itself, while included files share the context of the file that includes them.
 */
#include "engine/serialize/scene_file.h"

#include <functional>
#include <map>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json_record.h"
#include "engine/io/paths.h"
#include "engine/io/resource_store.h"
#include "engine/serialize/theme.h"
#include "engine/serialize/component_registry.h"
#include "engine/serialize/field_reader.h"

namespace engine {

namespace {

using Json = SceneFile::Json;
constexpr const char* kTemplateFolder = "~PREFABS/";
// Plain "children" nesting draws on the same budget, since a child is built one level deeper than
// its parent; an object at depth 33 is refused.
constexpr int kMaxDepth = 32;  // templates and includes that name each other stop here

// One build: the file's roots, and the object references waiting for the whole file to exist.
class BuildContext : public FieldReader::Context {
 public:
  explicit BuildContext(std::string where) : where_(std::move(where)) {}

  // The asking object is kept as a Ref because it is used again only in ResolveAll, which checks
  // it for null first.
  void Defer(std::string path, std::function<void(GameObject*)> apply, GameObject& from) override {
    pending_.push_back({std::move(path), std::move(apply), Ref<GameObject>(&from)});
  }
  std::string Where(const GameObject& object) const override { return where_ + ": " + object.Path(); }

  const std::string& where() const { return where_; }
  std::vector<GameObject*> roots;

  // For "Canvas/Menu/play" a root named "Canvas" is asked to find "Menu/play". If it has no such
  // object the search goes on, so several roots may share a name. "." means the asking object
  // itself, and an empty path gives nullptr.
  GameObject* Resolve(const std::string& path, GameObject* from) const {
    if (path.empty()) return nullptr;
    if (path == "." && from) return from;
    std::string_view rest = path;
    std::string_view first = rest.substr(0, rest.find('/'));
    // A first part shorter than the path means a slash was found, and the + 1 skips it. For plain
    // "Canvas" the rest stays empty and the root itself is the answer.
    rest = first.size() < rest.size() ? rest.substr(first.size() + 1) : std::string_view();
    for (GameObject* root : roots) {
      if (!root || root->name() != first) continue;
      if (rest.empty()) return root;
      if (GameObject* o = root->Find(rest)) return o;
    }
    // Inside a template the root's own name may be left out.
    for (GameObject* root : roots)
      if (GameObject* o = root ? root->Find(path) : nullptr) return o;
    return nullptr;
  }

  // The callback runs even when nothing was found, with nullptr, so a broken path clears a
  // ComponentRef target instead of leaving it. The loop walks pending_ itself, so a callback must
  // not call Defer on this context: growing the vector would invalidate the iteration.
  void ResolveAll() {
    for (auto& p : pending_) {
      GameObject* from = p.from.get();
      GameObject* target = Resolve(p.path, from);
      if (!target && !p.path.empty())
        Log::Warning(where_ + ": " + (from ? from->Path() : std::string("?")) + ": no object at \"" + p.path +
                     "\"");
      p.apply(target);
    }
    pending_.clear();
  }

 private:
  struct Pending {
    std::string path;
    std::function<void(GameObject*)> apply;
    Ref<GameObject> from;
  };
  std::string where_;
  std::vector<Pending> pending_;
};

// A std::map keeps its values in place when others are added. InstantiateInto relies on that: it
// still reads one template's JSON while nested templates are being loaded into the cache.
std::map<std::string, Json>& TemplateCache() {
  static std::map<std::string, Json> cache;
  return cache;
}

// "Letter" and "~PREFABS/Letter" give the same path and therefore share one cache entry.
std::string TemplatePath(const std::string& name) {
  if (name.rfind(kTemplateFolder, 0) == 0) return name;
  return kTemplateFolder + name;
}

// Only a successful load is cached; a missing or malformed template is looked up again on the next
// call. The returned pointer belongs to the cache and is valid until ClearCache.
const Json* LoadTemplate(const std::string& name) {
  const std::string path = TemplatePath(name);
  auto& cache = TemplateCache();
  if (auto it = cache.find(path); it != cache.end()) return &it->second;
  auto json = Resources::LoadTemplateJson(path);
  if (!json) return nullptr;
  if (!json->is_object()) {
    Log::Error("Template " + path + " is not an object");
    return nullptr;
  }
  return &cache.emplace(path, std::move(*json)).first->second;
}

void ReadComponent(const Json& entry, GameObject& object, BuildContext& context, bool override_existing) {
  if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
    Log::Error(context.Where(object) + ": a component entry without a \"type\"");
    return;
  }
  const std::string type = entry["type"].get<std::string>();
  const ComponentRegistry::Entry* known = ComponentRegistry::Find(type);
  if (!known) {
    Log::Error(context.Where(object) + ": unknown component \"" + type + "\"");
    return;
  }
  Component* component = nullptr;
  // There is no stop at the first match, so when a copy has two components of this type the last
  // one takes the override. Components added by earlier entries of the same list are candidates
  // too.
  if (override_existing)
    for (const auto& existing : object.components())
      if (type == existing->TypeName()) component = existing.get();
  if (!component) component = known->add(object);
  if (!component) return;
  if (auto f = entry.find("fields"); f != entry.end() && known->read) {
    if (!f->is_object()) {
      Log::Warning(context.Where(object) + ": \"fields\" of " + type + " is not an object");
    } else {
      FieldReader reader(*f, object, context);
      known->read(*component, reader);
    }
  }
  // Without a boolean here the component keeps its state, so an override entry that only changes
  // fields does not switch anything on or off.
  if (auto e = entry.find("enabled"); e != entry.end() && e->is_boolean())
    component->SetEnabled(e->get<bool>());
}

// Starts from the object's current values, so a template copy keeps its own position, rotation or
// scale wherever the entry names none.
void ReadTransform(const Json& entry, GameObject& object, BuildContext& context) {
  Json fields = Json::object();
  for (const char* key : {"position", "rotation", "scale"})
    if (entry.contains(key)) fields[key] = entry[key];
  // The reader holds a reference to its JSON, so the fields object has to outlive it.
  FieldReader reader(fields, object, context);
  Vector3 position = object.transform().localPosition;
  Vector3 scale = object.transform().localScale;
  reader.Read("position", position);
  reader.Read("rotation", object.transform().localRotation);
  reader.Read("scale", scale);
  object.transform().localPosition = position;
  object.transform().localScale = scale;
}

GameObject* BuildObject(const Json& entry, GameObject* parent, BuildContext& context, int depth,
                        std::vector<GameObject*>* roots);

// The copy's references are resolved here, before the calling BuildObject applies the entry's
// name. Paths inside a template can therefore begin with the template's own root name even if the
// copy is renamed afterwards.
GameObject* InstantiateInto(const std::string& name, GameObject* parent, int depth,
                            const std::string& where) {
  const Json* json = LoadTemplate(name);
  if (!json) {
    Log::Error("Template not found: " + name + (where.empty() ? "" : " (" + where + ")"));
    return nullptr;
  }
  BuildContext inner(TemplatePath(name) + ".json");
  GameObject* root = BuildObject(*json, parent, inner, depth + 1, &inner.roots);
  inner.ResolveAll();
  return root;
}

// Adds the objects of one "objects" list (with includes) under `parent`.
void BuildList(const Json& list, GameObject* parent, BuildContext& context, int depth,
               std::vector<GameObject*>* roots);

// A template entry begins with a finished copy and then runs through the same steps as a fresh
// object. Each step must therefore leave the object alone when its key is absent, or it would wipe
// out what the template set.
GameObject* BuildObject(const Json& entry, GameObject* parent, BuildContext& context, int depth,
                        std::vector<GameObject*>* roots) {
  if (depth > kMaxDepth) {
    Log::Error(context.where() + ": templates or includes nest too deeply");
    return nullptr;
  }
  if (!entry.is_object()) {
    Log::Error(context.where() + ": an object entry that is not an object");
    return nullptr;
  }
  GameObject* object = nullptr;
  const bool from_template = entry.contains("template");
  if (auto t = entry.find("template"); t != entry.end()) {
    if (!t->is_string()) {
      Log::Error(context.where() + ": \"template\" is not a name");
      return nullptr;
    }
    object = InstantiateInto(t->get<std::string>(), parent, depth, context.where());
    if (!object) return nullptr;
  } else {
    std::string name =
        entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "GameObject";
    object = GameObject::Create(name, parent);
  }
  // Children are built with a null list, so only top-level objects, included ones among them,
  // become starting points for paths.
  if (roots) roots->push_back(object);
  // A fresh object already has this name; the call matters for a copy, which still bears the
  // template's.
  if (entry.contains("name") && entry["name"].is_string()) object->SetName(entry["name"].get<std::string>());
  if (entry.contains("tag") && entry["tag"].is_string()) object->SetTag(entry["tag"].get<std::string>());
  if (entry.contains("layer") && entry["layer"].is_number_integer())
    object->layer = entry["layer"].get<int>();
  ReadTransform(entry, *object, context);
  if (auto c = entry.find("components"); c != entry.end()) {
    if (c->is_array()) {
      for (const Json& component : *c) ReadComponent(component, *object, context, from_template);
    } else {
      Log::Error(context.Where(*object) + ": \"components\" is not a list");
    }
  }
  if (auto ch = entry.find("children"); ch != entry.end())
    BuildList(*ch, object, context, depth + 1, nullptr);
  // Comes last, when components and children are in place. Without the key a copy stays as active
  // or inactive as its template made it.
  if (auto a = entry.find("active"); a != entry.end() && a->is_boolean()) object->SetActive(a->get<bool>());
  return object;
}

void BuildList(const Json& list, GameObject* parent, BuildContext& context, int depth,
               std::vector<GameObject*>* roots) {
  if (!list.is_array()) {
    Log::Error(context.where() + ": an object list that is not a list");
    return;
  }
  for (const Json& entry : list) {
    // An include entry contributes nothing but the named file's objects; other keys beside
    // "include" are not read.
    if (entry.is_object() && entry.contains("include")) {
      const Json& include = entry["include"];
      if (!include.is_string()) {
        Log::Error(context.where() + ": \"include\" is not a file name");
        continue;
      }
      const std::string file = include.get<std::string>();
      auto text = ReadFile(Paths::AssetsPath() + "/" + file);
      std::optional<Json> doc = text ? ParseJson(*text) : std::nullopt;
      if (file.find("..") != std::string::npos || !doc || !doc->is_object() || !doc->contains("objects")) {
        Log::Error(context.where() + ": could not include \"" + file + "\"");
        continue;
      }
      // BuildObject's depth check is not reached by a file whose list only includes itself, so
      // this one is what ends such a loop.
      if (depth > kMaxDepth) {
        Log::Error(context.where() + ": includes nest too deeply");
        continue;
      }
      // Parent, context and roots are passed on unchanged, so included objects are siblings of the
      // entries around them and the two files can refer to each other's objects.
      BuildList((*doc)["objects"], parent, context, depth + 1, roots);
      continue;
    }
    BuildObject(entry, parent, context, depth, roots);
  }
}

}  // namespace

std::vector<GameObject*> SceneFile::Build(const Json& document, const std::string& where,
                                          GameObject* parent) {
  // Declared before the context and alive until the function returns, so the batch still covers
  // ResolveAll and components wake with their references set.
  Engine::ActivationBatch batch;
  BuildContext context(where);
  if (!document.is_object() || !document.contains("objects")) {
    Log::Error(where + ": a scene file needs an \"objects\" list");
    return {};
  }
  BuildList(document["objects"], parent, context, 0, &context.roots);
  context.ResolveAll();
  std::vector<GameObject*> roots = context.roots;
  return roots;
}

// True means that the text was read and parsed. Build may still log errors and create few objects
// or none.
bool SceneFile::Load(const std::string& assets_relative_path) {
  if (assets_relative_path.find("..") != std::string::npos) {
    Log::Error("Scene path refused: " + assets_relative_path);
    return false;
  }
  const std::string file = Paths::AssetsPath() + "/" + assets_relative_path;
  auto text = ReadFile(file);
  if (!text) {
    Log::Error("Could not read scene " + file);
    return false;
  }
  auto doc = ParseJson(*text);
  if (!doc) {
    Log::Error("Scene " + file + " is not valid JSON");
    return false;
  }
  Build(*doc, assets_relative_path, nullptr);
  return true;
}

GameObject* Templates::Instantiate(const std::string& name, GameObject* parent) {
  Engine::ActivationBatch batch;
  return InstantiateInto(name, parent, 0, "");
}

GameObject* Templates::Instantiate(const std::string& name, GameObject* parent, Vector3 position,
                                   float rotation_z) {
  GameObject* object = nullptr;
  {
    Engine::ActivationBatch batch;
    object = InstantiateInto(name, parent, 0, "");
  }
  // Placed once the copy is awake: a UI rect sets itself from its anchors when it wakes.
  if (!object) return nullptr;
  object->transform().SetPosition(position);
  object->transform().SetRotation(rotation_z);
  return object;
}

// Neither check parses anything new, so true does not promise that Instantiate will succeed.
bool Templates::Exists(const std::string& name) {
  return TemplateCache().count(TemplatePath(name)) > 0 || Resources::Exists(TemplatePath(name));
}

// Frees the JSON that LoadTemplate's pointers refer to, so it must not run during a build.
void Templates::ClearCache() {
  TemplateCache().clear();
  Theme::ClearCache();
}

}  // namespace engine
