#pragma once
// A behaviour attached to a GameObject. The engine calls, in this order for a scene: Awake (object
// becomes active the first time), OnEnable, Start (before the component's first Update), Update and
// LateUpdate every frame, OnDisable, OnDestroy; plus the application's pause, focus and quit.
// Every Awake of a loaded scene or instantiated template runs before any Start.
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class ICanvasDrawable;
class Transform;
namespace priv {
struct ComponentAccess;
}

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);                   // OnEnable / OnDisable when the object is active
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroy_requested_; }

  RoutineId StartCoroutine(Routine routine);       // runs until the first wait, then between frames
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();
  bool IsRoutineRunning(RoutineId id) const;

  template <class T> T* GetComponent() const;       // shortcuts to gameObject()'s lookups
  template <class T> T* GetComponentInChildren(bool include_inactive = false) const;

  // Lifecycle; override what the behaviour needs.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}

  // Name of the registered component type ("" when not registered); dumps and scene files use it.
  virtual const char* TypeName() const { return ""; }

  // Walks that run every frame (the UI's layout check and drawing) find the components they care about
  // by these instead of paying for dynamic_cast on every component: each module gives its kinds bits
  // (engine/ui/ui_kind.h) and sets them in the constructors; a drawable returns itself below.
  uint32_t kindTags() const { return kind_tags_; }
  virtual ICanvasDrawable* canvasDrawable() { return nullptr; }

 protected:
  void AddKindTags(uint32_t tags) { kind_tags_ |= tags; }

 private:
  friend class GameObject;
  friend class Engine;
  friend struct priv::ComponentAccess;
  GameObject* owner_ = nullptr;
  uint32_t kind_tags_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enable_sent_ = false;
  bool started_ = false;
  bool destroy_requested_ = false;
};

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine {
template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool include_inactive) const {
  return owner_->GetComponentInChildren<T>(include_inactive);
}
}  // namespace engine
