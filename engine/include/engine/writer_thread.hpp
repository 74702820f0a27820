#pragma once
// The thread a store writes its saves on: jobs done one at a time, in the order they were handed over.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

// Base of a writer (`Owner`, which befriends it) doing `Job`s on a thread of its own, started by the first
// job handed over. One waiting for the jobs does the next itself while the thread has not taken it, rather
// than wait for the thread to be given a processor. The owner supplies, with `mutex_` held,
//   Job Take();                        the next job out of `queue_` (never empty then),
//   void Settle(Job&& job, Done done); what came of it;
// and, without it, `Done Do(Job& job)`, the work itself. The owner's destructor calls Finish(): the thread
// uses the owner's members, which end before this base does.
template <class Owner, class Job>
class WriterThread {
 public:
  WriterThread() = default;
  WriterThread(const WriterThread&) = delete;
  WriterThread& operator=(const WriterThread&) = delete;

 protected:
  using Lock = std::unique_lock<std::mutex>;

  ~WriterThread() = default;

  // Once the jobs handed over are done, ends the thread.
  void Finish() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
  }

  // Starts the thread with `first`, which it runs before it takes any job; false when the thread runs already.
  template <class First>
  bool StartWith(First first) {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return false;
    thread_ = std::thread([this, first = std::move(first)]() mutable {
      first();
      Run();
    });
    return true;
  }

  // Called with `mutex_` held once `queue_` has gained a job.
  void Handed() {
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    changed_.notify_all();
  }

  // No job waiting, none being done.
  bool Idle() const { return queue_.empty() && !busy_; }

  // Returns with every job handed over done.
  void WaitForAll(Lock& lock) {
    while (!Idle()) {
      if (CanTake()) {
        DoNext(lock);
      } else {
        changed_.wait(lock);
      }
    }
  }

  // Waits up to `limit` for the thread to have done every job handed over (doing none itself).
  template <class Duration>
  void WaitForAllFor(Lock& lock, Duration limit) {
    changed_.wait_for(lock, limit, [this] { return Idle(); });
  }

  std::mutex mutex_;
  std::deque<Job> queue_;

 private:
  bool CanTake() const { return !queue_.empty() && !busy_; }

  void Run() {
    Lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return CanTake() || (stop_ && queue_.empty()); });
      if (!CanTake()) return;
      DoNext(lock);
    }
  }

  // `lock` is held on entry and on return, not while the job is done.
  void DoNext(Lock& lock) {
    Owner& owner = static_cast<Owner&>(*this);
    Job job = owner.Take();
    busy_ = true;
    lock.unlock();
    auto done = owner.Do(job);
    lock.lock();
    busy_ = false;
    owner.Settle(std::move(job), std::move(done));
    changed_.notify_all();
  }

  std::condition_variable changed_;  // a job handed over or done, or the thread asked to end
  bool busy_ = false;                // a job is being done
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine
