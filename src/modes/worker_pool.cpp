#include "modes/worker_pool.h"

#include <algorithm>
#include <system_error>

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool;
  return pool;
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int WorkerPool::Post(int helpers, Job job) {
  if (helpers < 1) return 0;
  int posted = 0;
  bool everyone = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    while (static_cast<int>(threads_.size()) < helpers) {
      try {
        threads_.emplace_back(&WorkerPool::Serve, this);
      } catch (const std::system_error&) {
        break;  // the threads there are share the work with the caller
      }
    }
    posted = std::min(helpers, static_cast<int>(threads_.size()));
    everyone = posted == static_cast<int>(threads_.size());
    pending_ = posted;
    job_ = posted > 0 ? std::move(job) : nullptr;
  }
  if (everyone) {
    wake_.notify_all();
  } else {
    for (int i = 0; i < posted; ++i) wake_.notify_one();
  }
  return posted;
}

int WorkerPool::threads() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(threads_.size());
}

void WorkerPool::Serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || pending_ > 0; });
    if (stopping_) return;
    Job job = job_;
    if (--pending_ == 0) job_ = nullptr;  // the last helper's copy is the pool's last reference
    lock.unlock();
    (*job)();
    job = nullptr;
    lock.lock();
  }
}
