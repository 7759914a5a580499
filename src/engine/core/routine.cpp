/*
 * Runs coroutines as tasks that pause on a wait and are resumed by the scheduler. Start runs a
 * routine up to its first suspension; an awaited wait stores its condition in the task through
 * SetWait, and ResumeFrameWaits or ResumeEndOfFrame continues it later. As routines can await one
 * another, the task's leaf names the innermost coroutine, the one to resume. Stopping marks a task
 * as cancelled, and Sweep frees marked tasks once no routine is running.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

namespace engine {

// A nested routine hands control straight back to the one awaiting it, after making that one the
// leaf again. Without a continuation this is the root, so the task is done and the no-op handle
// returns control to whoever resumed it.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.task) p.task->leaf = p.continuation;
    return p.continuation;
  }
  if (p.task) p.task->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrown just to learn its type for the message; it does not travel on to the caller of
    // resume.
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine stopped by an exception");
  }
  // Cancels the task for the whole chain of nested routines, so Ready and Resume turn it down from
  // then on.
  if (task) task->cancelled = true;
}

// Makes the awaited routine part of the parent's task. If A awaits B, the leaf becomes B, so waits
// inside B resume B; when B finishes, FinalAwaiter sets it back to A.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& p = handle_.promise();
  p.continuation = parent;
  p.task = parent.promise().task;
  if (p.task) p.task->leaf = handle_;
  return handle_;
}

void priv::SetWait(Routine::Handle h, RoutineWait wait) {
  RoutineTask* task = h.promise().task;
  if (!task) return;
  task->leaf = h;
  // Stamped for each kind of wait, though Ready compares it just for NextFrame.
  wait.frame = Time::frameCount();
  task->wait = std::move(wait);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  // Stored as an absolute deadline: 2 seconds awaited at time 10 gives 12, however long the frames
  // in between are.
  priv::SetWait(h, {RoutineWait::Kind::ScaledTime, Time::time() + seconds, 0, {}});
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  priv::SetWait(h, {RoutineWait::Kind::RealTime, Time::realtimeSinceStartup() + seconds, 0, {}});
}
void NextFrame::await_suspend(Routine::Handle h) const { priv::SetWait(h, {RoutineWait::Kind::NextFrame, 0, 0, {}}); }
void EndOfFrame::await_suspend(Routine::Handle h) const { priv::SetWait(h, {RoutineWait::Kind::EndOfFrame, 0, 0, {}}); }
void WaitUntil::await_suspend(Routine::Handle h) const {
  priv::SetWait(h, {RoutineWait::Kind::Until, 0, 0, condition});
}

// Returns 0 for an invalid routine and also for one that finished or was cancelled during its
// first run, so a nonzero id means it is still waiting.
RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.valid()) return 0;
  auto task = std::make_unique<RoutineTask>();
  task->id = ++next_id_;
  task->leaf = routine.handle();
  // Must be set before the first resume, as SetWait records nothing for a routine without a task.
  routine.handle().promise().task = task.get();
  task->root = std::move(routine);
  RoutineId id = task->id;
  tasks_.push_back({std::move(task), owner, owner ? owner->life() : std::weak_ptr<char>()});
  Resume(tasks_.back());
  Sweep();
  return IsRunning(id) ? id : 0;
}

void RoutineScheduler::Resume(Entry& entry) {
  RoutineTask* task = entry.task.get();
  if (task->done || task->cancelled) return;
  // Cleared before resuming, because the routine fills in its next wait while it runs; clearing
  // afterwards would lose it.
  task->wait = {};
  // Saved and restored because a running routine can start another, which nests a second Resume
  // inside this one.
  RoutineTask* previous = running_;
  running_ = task;
  ++depth_;
  // The vector may grow while the routine runs (it can start others), so hold the task, not the entry.
  task->leaf.resume();
  --depth_;
  running_ = previous;
}

bool RoutineScheduler::Ready(const RoutineTask& task) const {
  if (task.done || task.cancelled) return false;
  switch (task.wait.kind) {
    case RoutineWait::Kind::None:
      return true;
    case RoutineWait::Kind::ScaledTime:
      // The small margin keeps rounding in the time sums from delaying a wait by a frame.
      return Time::time() + 1e-9 >= task.wait.until;
    case RoutineWait::Kind::RealTime:
      return Time::realtimeSinceStartup() + 1e-9 >= task.wait.until;
    case RoutineWait::Kind::NextFrame:
      // Strictly greater: a wait made in frame 7 is ready from frame 8, even if another pass
      // follows in frame 7.
      return Time::frameCount() > task.wait.frame;
    case RoutineWait::Kind::EndOfFrame:
      // These tasks are left to ResumeEndOfFrame, which does not call Ready.
      return false;
    case RoutineWait::Kind::Until:
      return !task.wait.condition || task.wait.condition();
  }
  return false;
}

void RoutineScheduler::ResumeFrameWaits() {
  // A snapshot, so routines started during this pass, which already had their first run in Start,
  // are not resumed again in it.
  std::vector<RoutineTask*> ready;
  for (auto& e : tasks_)
    if (!e.owner_life.expired() || !e.owner) ready.push_back(e.task.get());
  for (RoutineTask* t : ready) {
    // Entries may have moved within the vector since the snapshot, so the entry is looked up again
    // by its task.
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const Entry& e) { return e.task.get() == t; });
    if (it == tasks_.end()) continue;
    if (Ready(*t)) Resume(*it);
  }
  Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
  // A routine that awaits EndOfFrame again in a loop is resumed once per call, as the list is
  // fixed before the first one runs.
  std::vector<RoutineTask*> ready;
  for (auto& e : tasks_)
    if (e.task->wait.kind == RoutineWait::Kind::EndOfFrame && !e.task->done && !e.task->cancelled)
      ready.push_back(e.task.get());
  for (RoutineTask* t : ready) {
    auto it = std::find_if(tasks_.begin(), tasks_.end(), [&](const Entry& e) { return e.task.get() == t; });
    if (it != tasks_.end() && it->task->wait.kind == RoutineWait::Kind::EndOfFrame) Resume(*it);
  }
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (depth_ > 0) return;  // never destroy a frame that is running
  std::erase_if(tasks_, [](const Entry& e) {
    // A task without an owner has an empty life token, which also reads as expired, so the owner
    // pointer is tested first.
    return e.task->done || e.task->cancelled || (e.owner && e.owner_life.expired());
  });
}

// A routine may stop itself: it runs on to its next suspension, and the Sweep after the outermost
// Resume removes it.
void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : tasks_)
    if (e.task->id == id) e.task->cancelled = true;
  Sweep();
}

void RoutineScheduler::StopAll(const Component* owner) {
  // A null owner matches the tasks started without one.
  for (auto& e : tasks_)
    if (e.owner == owner) e.task->cancelled = true;
  Sweep();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  return std::any_of(tasks_.begin(), tasks_.end(), [&](const Entry& e) {
    return e.task->id == id && !e.task->done && !e.task->cancelled;
  });
}

void RoutineScheduler::StopWhere(const std::function<bool(const Component&)>& match, bool ownerless) {
  for (auto& e : tasks_) {
    if (!e.owner) {
      if (ownerless) e.task->cancelled = true;
    } else if (!e.owner_life.expired() && match(*e.owner)) {
      e.task->cancelled = true;
    }
  }
  Sweep();
}

void RoutineScheduler::Clear() {
  for (auto& e : tasks_) e.task->cancelled = true;
  Sweep();
  // Called from inside a routine, the entries stay, marked as cancelled, until a Sweep at depth 0.
  if (depth_ == 0) tasks_.clear();
}

}  // namespace engine
