#include <gtest/gtest.h>

#include <memory>

#include "engine/log.hpp"
#include "framework/copy/application_copy.hpp"
#include "framework/copy/copy_keys.hpp"
#include "framework/copy/copy_text_lookup.hpp"

namespace {

using com::kelvane::glowtide::ApplicationCopy;
namespace keys = com::kelvane::glowtide::copy_keys;

std::string TextOf(std::string_view key) {
  const std::string* text = ApplicationCopy::Copy().Find(key);
  return text ? *text : "<missing>";
}

TEST(ApplicationCopy, OneTableOfSeventySixEntriesInOrder) {
  const auto& table = ApplicationCopy::Copy();
  EXPECT_EQ(&table, &ApplicationCopy::Copy());
  ASSERT_EQ(table.Count(), 76u);
  EXPECT_EQ(table.begin()->first, "CAMERA_PERMISSIONS_TITLE");
  EXPECT_EQ((table.begin() + 9)->first, "STICKER_CAMERA_PERMISSION__DENIED_DESCRIPTION");
  EXPECT_EQ((table.begin() + 66)->first, "PICTURE_APPLICATION_NAME");
  EXPECT_EQ((table.end() - 1)->first, "STICKER_PACKS");
  for (const auto& [key, text] : table) EXPECT_FALSE(text.empty()) << key;
}

TEST(ApplicationCopy, TextsThatCodeAndScreensRelyOn) {
  EXPECT_EQ(TextOf(keys::PICTURE_NAME), "Glimmer_Dash_Screenshot");
  EXPECT_EQ(TextOf(keys::PICTURE_APPLICATION_NAME), "Glimmerdash");
  EXPECT_EQ(TextOf(keys::CAMERA_CAROUSEL_IMAGE), "Photo");
  EXPECT_EQ(TextOf(keys::CAMERA_CAROUSEL_VIDEO), "Video");
  EXPECT_EQ(TextOf(keys::DOS_NOTIFICATION_DESCRIPTION),
            "Another awesome GLIMMERDASH moment is about to happen on your TV!");
  EXPECT_EQ(TextOf(keys::ALLOW_CAMERA_MSG_DESCRIPTION),
            "GLIMMERDASH would like to access your  camera. This app will use the camera for Augmented Reality.");
  EXPECT_EQ(TextOf(keys::SAVE_PICTURE_ERROR_DESCRIPTION),
            "GLIMMERDASH needs permissions to save pictures and videos to device. Brightvale does not collect or "
            "record any audio, video or images.");
  EXPECT_EQ(TextOf(keys::EVERGREEN_BASKETBALL_INSTRUCTIONS_2), "You can only miss 10 times!");
  EXPECT_EQ(TextOf(keys::VIDEO_IS_PROCESSING_DESCRIPION).empty(), false);
  EXPECT_FALSE(ApplicationCopy::Copy().ContainsKey("STICKER_CAMERA_PERMISSION_DENIED_DESCRIPTION"));
}

TEST(ApplicationCopyText, TextForKey) {
  using com::kelvane::utils::CopyTextFor;
  EXPECT_EQ(CopyTextFor("", false), "");
  EXPECT_EQ(CopyTextFor("", true), "");
  EXPECT_EQ(CopyTextFor(keys::CONTINUE_BUTTON, false), "Continue");
  EXPECT_EQ(CopyTextFor(keys::CONTINUE_BUTTON, true), "CONTINUE");
  EXPECT_EQ(CopyTextFor(keys::PLANEFIX_INSTRUCTIONS_DESCRIPTION, true), "LIGHTS ON? SPACE TO PLAY?");

  auto sink = std::make_shared<engine::CaptureSink>();
  auto previous = engine::log::SetSink(sink);
  EXPECT_EQ(CopyTextFor("NOT_A_KEY", false), std::nullopt);  // the authored text stays
  engine::log::SetSink(previous);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "NOT_A_KEY"));
}

}  // namespace
