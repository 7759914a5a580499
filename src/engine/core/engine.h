#pragma once
// The frame loop and the engine-wide state: scenes, routines, deferred destruction, application events.
//
// One frame (Tick): time advances → Input hooks → Start of new components → Update → routines whose
// wait is over → LateUpdate → Render hooks → end-of-frame routines and hooks → deferred destroys →
// a pending scene load.
#include <functional>
#include <memory>

#include "engine/core/routine_scheduler.h"

namespace engine {

class Component;
class GameObject;
class Scene;

// ApplicationPause / ApplicationQuit hooks run after every component got that event: the last chance to
// write what the components changed before the process may be killed.
enum class FramePhase { Input, Render, EndOfFrame, ApplicationPause, ApplicationQuit };

class Engine {
 public:
  static void Tick(double real_delta);                         // runs one frame

  static Scene& activeScene();
  static Scene& persistentScene();                            // objects kept across loads
  static RoutineScheduler& routines();

  static int AddFrameHook(FramePhase phase, std::function<void()> hook);  // modules (UI, renderer)
  static void RemoveFrameHook(int id);

  static void SendApplicationPause(bool paused);               // to every active component
  static void SendApplicationFocus(bool focused);
  static void SendApplicationQuit();
  static void Quit();                                          // asks the loop to stop after this frame
  static bool quitRequested();

  // Destroys every object (with OnDisable/OnDestroy), routines, pending loads and the clock. The build
  // list and frame hooks stay. Tests call it between cases.
  static void Reset();

  // While a batch is open, new objects and components wait; when the outermost batch closes, every
  // waiting Awake and OnEnable runs in hierarchy order. Scene loads and template copies use it.
  class ActivationBatch {
   public:
    ActivationBatch();
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;
  };
  static bool activationSuspended();

  // Internal: called by GameObject and Component.
  static void Activate(Component* c);
  static void Deactivate(Component* c);
  static void ActivateTree(GameObject* o);
  static void DeactivateTree(GameObject* o);
  static void ScheduleDestroy(GameObject* o, float delay);
  static void ScheduleDestroy(Component* c, float delay);
  static Scene& sceneForNewObjects();
  static void RequestLoad(int build_index);
  static bool loadPending();
  static void LoadNow(int build_index);
};

}  // namespace engine
