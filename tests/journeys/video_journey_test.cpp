// A child's video, upright, sideways, on a small phone and on a phone taller than the video's shape: the shutter held past the longest recording the
// content allows, the question that comes up under the finger, and the file the host is handed, whose every
// frame, the first and the last among them, shows the camera as the screen did, with the sponsor's logo and
// the watermark. Also a video first on a fresh install, whose storage question takes a photo of its own, then
// a photo of a changed view.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "engine/prefs.hpp"
#include "engine/screen.hpp"
#include "tests/engine/media_probe.hpp"
#include "tests/journeys/capture_checks.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

struct Phone {
  const char* name;
  const char* message;  // the host's orientation message
  int width, height;
  Vec2 floor;        // a tap on the floor there
  int videoWidth, videoHeight;  // the content's video width bound, the height of the nearest standard aspect
};
void PrintTo(const Phone& phone, std::ostream* os) { *os << phone.name; }

class VideoJourney : public Journey, public ::testing::WithParamInterface<Phone> {
 protected:
  // The screen turned as the phone is held, the pack downloaded from the host's sticker request and the
  // sticker placed on the floor.
  void PlaceSticker() {
    const auto& phone = GetParam();
    PlaceStickerTurned(phone.name, phone.message, phone.width, phone.height, phone.floor);
  }
  std::string Named(const std::string& what) const { return what + "-" + GetParam().name; }
  // The host's messages of one action, whole, in order.
  std::vector<std::string> Sent(const std::string& action) const {
    std::vector<std::string> sent;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (line.find(R"({"action":")" + action + "\"") == 0) sent.push_back(line);
    return sent;
  }
  static std::string GalleryMessage(const std::string& path) {
    return R"({"action":"addtogallery","data":[")" + path + R"("]})";
  }
  // Where a point of the screen (its shares of the screen's width and height from the top left) lies in a
  // frame of a video, y up: the screen's picture shows whole there, scaled alike both ways about the frame's
  // middle, whatever the video's standard shape.
  Vec2 InVideo(const engine::image::Texture& picture, Vec2 share) const {
    const Phone& phone = GetParam();
    const float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
    const float scale = std::min(w / static_cast<float>(phone.width), h / static_cast<float>(phone.height));
    const float x = (w - phone.width * scale) / 2.0f + share.x * phone.width * scale;
    const float fromTop = (h - phone.height * scale) / 2.0f + share.y * phone.height * scale;
    return {x, h - fromTop};
  }
  // The camera's colour there as the screen showed it (the journeys' feed is the screen's size).
  bool ShowsScreensFeed(const engine::image::Texture& picture, Vec2 share, int tolerance) const {
    const Phone& phone = GetParam();
    const auto want = FeedColour(static_cast<int>(share.x * (phone.width - 1)),
                                 static_cast<int>(share.y * (phone.height - 1)), phone.width, phone.height);
    const auto got = Pixel(picture, InVideo(picture, share));
    for (int c = 0; c < 3; ++c)
      if (std::abs(got[c] - want[c]) > tolerance) return false;
    return true;
  }
  // A frame of a video shows the camera as the screen did where nothing is drawn over it (clear of the
  // sticker placed in the middle, whose demo animation moves its disc to the right and back), the sticker's
  // disc in the shape the screen drew it (`discShape`, its width over its height), the sponsor's logo near
  // its top and the watermark in its bottom-right corner.
  void ExpectCapturedView(const engine::image::Texture& picture, const std::string& what, float discShape) {
    SCOPED_TRACE(what);
    if (const char* keep = std::getenv("GLOWTIDE_JOURNEY_FRAMES"); keep != nullptr && *keep != '\0')
      engine::image::WritePng(picture, fs::path(keep) / (Named(what) + ".png"));
    ASSERT_GT(picture.width, 0);
    for (const Vec2 share : {Vec2(0.08f, 0.5f), Vec2(0.5f, 0.3f), Vec2(0.9f, 0.3f)})
      EXPECT_TRUE(ShowsScreensFeed(picture, share, 24)) << "the camera at " << share.x << " " << share.y;
    const engine::Rect disc = StickerDiscBox(picture);
    ASSERT_GE(disc.height, 10.0f) << "no sticker";
    EXPECT_NEAR(disc.width / disc.height, discShape, discShape * 0.06f)
        << "a disc of " << disc.width << " x " << disc.height;
    EXPECT_TRUE(WatermarkShows(picture)) << "the watermark";
    // The logo in its 2:1 shape, to a pixel or two at the few pixels a small video gives it.
    const engine::Rect logo = LogoBox(picture);
    ASSERT_GE(logo.height, 6.0f) << "no logo";
    EXPECT_NEAR(logo.width, 2.0f * logo.height, 2.5f) << "a logo of " << logo.width << " x " << logo.height;
  }
};

