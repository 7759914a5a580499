#pragma once
// Threads kept for the life of the process that help a calling thread with its work, so a job pays for
// waking a sleeping thread rather than for starting one. Idle threads block on a condition variable; they
// never poll.
//
//   WorkerPool::Shared()   the process's pool: empty until the first Post, joined when the process exits
//   Post(helpers, job)     wakes that many pool threads (starting any still missing), each to call `job`
//
// A job counts its own work as done: Post returns at once, and a helper that gets its turn only after the
// caller finished the work (or after a newer Post) finds nothing left and goes back to sleep. The job is
// shared so that such a late helper keeps alive what it reads.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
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

  // Returns how many calls of `job` it asked for: fewer than `helpers` when the system refuses a new
  // thread. A thread back early from its call may take another one. A Post replaces the calls not yet taken.
  int Post(int helpers, Job job);
  int threads();  // started so far

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::thread> threads_;
  Job job_;
  int pending_ = 0;  // helpers still to take job_
  bool stopping_ = false;
};
