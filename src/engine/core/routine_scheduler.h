#pragma once
// Runs the routines started by components. Owned by the engine; components use StartCoroutine.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  // Runs `routine` until its first wait and keeps it if it is not finished. Returns its id (0 if it
  // finished at once or was empty).
  RoutineId Start(Component* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineId id) const;

  // Frame phases: resumes routines whose time, frame or condition wait is over / that wait for the
  // end of the frame.
  void ResumeFrameWaits();
  void ResumeEndOfFrame();

  size_t count() const { return tasks_.size(); }
  void Clear();
  // Stops the routines whose owner is alive and matches (or that have no owner, when ownerless is set).
  void StopWhere(const std::function<bool(const Component&)>& match, bool ownerless);

 private:
  struct Entry {
    std::unique_ptr<RoutineTask> task;
    const Component* owner;
    std::weak_ptr<char> owner_life;
  };
  void Resume(Entry& entry);
  void Sweep();
  bool Ready(const RoutineTask& task) const;

  std::vector<Entry> tasks_;
  RoutineId next_id_ = 0;
  RoutineTask* running_ = nullptr;
  int depth_ = 0;
};

}  // namespace engine