// The finger stays on the shutter for 12 s: the ring fills over the 10 s the content allows and the
// recording ends at the limit under the finger, whose lift then ends nothing more. The question comes up at
// the limit, its answers drawn and in reach; yes hands the host the video once, the stored path, a whole
// H.264 file of the screen's shape with no sound, 10 s long, each of whose frames carries the camera, the
// logo and the watermark from the first on.
TEST_P(VideoJourney, HeldPastTheLimitTheVideoEndsThereAndEachOfItsFramesCarriesTheLogoAndWatermark) {
  ASSERT_NO_FATAL_FAILURE(PlaceSticker());
  const Phone& phone = GetParam();
  Say("@permission storage granted");
  Press("VideoMode");
  Say("@seconds 1");
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter);
  constexpr int kFinger = 41;
  engine::input::FingerDown(kFinger, *shutter);
  std::string answer = Say(std::vector<std::string>{"@frames 1", "@seconds 5.5"});
  ASSERT_EQ(State(), "VideoRecording");
  const auto halfWay = Frame(Named("video-half-way"));
  ExpectDrawn(halfWay, {"Shutter"});
  const engine::Rect seen = StickerDiscBox(halfWay);
  ASSERT_GE(seen.height, 10.0f) << "no sticker on the screen";
  answer += Say("@seconds 5.5");
  EXPECT_EQ(State(), "VideoConfirmSave") << "the limit passed with the finger down";
  ExpectDrawn(Frame(Named("video-limit-question")), {"VideoSaveYes", "VideoSaveNo"});
  engine::input::FingerUp(kFinger);
  answer += Say(std::vector<std::string>{"@frames 3", "@seconds 1"});
  EXPECT_EQ(Changes(answer), (std::vector<std::string>{"VideoRecording", "AllowSaveCheckForVideo", "VideoConfirmSave"}))
      << answer;
  EXPECT_TRUE(Sent("addtogallery").empty()) << "before the answer";
  Press("VideoSaveYes");
  Say({"@seconds 0.5", "@media-wait", "@media-wait", "@frames 2", "@seconds 0.5"});
  EXPECT_EQ(State(), "Sticker");
  ExpectDrawn(Frame(Named("video-kept")), {"Shutter", "PhotoMode", "VideoMode"});

  const std::string stored = engine::prefs::GetString("videopath");
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(Sent("addtogallery"), std::vector<std::string>{GalleryMessage(stored)});
  ASSERT_TRUE(fs::is_regular_file(stored)) << stored;
  const auto video = media_test::ProbeVideo(stored);
  ASSERT_TRUE(video.opened) << stored;
  EXPECT_EQ(video.codec, "h264");
  EXPECT_EQ(video.videoStreams, 1);
  EXPECT_EQ(video.audioStreams, 0);
  EXPECT_EQ(video.width, phone.videoWidth);
  EXPECT_EQ(video.height, phone.videoHeight);
  EXPECT_NEAR(video.duration, 10.0, 0.1);
  ASSERT_GE(video.frames.size(), 299u) << "30 frames a second";
  EXPECT_LE(video.frames.size(), 303u);
  const float discShape = seen.width / seen.height;
  ExpectCapturedView(video.frames.front(), "video-first-frame", discShape);
  ExpectCapturedView(video.frames[video.frames.size() / 2], "video-middle-frame", discShape);
  ExpectCapturedView(video.frames.back(), "video-last-frame", discShape);
}

