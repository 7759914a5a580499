/*
 * Builds and edits the object tree. Each object is held by a unique_ptr, either in its parent's
 * children_ or, at the root, in its scene's roots_, and changes place by moving that pointer
 * between lists; the raw parent_ and scene_ pointers must be kept in step with it. Edits that can
 * change activity compare activeInHierarchy before and after and pass a difference to Engine,
 * unless activation is suspended. Destruction is handed to Engine as a request, and the global
 * lookups walk the active scene and then the persistent one.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
// Implicit member destruction runs in reverse declaration order, components_ before children_, so
// both lists are emptied by hand here.
GameObject::~GameObject() {
  // Children first, then components, so a component's destructor still sees a whole object.
  children_.clear();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  // The constructor is private, which make_unique cannot reach, hence the plain new. The list
  // below takes ownership and the caller gets a non-owning pointer.
  std::unique_ptr<GameObject> object(new GameObject(std::move(name)));
  GameObject* raw = object.get();
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(std::move(object));
  } else {
    Scene& scene = Engine::sceneForNewObjects();
    raw->scene_ = &scene;
    scene.roots_.push_back(std::move(object));
  }
  return raw;
}

// One inactive ancestor is enough to make the result false, whatever this object's own flag says.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_self_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  // The flag can change without any effect: under an inactive parent both `was` and `now` are
  // false, so Engine is not told.
  bool was = activeInHierarchy();
  active_self_ = active;
  bool now = activeInHierarchy();
  if (was == now || Engine::activationSuspended()) return;
  if (now) Engine::ActivateTree(this);
  else Engine::DeactivateTree(this);
}

Scene* GameObject::scene() const { return scene_; }

GameObject* GameObject::GetChild(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}


// Without a parent the scene's root list is searched, so scene_ must be set by then. Gives -1 when
// the object is not in its list.
int GameObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int current = GetSiblingIndex();
  if (current < 0) return;
  std::unique_ptr<GameObject> self = std::move(list[current]);
  list.erase(list.begin() + current);
  // Clamped after the removal, so the list size is the last valid slot. With three siblings two
  // remain, and the 1 << 30 of SetAsLastSibling becomes 2, the end.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, std::move(self));
}

void GameObject::SetParent(GameObject* parent) {
  if (parent == parent_) return;
  // Walks from the new parent up to its root. Meeting this object, itself included, would close a
  // cycle that no scene root owns.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::Error("Cannot parent '" + name_ + "' under its own child");
      return;
    }
  bool was = activeInHierarchy();
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  if (it == from.end()) return;
  // Ownership is taken out before the erase; erasing a filled slot would destroy this object in
  // the middle of its own method.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  parent_ = parent;
  // A null parent keeps the current scene. The loop below then updates scene_ through the whole
  // subtree, as descendants store their own copy.
  Scene* scene = parent ? parent->scene_ : scene_;
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = scene;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  (parent ? parent->children_ : scene->roots_).push_back(std::move(self));
  bool now = activeInHierarchy();
  if (was != now && !Engine::activationSuspended()) {
    if (now) Engine::ActivateTree(this);
    else Engine::DeactivateTree(this);
  }
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

// An empty path yields this object. Empty segments are skipped, so "Image//cost" finds the same
// object as "Image/cost".
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (segment.empty()) continue;
    const GameObject* next = nullptr;
    // The first child with the name is taken and there is no backtracking: a later sibling of the
    // same name is not tried if the rest of the path fails.
    for (const auto& child : current->children_)
      if (child->name_ == segment) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<GameObject*>(current);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The owner must be set before Engine::Activate gets the component. When activation is suspended
  // or the object is inactive, the component is just stored.
  raw->owner_ = this;
  components_.push_back(std::move(component));
  if (!Engine::activationSuspended() && activeInHierarchy()) Engine::Activate(raw);
  return raw;
}

void GameObject::Destroy(GameObject* object, float delay) {
  if (!object) return;
  // With no delay destroyed() turns true at once, although the object still exists until Engine
  // carries out the request. A positive delay leaves the flag alone here.
  if (delay <= 0) object->destroy_requested_ = true;
  Engine::ScheduleDestroy(object, delay);
}

void GameObject::Destroy(Component* component, float delay) {
  if (!component) return;
  if (delay <= 0) component->destroy_requested_ = true;
  Engine::ScheduleDestroy(component, delay);
}

// Climbs to the root first, so passing a nested object moves its whole tree. Nothing happens if
// that root is already in the persistent scene.
void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  while (object->parent_) object = object->parent_;
  Scene* from = object->scene_;
  Scene& to = Engine::persistentScene();
  if (from == &to) return;
  auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [object](const auto& p) { return p.get() == object; });
  if (it == from->roots_.end()) return;
  std::unique_ptr<GameObject> self = std::move(*it);
  from->roots_.erase(it);
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = &to;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  to.roots_.push_back(std::move(self));
}

std::vector<GameObject*> GameObject::AllObjects(bool include_inactive) {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack;
  for (Scene* scene : {&Engine::activeScene(), &Engine::persistentScene()}) {
    // Pushed in reverse so that the first sibling is popped first. Roots A and B, with C under A,
    // come out as A, C, B.
    for (auto it = scene->roots_.rbegin(); it != scene->roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      // Skipping before the children are pushed prunes the whole subtree, so testing active_self_
      // is enough: the ancestors of a popped object have already passed.
      if (!include_inactive && !o->active_self_) continue;
      out.push_back(o);
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
  }
  return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* o : AllObjects(false))
    if (o->tag_ == tag) return o;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* o : AllObjects(false))
    if (o->tag_ == tag) out.push_back(o);
  return out;
}

GameObject* GameObject::FindGlobal(std::string_view path) {
  if (path.find('/') == std::string_view::npos) {
    for (GameObject* o : AllObjects(false))
      if (o->name_ == path) return o;
    return nullptr;
  }
  // "Canvas/Menu/play" splits into the root name "Canvas" and the relative path "Menu/play".
  std::string_view first = path.substr(0, path.find('/'));
  std::string_view rest = path.substr(path.find('/') + 1);
  // Find also goes through inactive objects, so the result is checked with activeInHierarchy; on
  // failure the search goes on to the next root of that name.
  for (Scene* scene : {&Engine::activeScene(), &Engine::persistentScene()})
    for (auto& root : scene->roots_)
      if (root->active_self_ && root->name_ == first)
        if (GameObject* found = root->Find(rest); found && found->activeInHierarchy()) return found;
  return nullptr;
}

}  // namespace engine
