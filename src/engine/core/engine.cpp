/*
 * Runs the frame and carries out activation, destruction and scene loads on one shared State.
 * Destroys and loads asked for through ScheduleDestroy and RequestLoad are queued, and Tick
 * performs them at its end, after the component passes. Callbacks may change the object tree, so
 * the passes over components hold Ref handles and test each one again just before calling it.
 * Flags in each component make Awake run once and keep OnEnable and OnDisable in pairs.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// One of the two refs is set and the other is null; `at` is compared with Time::time().
struct PendingDestroy {
  Ref<GameObject> object;
  Ref<Component> component;
  double at;
};

struct State {
  std::unique_ptr<Scene> active = std::make_unique<Scene>(-1, "");
  std::unique_ptr<Scene> persistent = std::make_unique<Scene>(-2, "DontDestroyOnLoad");
  Scene* building = nullptr;  // the scene whose objects are being made by a load
  RoutineScheduler routines;
  std::vector<PendingDestroy> destroys;
  // Keyed by the growing id, so hooks of one phase run in the order they were added.
  std::map<int, std::pair<FramePhase, std::function<void()>>> hooks;
  int next_hook = 0;
  int batch_depth = 0;
  int pending_load = -1;
  bool quit = false;
  std::vector<SceneEntry> build_list;
};

State& S() {
  // Built on first use, so calls made during static initialization find it ready.
  static State state;
  return state;
}

void ForEachComponent(const std::function<void(Component*)>& fn) {
  // The list is complete before the first callback: components added by a callback miss this
  // event, and one that an earlier callback disabled is skipped.
  std::vector<Ref<Component>> all;
  for (GameObject* o : GameObject::AllObjects(false))
    for (const auto& c : o->components()) all.emplace_back(c.get());
  for (auto& ref : all)
    if (Component* c = ref.get(); c && c->isActiveAndEnabled()) fn(c);
}

void RunHooks(FramePhase phase) {
  // Hooks are copied out so that one may add or remove hooks while running. A hook removed by an
  // earlier one of the same phase still runs this time.
  std::vector<std::function<void()>> hooks;
  for (auto& [id, hook] : S().hooks)
    if (hook.first == phase) hooks.push_back(hook.second);
  for (auto& h : hooks) h();
}

void SendDestroy(GameObject* o);

void SendDestroyComponent(Component* c) {
  Engine::Deactivate(c);
  Engine::routines().StopAll(c);
}

}  // namespace

namespace priv {
// Internal access for the deletion of components, kept in one place.
struct ComponentAccess {
  static bool awoken(const Component* c) { return c->awoken_; }
  static bool& enable_sent(Component* c) { return c->enable_sent_; }
  static bool& awoken_ref(Component* c) { return c->awoken_; }
  static bool& started(Component* c) { return c->started_; }
  static bool& destroy_requested(Component* c) { return c->destroy_requested_; }
};
}  // namespace priv

namespace {
void SendDestroy(GameObject* o) {
  // Children hear of the destruction before their parent. Nothing is unlinked yet, so OnDestroy
  // can still reach the object's parent and components.
  for (const auto& child : o->children()) SendDestroy(child.get());
  for (const auto& c : o->components()) {
    SendDestroyComponent(c.get());
    // A component that never got Awake gets no OnDestroy either.
    if (priv::ComponentAccess::awoken(c.get())) c->OnDestroy();
  }
}

// Removes an object from its parent or scene (which deletes it and its subtree).
void Unlink(GameObject* o) {
  auto erase_from = [o](std::vector<std::unique_ptr<GameObject>>& list) {
    auto it = std::find_if(list.begin(), list.end(), [o](const auto& p) { return p.get() == o; });
    if (it != list.end()) {
      // Ownership moves out before the erase, so the destructors run when the list is already
      // consistent.
      std::unique_ptr<GameObject> doomed = std::move(*it);
      list.erase(it);
    }
  };
  if (o->parent()) {
    erase_from(const_cast<std::vector<std::unique_ptr<GameObject>>&>(o->parent()->children()));
  } else if (Scene* s = o->scene()) {
    erase_from(const_cast<std::vector<std::unique_ptr<GameObject>>&>(s->roots()));
  }
}

void DestroyObjectNow(GameObject* o) {
  SendDestroy(o);
  Unlink(o);
}

void DestroyComponentNow(Component* c) {
  SendDestroyComponent(c);
  if (priv::ComponentAccess::awoken(c)) c->OnDestroy();
  auto& list = const_cast<std::vector<std::unique_ptr<Component>>&>(c->gameObject().components());
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    std::unique_ptr<Component> doomed = std::move(*it);
    list.erase(it);
  }
}

void DestroyScene(Scene& scene) {
  // The messages go to all the collected roots before any is deleted, so an OnDestroy can still
  // find objects under another root.
  std::vector<Ref<GameObject>> roots;
  for (const auto& r : scene.roots()) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (r) SendDestroy(r.get());
  const_cast<std::vector<std::unique_ptr<GameObject>>&>(scene.roots()).clear();
}

void ProcessDestroys() {
  auto& list = S().destroys;
  if (list.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  // The small tolerance absorbs rounding in the sum of time and delay.
  for (auto& d : list) (d.at <= Time::time() + 1e-9 ? due : later).push_back(d);
  // The queue is replaced before anything is destroyed, so a destroy scheduled from OnDestroy
  // joins the new list and waits for a later frame.
  list = std::move(later);
  for (auto& d : due) {
    if (GameObject* o = d.object.get()) DestroyObjectNow(o);
    else if (Component* c = d.component.get()) DestroyComponentNow(c);
  }
}
}  // namespace

void Engine::Tick(double real_delta) {
  State& s = S();
  Time::BeginFrame(real_delta);
  RunHooks(FramePhase::Input);

  // Start, Update and LateUpdate share this one snapshot. A component created during the frame is
  // not in it and gets its Start in the next Tick at the earliest.
  std::vector<Ref<Component>> all;
  for (GameObject* o : GameObject::AllObjects(false))
    for (const auto& c : o->components()) all.emplace_back(c.get());
  for (auto& ref : all) {
    Component* c = ref.get();
    if (c && c->isActiveAndEnabled() && !priv::ComponentAccess::started(c)) {
      // Set before the call, so Start is not sent a second time.
      priv::ComponentAccess::started(c) = true;
      c->Start();
    }
  }
  for (auto& ref : all) {
    Component* c = ref.get();
    // A component first enabled during this pass has missed the Start loop; the started test holds
    // its Update back until Start has run in a later frame.
    if (c && c->isActiveAndEnabled() && priv::ComponentAccess::started(c)) c->Update();
  }
  s.routines.ResumeFrameWaits();
  for (auto& ref : all) {
    Component* c = ref.get();
    if (c && c->isActiveAndEnabled() && priv::ComponentAccess::started(c)) c->LateUpdate();
  }
  RunHooks(FramePhase::Render);
  s.routines.ResumeEndOfFrame();
  RunHooks(FramePhase::EndOfFrame);
  ProcessDestroys();
  if (s.pending_load >= 0) {
    int index = s.pending_load;
    // Cleared before loading, so a load requested by an Awake of the new scene is kept for the
    // next frame.
    s.pending_load = -1;
    LoadNow(index);
  }
}

Scene& Engine::activeScene() { return *S().active; }
Scene& Engine::persistentScene() { return *S().persistent; }
RoutineScheduler& Engine::routines() { return S().routines; }
Scene& Engine::sceneForNewObjects() { return S().building ? *S().building : *S().active; }

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  // The first id is 1, which leaves 0 free to mean no hook.
  int id = ++S().next_hook;
  S().hooks[id] = {phase, std::move(hook)};
  return id;
}
void Engine::RemoveFrameHook(int id) { S().hooks.erase(id); }

void Engine::SendApplicationPause(bool paused) {
  ForEachComponent([&](Component* c) { c->OnApplicationPause(paused); });
  RunHooks(FramePhase::ApplicationPause);
}
void Engine::SendApplicationFocus(bool focused) {
  ForEachComponent([&](Component* c) { c->OnApplicationFocus(focused); });
}
void Engine::SendApplicationQuit() {
  ForEachComponent([](Component* c) { c->OnApplicationQuit(); });
  RunHooks(FramePhase::ApplicationQuit);
}
void Engine::Quit() { S().quit = true; }
bool Engine::quitRequested() { return S().quit; }

void Engine::Reset() {
  State& s = S();
  s.routines.Clear();
  DestroyScene(*s.active);
  DestroyScene(*s.persistent);
  s.active = std::make_unique<Scene>(-1, "");
  s.building = nullptr;
  // The queue and the flags below are cleared after the scenes are destroyed, which also drops
  // whatever an OnDestroy has just scheduled or requested.
  s.destroys.clear();
  s.pending_load = -1;
  s.quit = false;
  s.batch_depth = 0;
  Time::Reset();
}

Engine::ActivationBatch::ActivationBatch() { ++S().batch_depth; }
Engine::ActivationBatch::~ActivationBatch() {
  // Inner batches only lower the count. The outermost one visits the objects, and Activate's flags
  // keep those already awake from getting their messages twice.
  if (--S().batch_depth > 0) return;
  for (GameObject* o : GameObject::AllObjects(false)) {
    if (!o->activeInHierarchy()) continue;
    // The size and element are read afresh each round because an Awake may add components and move
    // the vector's storage.
    for (size_t i = 0; i < o->components().size(); ++i) Activate(o->components()[i].get());
  }
}
bool Engine::activationSuspended() { return S().batch_depth > 0; }

void Engine::Activate(Component* c) {
  if (c->destroy_requested_ || !c->gameObject().activeInHierarchy()) return;
  if (!c->awoken_) {
    // Set before Awake: if Awake switches the component off and on again, the nested Activate
    // sends OnEnable, and the check below then finds it already sent.
    c->awoken_ = true;
    c->Awake();
    // Awake may have destroyed the component or deactivated its object, in which case OnEnable
    // must not follow.
    if (c->destroy_requested_ || !c->gameObject().activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enable_sent_) {
    c->enable_sent_ = true;
    c->OnEnable();
  }
}

void Engine::Deactivate(Component* c) {
  if (c->enable_sent_) {
    c->enable_sent_ = false;
    c->OnDisable();
  }
}

void Engine::ActivateTree(GameObject* o) {
  if (activationSuspended() || !o->activeInHierarchy()) return;
  // An object's own components wake before its children's. Children switched off themselves are
  // passed over with their whole subtree.
  for (size_t i = 0; i < o->components().size(); ++i) Activate(o->components()[i].get());
  for (size_t i = 0; i < o->children().size(); ++i) {
    GameObject* child = o->children()[i].get();
    if (child->activeSelf()) ActivateTree(child);
  }
}

void Engine::DeactivateTree(GameObject* o) {
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    Deactivate(c);
    // Deactivating an object ends its routines, in line with StartCoroutine refusing to start any
    // there. SetEnabled(false) calls only Deactivate and does not stop them.
    S().routines.StopAll(c);
  }
  for (size_t i = 0; i < o->children().size(); ++i) {
    GameObject* child = o->children()[i].get();
    if (child->activeSelf()) DeactivateTree(child);
  }
}

void Engine::ScheduleDestroy(GameObject* o, float delay) {
  // A negative delay counts as 0, which makes the object due at the next ProcessDestroys.
  S().destroys.push_back({Ref<GameObject>(o), nullptr, Time::time() + std::max(0.0f, delay)});
}
void Engine::ScheduleDestroy(Component* c, float delay) {
  S().destroys.push_back({nullptr, Ref<Component>(c), Time::time() + std::max(0.0f, delay)});
}

// There is one slot, so a later request in the same frame replaces the earlier one.
void Engine::RequestLoad(int build_index) { S().pending_load = build_index; }
bool Engine::loadPending() { return S().pending_load >= 0; }

void Engine::LoadNow(int build_index) {
  State& s = S();
  // Tested before anything is torn down, so a bad index leaves the current scene running.
  if (build_index < 0 || build_index >= static_cast<int>(s.build_list.size())) {
    Log::Error("Scene " + std::to_string(build_index) + " is not in the build list");
    return;
  }
  // Objects kept across loads keep their routines running (a download outlives the menu it started in).
  s.routines.StopWhere([&s](const Component& c) { return c.gameObject().scene() != s.persistent.get(); }, true);
  for (auto& d : s.destroys)
    if (GameObject* o = d.object.get(); o && o->scene() == s.persistent.get()) DestroyObjectNow(o);
  s.destroys.clear();
  // The old scene's OnDestroy calls finish before any object of the new scene is built.
  DestroyScene(*s.active);
  s.active = std::make_unique<Scene>(build_index, s.build_list[build_index].name);
  {
    ActivationBatch batch;
    s.building = s.active.get();
    if (s.build_list[build_index].build) s.build_list[build_index].build();
    // Reset before the batch closes at the end of this block. With no outer batch open, Awake and
    // OnEnable then run on the fully built scene, before sceneLoaded is raised; Start waits for
    // the next Tick.
    s.building = nullptr;
  }
  SceneManager::sceneLoaded.Raise(build_index);
}

void SceneManager::SetBuildList(std::vector<SceneEntry> scenes) { S().build_list = std::move(scenes); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().build_list.size()); }
int SceneManager::BuildIndexOf(std::string_view name) {
  // With duplicate names the first entry wins.
  for (size_t i = 0; i < S().build_list.size(); ++i)
    if (S().build_list[i].name == name) return static_cast<int>(i);
  return -1;
}
void SceneManager::LoadScene(int build_index) {
  // Checked at the call as well, so a bad index is logged at once and does not displace a load
  // already pending.
  if (build_index < 0 || build_index >= sceneCountInBuildSettings()) {
    Log::Error("Scene " + std::to_string(build_index) + " is not in the build list");
    return;
  }
  Engine::RequestLoad(build_index);
}
void SceneManager::LoadScene(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + std::string(name) + "' is not in the build list");
    return;
  }
  Engine::RequestLoad(index);
}
// Before the first load the active index is -1, so this logs the error and loads nothing.
void SceneManager::ReloadActiveScene() { LoadScene(activeSceneIndex()); }
// Replaces the scene during the call instead of at the end of the frame, so the caller's objects
// in the active scene are gone when it returns.
void SceneManager::LoadSceneNow(int build_index) { Engine::LoadNow(build_index); }
bool SceneManager::loadPending() { return Engine::loadPending(); }
int SceneManager::activeSceneIndex() { return S().active->buildIndex(); }
std::string SceneManager::activeSceneName() { return S().active->name(); }

}  // namespace engine
