#include "engine/media/file_writer.hpp"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/durable_file.hpp"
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
  bool remove = false;  // the file is removed instead of written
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
      const bool ok = job.remove ? Remove(job.path, error) : Write(job.path, job.bytes, error);
      const std::uint64_t epoch = job.epoch;
      MainThread::Post([done = std::move(job.done), ok, error, path = job.path, epoch, remove = job.remove] {
        if (epoch != CurrentEpoch()) return;
        if (!ok) log::Error(std::string("=>FileWriter: cannot ") + (remove ? "remove '" : "write '") + path + "': " + error);
        if (done) done(ok);
      });
      lock.lock();
      pending.erase(pending.find(job.path));
      busy = false;
      if (queue.empty()) idle.notify_all();
    }
  }

  // The bytes under the temporary name, on the disk before the rename puts them under the final one, and
  // the folder synced after it: a power cut at any point leaves the previous file or the whole new one,
  // never an empty file under the name the host was given.
  static bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    fs::path part(path);
    part += kPartSuffix;
    if (const int failed = durable::WriteSynced(part, bytes.data(), bytes.size()); failed != 0) {
      error = std::error_code(failed, std::generic_category()).message();
      std::error_code ec;
      fs::remove(part, ec);
      return false;
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    if (ec) {
      error = ec.message();
      fs::remove(part, ec);
      return false;
    }
    if (const int failed = durable::SyncFolder(part.parent_path()); failed != 0) {
      // The file stands whole under its name, but the name itself may not survive a power cut yet.
      error = "the folder could not be synced: " + std::error_code(failed, std::generic_category()).message();
      return false;
    }
    return true;
  }

  // Gone, and its folder synced so that a power cut does not bring the name back.
  static bool Remove(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!fs::remove(path, ec) && ec) {
      error = ec.message();
      return false;
    }
    durable::SyncFolder(fs::path(path).parent_path());
    return true;
  }

};

Writer& TheWriter() {
  static Writer* writer = new Writer();  // never destroyed: its detached thread outlives static teardown
  return *writer;
}

void Queue(Job job) {
  EnsureEpochCounting();
  job.epoch = CurrentEpoch();
  Writer& w = TheWriter();
  std::lock_guard lock(w.mutex);
  w.pending.insert(job.path);
  w.queue.push_back(std::move(job));
  w.wake.notify_one();
}
}  // namespace

void WriteFileAsync(std::string path, std::vector<std::uint8_t> bytes, std::function<void(bool written)> done) {
  Queue({std::move(path), std::move(bytes), std::move(done)});
}

void RemoveFileAsync(std::string path, std::function<void(bool removed)> done) {
  Queue({std::move(path), {}, std::move(done), 0, true});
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
