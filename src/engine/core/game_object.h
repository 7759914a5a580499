#pragma once
// An object of a scene: name, tag, active flag, transform, ordered children and components.
// Objects are owned by their parent (or by their scene when at the root); destroying is deferred to
// the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Scene;

class GameObject : public Object {
 public:
  // A new object under `parent`, or at the root of the scene being built / the active scene.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer = 0;

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);                      // OnEnable/OnDisable ripple through the subtree
  bool destroyed() const { return destroy_requested_; }

  GameObject* parent() const { return parent_; }
  void SetParent(GameObject* parent);               // nullptr moves it to its scene's root; keeps local values
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t index) const;
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const;
  std::string Path() const;                         // "Canvas/Menu/play"
  // A descendant by relative path of names ("Image/cost"); inactive ones too. nullptr when absent.
  GameObject* Find(std::string_view path) const;

  template <class T, class... A> T* AddComponent(A&&... args);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
  template <class T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* AddComponentInstance(std::unique_ptr<Component> component);  // for registries and loaders

  // Deferred destruction at the end of the frame (or `delay` seconds of scaled time later).
  static void Destroy(GameObject* object, float delay = 0);
  static void Destroy(Component* component, float delay = 0);
  // Moves a root object into the scene that survives every scene load.
  static void DontDestroyOnLoad(GameObject* object);

  static GameObject* FindWithTag(std::string_view tag);                 // first active one
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // An active object by hierarchy path from a root ("Canvas/Menu/play"), or by plain name at any depth.
  static GameObject* FindGlobal(std::string_view path_or_name);
  template <class T> static T* FindObjectOfType(bool include_inactive = false);
  template <class T> static std::vector<T*> FindObjectsOfType(bool include_inactive = false);
  // Every object of the active and the persistent scene, depth first in sibling order.
  static std::vector<GameObject*> AllObjects(bool include_inactive);

 private:
  friend class Engine;
  friend class Scene;
  friend class Component;
  explicit GameObject(std::string name);

  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool destroy_requested_ = false;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  Transform transform_{this};
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  return static_cast<T*>(AddComponentInstance(std::make_unique<T>(std::forward<A>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
  if (!include_inactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (const auto& child : children_)
    if (auto* t = child->GetComponentInChildren<T>(include_inactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
  std::vector<T*> out;
  if (!include_inactive && !activeInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (const auto& child : children_)
    for (T* t : child->GetComponentsInChildren<T>(include_inactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool include_inactive) {
  for (GameObject* o : AllObjects(include_inactive))
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool include_inactive) {
  std::vector<T*> out;
  for (GameObject* o : AllObjects(include_inactive))
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  return out;
}

}  // namespace engine
