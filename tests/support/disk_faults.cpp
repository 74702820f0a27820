#include "tests/support/disk_faults.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/runtime.hpp"

namespace glowtide::testing::disk {
namespace {

std::mutex syncedLock;
std::condition_variable syncedChanged;
std::vector<std::string> synced;  // the files fsync was called on, in order

struct DiskFault {
  Fault kind = Fault::kNone;
  std::string file;
  int stalled = 0;             // syncs waiting now
  bool onFrameThread = false;  // a sync to stall was asked on the thread that runs the frames
};
DiskFault fault;

// The sync of a file `name` under the fault; false when it fails.
bool PassFault(const std::string& name, std::unique_lock<std::mutex>& lock) {
  if (fault.kind == Fault::kNone || !name.ends_with(fault.file)) return true;
  if (fault.kind == Fault::kFail) return false;
  // Stalling the thread that runs the frames would stop the test for good: noted, for the test to fail on.
  if (engine::MainThread::IsMainThread()) {
    fault.onFrameThread = true;
    syncedChanged.notify_all();
    return true;
  }
  ++fault.stalled;
  syncedChanged.notify_all();
  syncedChanged.wait(lock, [] { return fault.kind != Fault::kStall; });
  --fault.stalled;
  return true;
}

}  // namespace

std::vector<std::string> Synced() {
  std::lock_guard lock(syncedLock);
  return synced;
}

void ClearSynced() {
  std::lock_guard lock(syncedLock);
  synced.clear();
}

std::size_t SyncsOf(const std::string& file) {
  std::lock_guard lock(syncedLock);
  return static_cast<std::size_t>(
      std::count_if(synced.begin(), synced.end(), [&](const std::string& s) { return s.ends_with(file); }));
}

FaultyDisk::FaultyDisk(Fault kind, std::string file) {
  std::lock_guard lock(syncedLock);
  fault = DiskFault{kind, std::move(file)};
}

void FaultyDisk::Lift() {
  std::lock_guard lock(syncedLock);
  fault.kind = Fault::kNone;
  syncedChanged.notify_all();
}

bool FaultyDisk::AwaitStall() {
  std::unique_lock lock(syncedLock);
  syncedChanged.wait_for(lock, std::chrono::seconds(60), [] { return fault.stalled > 0 || fault.onFrameThread; });
  return fault.stalled > 0 && !fault.onFrameThread;
}

bool FaultyDisk::AskedOnFrameThread() {
  std::lock_guard lock(syncedLock);
  return fault.onFrameThread;
}

}  // namespace glowtide::testing::disk

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  namespace disk = glowtide::testing::disk;
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), target.data(), target.size() - 1);
  if (n > 0) {
    std::unique_lock lock(disk::syncedLock);
    disk::synced.emplace_back(target.data(), static_cast<std::size_t>(n));
    if (!disk::PassFault(disk::synced.back(), lock)) {
      errno = EIO;
      return -1;
    }
  }
  return real != nullptr ? real(fd) : 0;
}
