#include "engine/media/file_writer.hpp"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "media_epoch.hpp"

namespace engine::media {

namespace fs = std::filesystem;

namespace {

struct Job {
  std::string path;
  std::vector<std::uint8_t> bytes;
  std::function<void(bool)> done;
  std::uint64_t epoch = 0;
};

// One worker for the process, started on the first write; it sleeps while the queue is empty.
struct Writer {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<Job> queue;
  std::multiset<std::string> pending;
  bool busy = false;

  Writer() { std::thread([this] { Run(); }).detach(); }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return !queue.empty(); });
      Job job = std::move(queue.front());
      queue.pop_front();
      busy = true;
      lock.unlock();
      std::string error;
      const bool ok = Write(job.path, job.bytes, error);
      const std::uint64_t epoch = job.epoch;
      MainThread::Post([done = std::move(job.done), ok, error, path = job.path, epoch] {
        if (epoch != CurrentEpoch()) return;
        if (!ok) log::Error("=>FileWriter: cannot write '" + path + "': " + error);
        if (done) done(ok);
      });
      lock.lock();
      pending.erase(pending.find(job.path));
      busy = false;
      if (queue.empty()) idle.notify_all();
    }
  }

  static bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    fs::path part(path);
    part += kPartSuffix;
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      if (!out) {
        error = "cannot create the temporary file";
        return false;
      }
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      out.close();
      if (!out) {
        error = "the write failed";
        std::error_code ec;
        fs::remove(part, ec);
        return false;
      }
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) {
      error = ec.message();
      fs::remove(part, ec);
      return false;
    }
    return true;
  }
};

Writer& TheWriter() {
  static Writer* writer = new Writer();  // never destroyed: its detached thread outlives static teardown
  return *writer;
}

}  // namespace

void WriteFileAsync(std::string path, std::vector<std::uint8_t> bytes, std::function<void(bool written)> done) {
  EnsureEpochCounting();
  Writer& w = TheWriter();
  std::lock_guard lock(w.mutex);
  w.pending.insert(path);
  w.queue.push_back({std::move(path), std::move(bytes), std::move(done), CurrentEpoch()});
  w.wake.notify_one();
}

bool IsWritePending(const std::string& path) {
  Writer& w = TheWriter();
  std::lock_guard lock(w.mutex);
  return w.pending.contains(path);
}

void WaitForFileWrites() {
  Writer& w = TheWriter();
  std::unique_lock lock(w.mutex);
  w.idle.wait(lock, [&w] { return w.queue.empty() && !w.busy; });
}

}  // namespace engine::media
