#include "band_workers.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::render::detail {

namespace {

// Three helpers beside the main thread: the machine is shared with the rest of the program (encoders,
// decoders, the file writer).
constexpr unsigned kMaxHelpers = 3;

class Workers {
 public:
  Workers() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned helpers = std::min(kMaxHelpers, cores - 1);
    for (unsigned i = 0; i < helpers; ++i) threads_.emplace_back([this] { Serve(); });
  }
  ~Workers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void Run(int count, const std::function<void(int)>& job) {
    if (count <= 0) return;
    std::lock_guard one(running_);
    if (threads_.empty() || count == 1) {
      for (int i = 0; i < count; ++i) job(i);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      job_ = &job;
      count_ = count;
      next_.store(0);
      ++generation_;
    }
    wake_.notify_all();
    Drain(job, count);
    // Every band is claimed now. Only the helpers that took part are waited for, to finish the bands they
    // claimed: one not yet woken (a busy machine) finds no job when it wakes, and the frame goes on.
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return inside_ == 0; });
    job_ = nullptr;
  }

 private:
  void Drain(const std::function<void(int)>& job, int count) {
    for (int i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) job(i);
  }

  void Serve() {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(int)>* job;
      int count;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        if (job_ == nullptr) continue;  // done before this helper woke
        job = job_;
        count = count_;
        ++inside_;
      }
      Drain(*job, count);
      {
        std::lock_guard lock(mutex_);
        if (--inside_ == 0) done_.notify_one();
      }
    }
  }

  std::mutex running_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int inside_ = 0;  // helpers between taking the job and finishing their last band of it
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

void ForEachBand(int count, const std::function<void(int)>& job) {
  static Workers workers;
  workers.Run(count, job);
}

}  // namespace engine::render::detail
