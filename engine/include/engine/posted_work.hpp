#pragma once
// Work handed over from any thread and run later on the main thread, all of it at once.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

class PostedWork {
 public:
  void Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(fn));
  }
  // Runs what was posted before the call; what it posts in turn waits for the next one.
  void RunAll() {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard lock(mutex_);
      work.swap(work_);
    }
    for (auto& w : work) w();
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    work_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> work_;
};

}  // namespace engine
