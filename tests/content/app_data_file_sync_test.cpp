// The app data file reaches the disk before it replaces the previous one: a
// power cut right after the rename must not leave an empty file in its place.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "content_fixture.hpp"

namespace {

std::mutex syncedLock;
std::vector<std::string> synced;  // the files fsync was called on, in order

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
    std::lock_guard lock(syncedLock);
    synced.emplace_back(target.data(), static_cast<std::size_t>(n));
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

}  // namespace
}  // namespace content_test
