/*
 * Keeps sleeping threads and lends them out: Post grows the list, puts the job in a helper's slot
 * and releases its semaphore, and Serve takes the job out and runs it.
 */
#include "modes/worker_pool.h"

#include <algorithm>
#include <system_error>

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool;
  return pool;
}

WorkerPool::~WorkerPool() {
  // Set before the releases: a helper that woke and still read false would find no job, block
  // again and never be joined.
  stopping_ = true;
  for (auto& helper : helpers_) helper->wake.release();
  for (auto& helper : helpers_) helper->thread.join();
}

int WorkerPool::Post(int helpers, Job job) {
  if (helpers < 1) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  while (static_cast<int>(helpers_.size()) < helpers) {
    auto helper = std::make_unique<Helper>();
    try {
      helper->thread = std::thread(&WorkerPool::Serve, this, std::ref(*helper));
    } catch (const std::system_error&) {
      break;  // the threads there are share the work with the caller
    }
    helpers_.push_back(std::move(helper));
  }
  const int woken = std::min(helpers, static_cast<int>(helpers_.size()));
  for (int i = 0; i < woken; ++i) {
    Helper& helper = *helpers_[static_cast<size_t>(i)];
    {
      std::lock_guard<std::mutex> slot(helper.mutex);
      helper.job = job;
    }
    // Released once the slot is filled, so the wake-up finds the job. Two quick Posts can leave
    // two permits but one job, the newer.
    helper.wake.release();
  }
  return woken;
}

int WorkerPool::threads() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(helpers_.size());
}

void WorkerPool::Serve(Helper& me) {
  for (;;) {
    me.wake.acquire();
    if (stopping_) return;
    Job job;
    {
      std::lock_guard<std::mutex> slot(me.mutex);
      job = std::move(me.job);
    }
    if (job) (*job)();  // empty: a later wake-up of a job already taken
  }
}
