// The app data file reaches the disk before it replaces the previous one: a
// power cut right after the rename must not leave an empty file in its place.
// Its writes wait for the disk on a thread of their own: a disk that stalls or
// fails a sync stops no frame, and is never reported as a save done.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content_fixture.hpp"
#include "tests/support/disk_faults.hpp"

namespace content_test {
namespace {

using AppDataFileSyncTest = ContentTest;
using glowtide::testing::disk::Fault;
using glowtide::testing::disk::FaultyDisk;
using glowtide::testing::disk::SyncsOf;

TEST_F(AppDataFileSyncTest, TheNewFileIsSyncedBeforeItReplacesTheOldOne) {
  dm->SaveApplicationData();
  ASSERT_TRUE(std::filesystem::exists(AppDataFile()));
  glowtide::testing::disk::ClearSynced();
  model->currentPackId = 7;
  dm->SaveApplicationData();
  ASSERT_TRUE(app_data_file::Flush());

  const std::vector<std::string> files = glowtide::testing::disk::Synced();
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
