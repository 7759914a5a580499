#pragma once
// Reads one component's editor fields from a scene file or template. Values that are absent or of the
// wrong type leave the field as it was (a warning names the file, object and field for a wrong type).
// References to objects are hierarchy paths inside the same file, resolved once the file is loaded.
// A value written "@name" is the shared theme's entry of that name (engine/serialize/theme.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;
class Component;
struct Sprite;
class Material;
class Transform;
using Json = nlohmann::ordered_json;

class FieldReader {
 public:
  // A reader over `fields`; `context` collects deferred references (implemented by the scene loader).
  struct Context {
    virtual ~Context() = default;
    virtual void Defer(std::string path, std::function<void(GameObject*)> apply, GameObject& from) = 0;
    virtual std::string Where(const GameObject& object) const = 0;  // "file.json: Canvas/Menu"
  };
  FieldReader(const Json& fields, GameObject& owner, Context& context);

  bool Has(const char* key) const;
  const Json& json() const { return fields_; }
  GameObject& owner() const { return owner_; }

  void Read(const char* key, bool& out);
  void Read(const char* key, int& out);
  void Read(const char* key, float& out);
  void Read(const char* key, std::string& out);
  void Read(const char* key, Vector2& out);                 // [x, y]
  void Read(const char* key, Vector3& out);                 // [x, y] or [x, y, z]
  void Read(const char* key, Color& out);                   // [r, g, b, a] 0..1, or "#RRGGBB[AA]"
  void Read(const char* key, std::vector<std::string>& out);
  void Read(const char* key, std::vector<int>& out);
  void Read(const char* key, std::vector<float>& out);
  void Read(const char* key, std::vector<Color>& out);
  void Sprite(const char* key, std::shared_ptr<struct Sprite>& out);  // resource path of a picture
  // A path ("Canvas/Menu/play", relative to the file's roots) to another object of the same file.
  void Object(const char* key, std::function<void(GameObject*)> apply);
  void Objects(const char* key, std::function<void(std::vector<GameObject*>)> apply);
  void TransformRef(const char* key, Transform*& out);    // the transform of the object at that path
  template <class C>
  void ComponentRef(const char* key, C*& out) {
    Object(key, [&out](GameObject* o) { out = o ? o->template GetComponent<C>() : nullptr; });
  }
  // A list of paths: `out` becomes each object's C (nullptr where one has none or the path is broken),
  // in the file's order; left as it is when the key is absent.
  template <class C>
  void ComponentRefs(const char* key, std::vector<C*>& out) {
    Objects(key, [&out](std::vector<GameObject*> objects) {
      out.clear();
      for (GameObject* o : objects) out.push_back(o ? o->template GetComponent<C>() : nullptr);
    });
  }
  void Warn(const std::string& message) const;

 private:
  const Json* Raw(const char* key) const;   // as written
  const Json* Get(const char* key) const;   // with "@name" replaced by the theme's value
  void WrongType(const char* key, const char* expected) const;
  const Json& fields_;
  GameObject& owner_;
  Context& context_;
};

}  // namespace engine
