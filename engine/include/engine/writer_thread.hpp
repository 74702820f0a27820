#pragma once
// The thread a store writes its saves on: jobs done one at a time, in the order they were handed over.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace engine {

// Base of a writer (`Owner`, which befriends it) doing `Job`s on a thread of its own, started by the first
// job handed over. One waiting for the jobs does the next itself while the thread has not taken it, rather
// than wait for the thread to be given a processor. The owner supplies, with `mutex_` held,
//   Job Take();                        the next job out of `queue_` (never empty then),
//   void Settle(Job&& job, Done done); what came of it;
// and, without it, `Done Do(Job& job)`, the work itself. An owner that leaves its jobs for a waiter (see
// LeaveForWaiter) also supplies, without it,
//   std::optional<Done> DoBefore(Job& job, Deadline deadline);
// the work done by then, or nothing (the job as it was) when it could only be done by waiting longer.
// The owner's destructor calls Finish(): the thread uses the owner's members, which end before this base does.
template <class Owner, class Job>
class WriterThread {
 public:
  WriterThread() = default;
  WriterThread(const WriterThread&) = delete;
  WriterThread& operator=(const WriterThread&) = delete;

 protected:
  using Lock = std::unique_lock<std::mutex>;
  using Deadline = std::chrono::steady_clock::time_point;

  ~WriterThread() = default;

  // Once the jobs handed over are done, ends the thread.
  void Finish() {
    {
      Lock lock(mutex_);
      // Jobs left for a waiter may have no thread to do them.
      if (leaveForWaiter_) WaitForAll(lock);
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
    if (leaveForWaiter_) return;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    changed_.notify_all();
  }

  // With `mutex_` held. While set, a job handed over waits for a waiter (WaitForAllFor), which does it on
  // its own thread, instead of going to the thread at once: for owners whose every job is soon waited for
  // anyway, which then start no thread and wake none. A job the waiter cannot do in its time goes on to
  // the thread, started for it.
  void LeaveForWaiter(bool leave) { leaveForWaiter_ = leave; }
  bool LeavesForWaiter() const { return leaveForWaiter_; }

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

  // Waits up to `limit` for every job handed over to be done: by the thread alone, unless jobs are left for
  // a waiter (see LeaveForWaiter), when the waiter does those the thread has not taken, each within what is
  // left of `limit`.
  template <class Duration>
  void WaitForAllFor(Lock& lock, Duration limit) {
    const Deadline deadline = std::chrono::steady_clock::now() + limit;
    while (!Idle()) {
      if constexpr (requires(Owner& o, Job& j, Deadline d) { o.DoBefore(j, d); }) {
        if (leaveForWaiter_ && !threadsTurn_ && CanTake()) {
          DoNextBefore(lock, deadline);
          continue;
        }
      }
      if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) return;
    }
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
    threadsTurn_ = false;
    lock.unlock();
    auto done = owner.Do(job);
    lock.lock();
    busy_ = false;
    owner.Settle(std::move(job), std::move(done));
    changed_.notify_all();
  }

  // DoNext within `deadline`; a job not done by then goes back to the front of the queue, for the thread.
  void DoNextBefore(Lock& lock, Deadline deadline) {
    Owner& owner = static_cast<Owner&>(*this);
    Job job = owner.Take();
    busy_ = true;
    lock.unlock();
    auto done = owner.DoBefore(job, deadline);
    lock.lock();
    busy_ = false;
    if (done) {
      owner.Settle(std::move(job), std::move(*done));
    } else {
      queue_.push_front(std::move(job));
      threadsTurn_ = true;
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
  }

  std::condition_variable changed_;  // a job handed over or done, or the thread asked to end
  bool leaveForWaiter_ = false;      // see LeaveForWaiter
  bool threadsTurn_ = false;         // the job at the front was given up by a waiter: the thread takes it
  bool busy_ = false;                // a job is being done
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine
