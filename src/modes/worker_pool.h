#pragma once
// Threads kept for the life of the process that help a calling thread with its work, so a job pays for
// waking a sleeping thread rather than for starting one. Each idle thread blocks on a semaphore of its
// own (a futex wait, never a poll), so the ones a job wakes start side by side instead of queueing for
// one lock.
//
//   WorkerPool::Shared()   the process's pool: empty until the first Post, joined when the process exits
//   Post(helpers, job)     wakes that many pool threads (starting any still missing), each to call `job`
//
// A job counts its own work as done: Post returns at once, and a helper that gets its turn only after the
// caller finished the work (or after a newer Post) finds nothing left and goes back to sleep. The job is
// shared so that such a late helper keeps alive what it reads.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  using Job = std::shared_ptr<const std::function<void()>>;

  static WorkerPool& Shared();

  WorkerPool() = default;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool();  // wakes every thread to end and joins it

  // Returns how many threads it woke: fewer than `helpers` when the system refuses a new thread. A thread
  // that has not yet taken the job of an earlier Post takes this one instead. Posts from several threads
  // at once are safe; their jobs then share the threads.
  int Post(int helpers, Job job);
  int threads();  // started so far

 private:
  struct Helper {
    std::counting_semaphore<> wake{0};
    std::mutex mutex;  // guards `job` between the poster and the helper
    Job job;           // the next call to make, empty once taken
    std::thread thread;
  };
  void Serve(Helper& me);

  std::mutex mutex_;  // guards the list while it grows
  std::vector<std::unique_ptr<Helper>> helpers_;
  std::atomic<bool> stopping_{false};
};
