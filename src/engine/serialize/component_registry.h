#pragma once
// Component types that scene files and templates can name. Each type registers a factory and a small
// field reader that fills the component from the JSON "fields" of its scene-file entry:
//
//   ComponentRegistry::Register<Button>("Button", [](Button& b, FieldReader& f) {
//     f.Read("interactable", b.interactable);
//     f.Object("target", [&b](GameObject* o) { b.target = o; });
//   });
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class FieldReader;

class ComponentRegistry {
 public:
  struct Entry {
    std::string name;
    std::function<Component*(GameObject&)> add;         // adds a fresh component to the object
    std::function<void(Component&, FieldReader&)> read;  // may be empty
  };

  template <class T>
  static void Register(std::string name, std::function<void(T&, FieldReader&)> read = {}) {
    Entry e;
    e.name = std::move(name);
    e.add = [](GameObject& o) -> Component* { return o.AddComponent<T>(); };
    if (read) e.read = [read](Component& c, FieldReader& f) { read(static_cast<T&>(c), f); };
    Add(std::move(e));
  }
  static void Add(Entry entry);                        // replaces an entry of the same name
  static const Entry* Find(std::string_view name);     // nullptr for an unknown type
  static std::vector<std::string> Names();
};

}  // namespace engine
