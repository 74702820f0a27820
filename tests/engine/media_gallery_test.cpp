// The gallery plug-in of the simulated device, answering as the @gallery device command tells it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/device.hpp"
#include "engine/media/gallery.hpp"
#include "tests/support/device_fixture.hpp"

using com::kelvane::glowtide::app::Device;
using engine::media::GalleryPlugin;
using engine::media::SaveStatus;

namespace {

// The device holds on to the stream it is given, so answers is declared first: it is built before
// the device and destroyed after it.
class GalleryTest : public test_support::DeviceTest {
 protected:
  std::ostringstream answers;
  Device device{answers};
};

}  // namespace

TEST_F(GalleryTest, AnswersWithTheStatusTheCommandSetsAndKeepsEveryPath) {
  EXPECT_EQ(GalleryPlugin::AddImageToGallery("/data/a.jpg"), SaveStatus::SAVED) << "saved by default";
  const std::vector<std::pair<std::string, SaveStatus>> cases = {
      {"denied", SaveStatus::DENIED}, {"notsaved", SaveStatus::NOTSAVED}, {"saved", SaveStatus::SAVED}};
  // "saved" comes last, after the other two, so it has to change the status back and cannot pass
  // merely by being the default.
  for (const auto& [word, status] : cases) {
    device.HandleLine("@gallery " + word);
    EXPECT_EQ(GalleryPlugin::AddImageToGallery("/data/" + word + ".jpg"), status) << word;
  }
  EXPECT_EQ(GalleryPlugin::AddedPaths(), (std::vector<std::string>{"/data/a.jpg", "/data/denied.jpg",
                                                                   "/data/notsaved.jpg", "/data/saved.jpg"}));
  // A command that is accepted prints nothing.
  EXPECT_EQ(answers.str(), "");
}

TEST_F(GalleryTest, AMalformedCommandIsReportedAndChangesNothing) {
  // Moves the status off its default first, so a bad line that reset it, or "saved now" read as
  // "saved", would show in the final check.
  device.HandleLine("@gallery denied");
  for (const std::string line : {"@gallery", "@gallery timeout", "@gallery saved now"}) {
    // Empties the stream so that each comparison sees the answer to its own line alone.
    answers.str("");
    device.HandleLine(line);
    EXPECT_EQ(answers.str(),
              "@error malformed command: " + line + " (usage: @gallery saved|denied|notsaved)\n");
  }
  EXPECT_EQ(GalleryPlugin::Status(), SaveStatus::DENIED);
}

TEST_F(GalleryTest, AResetRestoresTheDefaultAndForgetsThePaths) {
  device.HandleLine("@gallery denied");
  GalleryPlugin::AddImageToGallery("/data/a.jpg");
  engine::Runtime::Reset();
  EXPECT_EQ(GalleryPlugin::Status(), SaveStatus::SAVED);
  EXPECT_TRUE(GalleryPlugin::AddedPaths().empty());
}
