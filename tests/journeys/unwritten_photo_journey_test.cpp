// A photo the phone's storage cannot take, as the user and the host see it: nothing offers it as kept, and
// the next photo, once the storage takes files again, is kept and shown as ever.
#include <string>
#include <vector>

#include "engine/media/file_writer.hpp"
#include "tests/journeys/journey_fixture.hpp"
#include "tests/support/disk_faults.hpp"

namespace journeys {
namespace {

namespace disk = glowtide::testing::disk;

TEST_F(Journey, APhotoThatCannotBeWrittenShowsNoThumbnailAndReachesNoGallery) {
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 900)));
  Say("@permission storage granted");
  engine::image::Texture lost;
  {
    // The photo's bytes never reach the disk: the write fails as on a full or failing storage.
    disk::FaultyDisk failing(disk::Fault::kFail, std::string(".jpg") + engine::media::kPartSuffix);
    Press("Shutter");
    Say({"@frames 8", "@media-wait", "@seconds 1"});
    ASSERT_EQ(State(), "PictureEnd");
    lost = Frame("unwritten-photo-end");
  }
  EXPECT_TRUE(Gallery().empty()) << "the host was handed a file that is not there";
  EXPECT_FALSE(Listed("PicturePreviewThumb")) << "the thumbnail offers the lost photo";
  EXPECT_TRUE(Listed("Shutter"));

  // The next photo is kept: handed to the host, its thumbnail where the lost one's did not show.
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  ASSERT_EQ(State(), "PictureEnd");
  EXPECT_EQ(Gallery().size(), 1u);
  const engine::image::Texture kept = Frame("unwritten-photo-next-kept");
  ExpectDrawn(kept, {"PicturePreviewThumb"});
  const auto thumb = Locate("PicturePreviewThumb");
  ASSERT_TRUE(thumb);
  EXPECT_TRUE(ShowsFeed(lost, *thumb)) << "the lost photo's thumbnail is drawn";
  Press("PicturePreviewThumb");
  Say(std::vector<std::string>{"@frames 3", "@seconds 0.5"});
  EXPECT_EQ(State(), "PicturePreview");
}

}  // namespace
}  // namespace journeys
