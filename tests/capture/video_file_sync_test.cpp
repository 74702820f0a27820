// A recorded video reaches the disk before its path is stored and the host hears of it: the finished MP4 is
// synced under its temporary name, renamed into place and its folder synced after, as a photo is; a sync
// that fails names nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "tests/capture/capture_fixture.hpp"
#include "tests/support/disk_faults.hpp"

namespace {

namespace fs = std::filesystem;
namespace disk = glowtide::testing::disk;
using capture_test::State;

class VideoFileSync : public capture_test::CaptureScene {
 protected:
  void SetUp() override {
    CaptureScene::SetUp();
    Lines({"@press VideoMode", "@seconds 0.5"});
  }
  // Records for half a second, keeps it and waits for the recorder's answer.
  void RecordAndKeep() {
    Lines({"@press Shutter 1", "@frames 6", "@press VideoSaveYes", "@seconds 0.5"});
    Settle();
    Lines({"@frames 2"});
  }
  static fs::path Folder() { return fs::path(engine::paths::PersistentDataPath()) / "Videos"; }
  static std::vector<std::string> VideoFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Folder(), ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(VideoFileSync, TheVideoIsSyncedBeforeItsRenameAndItsFolderAfterBeforeItsPathIsStoredAndTold) {
  disk::ClearSynced();
  RecordAndKeep();
  ASSERT_EQ(gallery.size(), 1u);
  EXPECT_TRUE(gallery[0].existed);
  EXPECT_EQ(engine::prefs::GetString("videopath"), gallery[0].path);
  const std::vector<std::string> synced = disk::Synced();
  const fs::path video = fs::canonical(gallery[0].path);
  // A file is known by the name it has when it is synced: the temporary one means before the rename.
  const auto part = std::find(synced.begin(), synced.end(), video.string() + ".part");
  ASSERT_NE(part, synced.end()) << ::testing::PrintToString(synced);
  EXPECT_EQ(std::find(synced.begin(), synced.end(), video.string()), synced.end()) << "synced after its rename";
  EXPECT_NE(std::find(part, synced.end(), video.parent_path().string()), synced.end())
      << "the folder after the file: " << ::testing::PrintToString(synced);
}

TEST_F(VideoFileSync, AFailedSyncNamesNoFileAndTheNextRecordingIsKept) {
  struct Case {
    const char* name;
    std::string synced;  // the end of the path whose sync fails
    bool fileStays;      // the video stands under its name all the same
  };
  const Case cases[] = {{"the video's", ".mp4.part", false}, {"its folder's", "/Videos", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = VideoFiles().size();
    gallery.clear();
    sink->Clear();
    {
      disk::FaultyDisk faulty(disk::Fault::kFail, c.synced);
      RecordAndKeep();
    }
    EXPECT_TRUE(gallery.empty());
    EXPECT_EQ(engine::prefs::GetString("videopath"), "");
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "Input/output error"));
    // No temporary file is left; the video itself only when the folder's sync failed after its rename.
    EXPECT_EQ(VideoFiles().size(), before + (c.fileStays ? 1u : 0u)) << ::testing::PrintToString(VideoFiles());

    Enter(State::Sticker);
    Lines({"@press VideoMode", "@seconds 0.5"});
    RecordAndKeep();
    ASSERT_EQ(gallery.size(), 1u);
    EXPECT_TRUE(gallery[0].existed);
    EXPECT_EQ(engine::prefs::GetString("videopath"), gallery[0].path);
    engine::prefs::DeleteKey("videopath");
    Enter(State::Sticker);
    Lines({"@seconds 1"});
  }
  for (const std::string& name : VideoFiles()) EXPECT_TRUE(name.ends_with(".mp4")) << name;
}

}  // namespace
