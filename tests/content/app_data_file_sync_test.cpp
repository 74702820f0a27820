// The app data file reaches the disk before it replaces the previous one: a
// power cut right after the rename must not leave an empty file in its place.
// Its writes wait for the disk on a thread of their own: a disk that stalls or
// fails a sync stops no frame, and is never reported as a save done.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "content_fixture.hpp"

namespace {

std::mutex syncedLock;
std::condition_variable syncedChanged;
std::vector<std::string> synced;  // the files fsync was called on, in order

// A disk fault for the files whose path ends in `file`: their sync fails, or
// waits until the fault is lifted.
enum class Fault { kNone, kFail, kStall };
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
  // Stalling the thread that runs the frames would stop the test for good:
  // noted, for the test to fail on.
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

// Puts a fault on the syncs of `file` for its lifetime.
class FaultyDisk {
 public:
  FaultyDisk(Fault kind, std::string file) {
    std::lock_guard lock(syncedLock);
    fault = DiskFault{kind, std::move(file)};
  }
  ~FaultyDisk() { Lift(); }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  void Lift() {
    std::lock_guard lock(syncedLock);
    fault.kind = Fault::kNone;
    syncedChanged.notify_all();
  }
  // Waits for a sync to stall (the event, not a time: the bound only keeps a
  // broken build from hanging). False when none did, or one was asked on the
  // frames' thread.
  bool AwaitStall() {
    std::unique_lock lock(syncedLock);
    syncedChanged.wait_for(lock, std::chrono::seconds(60), [] { return fault.stalled > 0 || fault.onFrameThread; });
    return fault.stalled > 0 && !fault.onFrameThread;
  }
  bool AskedOnFrameThread() {
    std::lock_guard lock(syncedLock);
    return fault.onFrameThread;
  }
};

std::size_t SyncsOf(const std::string& file) {
  std::lock_guard lock(syncedLock);
  return static_cast<std::size_t>(
      std::count_if(synced.begin(), synced.end(), [&](const std::string& s) { return s.ends_with(file); }));
}

}  // namespace

// Every fsync of this program passes here on its way to the C library's, so a
// test can tell which files were synced.
extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  std::array<char, 4096> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), target.data(), target.size() - 1);
  if (n > 0) {
    std::unique_lock lock(syncedLock);
    synced.emplace_back(target.data(), static_cast<std::size_t>(n));
    if (!PassFault(synced.back(), lock)) {
      errno = EIO;
      return -1;
    }
  }
  return real != nullptr ? real(fd) : 0;
}

namespace content_test {
namespace {

using AppDataFileSyncTest = ContentTest;

TEST_F(AppDataFileSyncTest, TheNewFileIsSyncedBeforeItReplacesTheOldOne) {
  dm->SaveApplicationData();
  ASSERT_TRUE(std::filesystem::exists(AppDataFile()));
  {
    std::lock_guard lock(syncedLock);
    synced.clear();
  }
  model->currentPackId = 7;
  dm->SaveApplicationData();
  ASSERT_TRUE(app_data_file::Flush());

  std::vector<std::string> files;
  {
    std::lock_guard lock(syncedLock);
    files = synced;
  }
  const std::string temp = std::filesystem::canonical(AppDataFile().parent_path()).string() + "/glowTideData.json.tmp";
  EXPECT_NE(std::find(files.begin(), files.end(), temp), files.end()) << ::testing::PrintToString(files);
  EXPECT_NE(ReadAppDataFile().find("\"currentPackId\":7"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(AppDataFile().string() + ".tmp"));
}

// The file as it stands, not waiting for its writer.
std::string OnDisk(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(AppDataFileSyncTest, WhileTheDiskStallsAWriteFramesGoOnAndOnlyTheNewestOfTheSavesMadeMeanwhileFollowsIt) {
  model->currentPackId = 1;
  dm->SaveApplicationData();
  const std::filesystem::path file = AppDataFile();
  const std::string before = ReadAppDataFile();
  const std::string temp = "/glowTideData.json.tmp";
  const std::size_t syncsBefore = SyncsOf(temp);

  int completions = 0;
  FaultyDisk disk(Fault::kStall, temp);
  model->currentPackId = 2;
  dm->SaveApplicationData([&] { ++completions; });
  ASSERT_TRUE(disk.AwaitStall()) << "the write waited for the disk on the frames' thread";
  for (int pack : {3, 4}) {
    model->currentPackId = pack;
    dm->SaveApplicationData([&] { ++completions; });
  }
  engine::Runtime::Steps(10);
  EXPECT_EQ(completions, 0);  // none is on the disk yet
  EXPECT_EQ(OnDisk(file), before);

  disk.Lift();
  EXPECT_TRUE(app_data_file::Flush());
  engine::Runtime::Step();
  EXPECT_EQ(completions, 3);
  EXPECT_NE(ReadAppDataFile().find(R"("currentPackId":4)"), std::string::npos);
  // The stalled write, then one for the two saves that waited behind it.
  EXPECT_EQ(SyncsOf(temp) - syncsBefore, 2u);
  EXPECT_FALSE(disk.AskedOnFrameThread());
}

TEST_F(AppDataFileSyncTest, AFailedSyncIsLoggedNeverCompletesKeepsThePreviousFileAndTheNextSaveWritesItAgain) {
  model->currentPackId = 1;
  dm->SaveApplicationData();
  const std::string before = ReadAppDataFile();

  int failedCompletions = 0;
  {
    FaultyDisk disk(Fault::kFail, "/glowTideData.json.tmp");
    model->currentPackId = 2;
    dm->SaveApplicationData([&] { ++failedCompletions; });
    EXPECT_FALSE(app_data_file::Flush());
  }
  engine::Runtime::Steps(3);
  EXPECT_EQ(failedCompletions, 0);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "=>DataManager::SaveData, cannot write ["));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "Input/output error"));
  EXPECT_EQ(ReadAppDataFile(), before);
  EXPECT_FALSE(std::filesystem::exists(AppDataFile().string() + ".tmp"));

  // Nothing changed since: the save still writes what the failed one could not.
  int completions = 0;
  dm->SaveApplicationData([&] { ++completions; });
  EXPECT_TRUE(app_data_file::Flush());
  engine::Runtime::Step();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(failedCompletions, 0);
  EXPECT_NE(ReadAppDataFile().find(R"("currentPackId":2)"), std::string::npos);
}

}  // namespace
}  // namespace content_test