// On a fresh install the video comes first: its storage question takes a photo before it covers the view,
// which is not the user's. Granted, the video is kept; a photo of the view turned meanwhile shows the new
// view, not the one taken for the question. The host hears of the video, then of that photo, once each.
TEST_P(VideoJourney, AVideoAskedAboutFirstThenAPhotoOfAChangedViewEachReachTheHostOnce) {
  ASSERT_NO_FATAL_FAILURE(PlaceSticker());
  const Phone& phone = GetParam();
  Say("@permission storage grant-on-ask");
  Press("VideoMode");
  Say("@seconds 1");
  Press("Shutter", "2");
  std::string answer = Say(std::vector<std::string>{"@frames 6", "@media-wait", "@seconds 1"});
  ExpectDrawn(Frame(Named("fresh-video-asked")), {"Continue", "Cancel"});
  Press("Continue");
  answer += Say({"@seconds 1", "@media-wait", "@seconds 0.5"});
  ExpectDrawn(Frame(Named("fresh-video-question")), {"VideoSaveYes", "VideoSaveNo"});
  Press("VideoSaveYes");
  answer += Say({"@seconds 0.5", "@media-wait", "@media-wait", "@frames 2", "@seconds 1"});
  // From the lift on, the recording's end heard within the press.
  EXPECT_EQ(Changes(answer),
            (std::vector<std::string>{"PicturePreCache", "AllowSaveAsk", "VideoConfirmSave", "VideoSave", "Sticker"}))
      << answer;
  const std::string video = engine::prefs::GetString("videopath");
  ASSERT_FALSE(video.empty());

  // The camera now sees the same picture turned half round.
  engine::image::Texture turned = FeedPicture(phone.width, phone.height);
  std::reverse(reinterpret_cast<std::uint32_t*>(turned.pixels.data()),
               reinterpret_cast<std::uint32_t*>(turned.pixels.data()) + turned.pixels.size() / 4);
  const fs::path feed = scratch.path() / (std::string("turned-") + phone.name + ".png");
  ASSERT_TRUE(engine::image::WritePng(turned, feed));
  Say({"@camera-feed " + feed.string(), "@frames 2"});
  Press("PhotoMode");
  Say("@seconds 1");
  Press("Shutter");
  answer = Say({"@frames 8", "@media-wait", "@seconds 1"});
  EXPECT_EQ(Changes(answer), (std::vector<std::string>{"AllowSaveCheck", "PictureStart", "PictureEnd"})) << answer;
  ExpectDrawn(Frame(Named("fresh-then-photo")), {"Shutter", "PicturePreviewThumb"});

  const auto sent = Sent("addtogallery");
  ASSERT_EQ(sent.size(), 2u) << out.str();
  EXPECT_EQ(sent[0], GalleryMessage(video));
  EXPECT_TRUE(media_test::ProbeVideo(video).opened);
  const std::string photoPath = Gallery().back();
  EXPECT_EQ(sent[1], GalleryMessage(photoPath));
  ASSERT_TRUE(fs::is_regular_file(photoPath)) << photoPath;
  const auto photo = engine::image::DecodeFile(photoPath);
  ASSERT_GT(photo.width, 0);
  // Near the left edge half-way up, the turned view is bright red where the first one was dark.
  const auto left = Pixel(photo, Vec2(photo.width * 0.05f, photo.height * 0.5f));
  EXPECT_GT(left[0], 200) << "the photo shows the view the camera sees now";
}

INSTANTIATE_TEST_SUITE_P(Phones, VideoJourney,
                         ::testing::Values(Phone{"upright", "orientportrait", 1080, 1920, {540, 700}, 320, 568},
                                           Phone{"sideways", "orientlandscapeleft", 1920, 1080, {960, 400}, 320, 180},
                                           Phone{"small", "orientportrait", 720, 1280, {360, 470}, 320, 568},
                                           Phone{"tall", "orientportrait", 1440, 3120, {720, 933}, 320, 568}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
