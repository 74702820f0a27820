// A photo reaches the disk before the host hears of it: its bytes are synced under the temporary name,
// renamed into place and the folder synced after, so a power cut never leaves an empty file under a name
// the gallery was given; a sync that fails names nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/photo_saver.hpp"
#include "engine/media/file_writer.hpp"
#include "tests/capture/capture_fixture.hpp"
#include "tests/support/disk_faults.hpp"

namespace {

namespace fs = std::filesystem;
namespace disk = glowtide::testing::disk;
using capture_test::State;

class PhotoFileSync : public capture_test::CaptureScene {
 protected:
  void TakePhoto() {
    Lines({"@press Shutter", "@frames 8"});
    Settle();
    Lines({"@seconds 1"});
  }
  // The photo files and temporary files in the data directory.
  std::vector<std::string> PhotoFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".jpg") || name.ends_with(engine::media::kPartSuffix)) found.push_back(name);
    }
    return found;
  }
  std::vector<std::string> announced;
  engine::Connection listen =
      PhotoSaver::OnImageSaved.Connect([this](const std::string& text) { announced.push_back(text); });
};

TEST_F(PhotoFileSync, ThePhotoIsSyncedBeforeItsRenameAndItsFolderAfterBeforeTheHostIsTold) {
  disk::ClearSynced();
  TakePhoto();
  ASSERT_EQ(gallery.size(), 1u);
  EXPECT_TRUE(gallery[0].existed);
  const std::vector<std::string> synced = disk::Synced();
  const fs::path photo = fs::canonical(gallery[0].path);
  // A file is known by the name it has when it is synced: the temporary one means before the rename.
  const auto part = std::find(synced.begin(), synced.end(), photo.string() + engine::media::kPartSuffix);
  ASSERT_NE(part, synced.end()) << ::testing::PrintToString(synced);
  EXPECT_EQ(std::find(synced.begin(), synced.end(), photo.string()), synced.end()) << "synced after its rename";
  EXPECT_NE(std::find(part, synced.end(), photo.parent_path().string()), synced.end())
      << "the folder after the file: " << ::testing::PrintToString(synced);
  EXPECT_EQ(announced, std::vector<std::string>{gallery[0].path});
}

TEST_F(PhotoFileSync, AFailedSyncIsLoggedNamesNoFileAndTheNextPhotoIsSaved) {
  struct Case {
    const char* name;
    std::string synced;   // the end of the path whose sync fails
    bool fileStays;       // the photo stands under its name all the same
  };
  const std::string folder = fs::canonical(scratch.path()).filename().string();
  const Case cases[] = {{"the photo's", std::string(".jpg") + engine::media::kPartSuffix, false},
                        {"its folder's", folder, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> before = PhotoFiles();
    gallery.clear();
    announced.clear();
    sink->Clear();
    {
      disk::FaultyDisk faulty(disk::Fault::kFail, c.synced);
      TakePhoto();
    }
    EXPECT_TRUE(gallery.empty());
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "Input/output error"));
    // No temporary file is left; the photo itself only when the folder's sync failed after its rename.
    EXPECT_EQ(PhotoFiles().size(), before.size() + (c.fileStays ? 1u : 0u));

    Enter(State::Sticker);
    Lines({"@seconds 1"});
    TakePhoto();
    ASSERT_EQ(gallery.size(), 1u);
    EXPECT_TRUE(gallery[0].existed);
    EXPECT_EQ(PhotoFiles().size(), before.size() + (c.fileStays ? 2u : 1u));
    Enter(State::Sticker);
    Lines({"@seconds 1"});
  }
  for (const std::string& name : PhotoFiles()) EXPECT_TRUE(name.ends_with(".jpg")) << name;
}

}  // namespace
