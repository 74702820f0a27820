// The shutter at the edges of a user's touch: a tap the screen turns under before the finger lifts, a second
// finger on the photo's thumbnail while a video records, and a hold begun just after a tap on the
// photo/video switch, before the switch has acted, and the app paused and resumed as a photo is taken. Each
// ends in what the user meant, for the host as well.
#include <string>
#include <vector>

#include "engine/input.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {


const HeldWay kUpright{"upright", "orientportrait", 1080, 1920, {540, 700}};
const HeldWay kSideways{"sideways", "orientlandscapeleft", 1920, 1080, {960, 400}};

class CaptureEdgesJourney : public Journey, public ::testing::WithParamInterface<HeldWay> {
 protected:
  void PlaceSticker(const HeldWay& held) {
    PlaceStickerTurned(held.name, held.message, held.width, held.height, held.floor);
  }
  std::string Named(const std::string& what) const { return what + "-" + GetParam().name; }
  // A tap of a second finger where `name` shows, the first still down elsewhere.
  void TapWith(int finger, const std::string& name) {
    const auto at = Locate(name);
    ASSERT_TRUE(at) << name;
    engine::input::FingerDown(finger, *at);
    Say("@frames 1");
    engine::input::FingerUp(finger);
    Say("@frames 1");
  }
};

// The finger goes down on the shutter and lifts in the frame the host turns the phone: the shutter has moved
// from under it, yet the tap takes its photo. The host is handed the one file, and the turned sticker screen
// shows the shutter and the photo's thumbnail, each in reach.
TEST_P(CaptureEdgesJourney, ATapTheScreenTurnsUnderBeforeTheLiftTakesItsPhoto) {
  const HeldWay& from = GetParam();
  const HeldWay& to = from.width > from.height ? kUpright : kSideways;
  ASSERT_NO_FATAL_FAILURE(PlaceSticker(from));
  Say("@permission storage granted");
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter);
  ASSERT_EQ(Reach(*shutter), "Shutter");
  constexpr int kFinger = 61;
  engine::input::FingerDown(kFinger, *shutter);
  std::string answer = Say("@frames 1");
  engine::input::FingerUp(kFinger);
  answer += Say({"@screen " + std::to_string(to.width) + " " + std::to_string(to.height),
                 std::string(R"({"action":")") + to.message + R"(","data":{}})", "@frames 1"});
  EXPECT_NE(Reach(*shutter), "Shutter") << "the lift lands where the shutter no longer is";
  answer += Say({"@frames 8", "@media-wait", "@seconds 1"});
  EXPECT_EQ(Changes(answer), (std::vector<std::string>{"AllowSaveCheck", "PictureStart", "PictureEnd"})) << answer;
  const auto files = Gallery();
  ASSERT_EQ(files.size(), 1u) << out.str();
  EXPECT_TRUE(fs::is_regular_file(files[0])) << files[0];
  const auto frame = Frame(Named("turned-tap-photo"));
  EXPECT_EQ(frame.width, to.width);
  ExpectDrawn(frame, {"Shutter", "PicturePreviewThumb"});
  for (const char* name : {"Shutter", "PicturePreviewThumb"}) {
    const auto at = Locate(name);
    ASSERT_TRUE(at) << name;
    EXPECT_EQ(Reach(*at), name);
    EXPECT_TRUE(Listed(name)) << name;
  }
}

// A photo's thumbnail is still up when the user holds the shutter for a video: it stays on show while the
// video records, but a tap of another finger on it opens no preview and the recording runs on. Kept, the
// video reaches the host; the thumbnail takes its tap again once the recording is over.
TEST_P(CaptureEdgesJourney, ThePhotosThumbnailTakesNoTapWhileAVideoRecordsAndTheVideoIsKept) {
  ASSERT_NO_FATAL_FAILURE(PlaceSticker(GetParam()));
  Say("@permission storage granted");
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 0.9"});
  ASSERT_EQ(State(), "PictureEnd");
  ASSERT_TRUE(Listed("PicturePreviewThumb"));
  Press("VideoMode");
  Say("@seconds 0.5");
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter);
  constexpr int kFinger = 62;
  engine::input::FingerDown(kFinger, *shutter);
  std::string answer = Say(std::vector<std::string>{"@frames 1", "@seconds 0.7"});
  ASSERT_EQ(State(), "VideoRecording");
  ExpectDrawn(Frame(Named("recording-with-thumbnail")), {"PicturePreviewThumb", "Shutter"});
  EXPECT_FALSE(Listed("PicturePreviewThumb")) << "offered while recording";
  ASSERT_NO_FATAL_FAILURE(TapWith(63, "PicturePreviewThumb"));
  answer += Say("@seconds 0.5");
  EXPECT_EQ(State(), "VideoRecording") << "the thumbnail's tap ended the recording";
  ExpectDrawn(Frame(Named("recording-thumbnail-tapped")), {"Shutter"});
  engine::input::FingerUp(kFinger);
  answer += Say({"@frames 6", "@media-wait", "@seconds 0.5"});
  EXPECT_EQ(Changes(answer), (std::vector<std::string>{"VideoRecording", "AllowSaveCheckForVideo", "VideoConfirmSave"}))
      << answer;
  ExpectDrawn(Frame(Named("recording-thumbnail-question")), {"VideoSaveYes", "VideoSaveNo"});
  Press("VideoSaveYes");
  Say({"@seconds 0.5", "@media-wait", "@media-wait", "@frames 2"});
  EXPECT_EQ(State(), "Sticker");
  const auto files = Gallery();
  ASSERT_EQ(files.size(), 2u) << "the photo, then the video: " << out.str();
  EXPECT_NE(files[1].find(".mp4"), std::string::npos) << files[1];
  EXPECT_TRUE(fs::is_regular_file(files[1])) << files[1];

  // The next photo's thumbnail opens its preview as ever.
  Press("PhotoMode");
  Say("@seconds 1");
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  Press("PicturePreviewThumb");
  Say(std::vector<std::string>{"@frames 3", "@seconds 0.5"});
  EXPECT_EQ(State(), "PicturePreview");
}

INSTANTIATE_TEST_SUITE_P(Held, CaptureEdgesJourney, ::testing::Values(kUpright, kSideways),
                         [](const auto& info) { return std::string(info.param.name); });

struct EarlyHold {
  const char* name;
  const char* before;  // the mode the shutter is in first
  const char* chosen;  // the switch's button tapped just before the hold
  std::vector<std::string> changes;  // from the hold on
  bool video;          // what the host is handed: a video, else a photo
};
void PrintTo(const EarlyHold& row, std::ostream* os) { *os << row.name; }

class EarlyHoldJourney : public Journey, public ::testing::WithParamInterface<EarlyHold> {};

// The switch acts once its press has played, a third of a second after the tap: a finger put on the shutter
// a tenth of a second after the tap and held for two seconds counts in the mode just chosen. Video records
// from the switch's act on and its question comes at the lift; photo takes the photo at the lift and
// records nothing. Neither hold is lost.
TEST_P(EarlyHoldJourney, AHoldBegunJustAfterTheSwitchIsTappedCountsInTheChosenMode) {
  const EarlyHold& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(PlaceTheFirstSticker(ExampleLine("demo.session", R"({"action":"config")"), Vec2(540, 900)));
  Say("@permission storage granted");
  Press(row.before);
  Say("@seconds 1");
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter);
  Press(row.chosen);
  Say("@seconds 0.1");
  constexpr int kFinger = 64;
  engine::input::FingerDown(kFinger, *shutter);
  std::string answer = Say(std::vector<std::string>{"@frames 1", "@seconds 2"});
  Frame(std::string("early-hold-held-") + row.name);
  engine::input::FingerUp(kFinger);
  answer += Say({"@frames 8", "@media-wait", "@seconds 1"});
  EXPECT_EQ(Changes(answer), row.changes) << answer;
  const auto after = Frame(std::string("early-hold-after-") + row.name);
  if (row.video) {
    ExpectDrawn(after, {"VideoSaveYes", "VideoSaveNo"});
    Press("VideoSaveYes");
    Say({"@seconds 0.5", "@media-wait", "@media-wait", "@frames 2"});
  } else {
    ExpectDrawn(after, {"PicturePreviewThumb"});
  }
  const auto files = Gallery();
  ASSERT_EQ(files.size(), 1u) << out.str();
  EXPECT_NE(files[0].find(row.video ? ".mp4" : ".jpg"), std::string::npos) << files[0];
  EXPECT_TRUE(fs::is_regular_file(files[0])) << files[0];
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EarlyHoldJourney,
    ::testing::Values(EarlyHold{"video", "PhotoMode", "VideoMode",
                                {"VideoRecording", "AllowSaveCheckForVideo", "VideoConfirmSave"}, true},
                      EarlyHold{"photo", "VideoMode", "PhotoMode", {"AllowSaveCheck", "PictureStart", "PictureEnd"},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

// The app paused and resumed as a photo is taken: the resume forgets the placement and asks for the floor
// again. A shutter tap whose lift comes in the resume's frame takes no photo of the screen without its
// sticker; a photo whose flash is showing is kept and handed to the host whole. Either way the user is left
// asked for the floor, and the next tap there places the sticker with the shutter back in reach.
struct PausedPhoto {
  const char* name;
  int framesBeforePause;  // after the finger goes down on the shutter
  bool liftAfterResume;   // the lift held back until the resume, else given in the next frame
  std::size_t kept;       // photos handed to the host
};
void PrintTo(const PausedPhoto& row, std::ostream* os) { *os << row.name; }

class PausedPhotoJourney : public Journey, public ::testing::WithParamInterface<std::tuple<PausedPhoto, HeldWay>> {};

TEST_P(PausedPhotoJourney, LeavesTheUserAskedForTheFloorWithWhatWasTakenKept) {
  const auto& [row, held] = GetParam();
  const std::string label = std::string("paused-photo-") + row.name + "-" + held.name;
  ASSERT_NO_FATAL_FAILURE(PlaceStickerTurned(held.name, held.message, held.width, held.height, held.floor));
  Say("@permission storage granted");
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter);
  constexpr int kFinger = 64;
  engine::input::FingerDown(kFinger, *shutter);
  std::string answer = Say("@frames 1");
  if (!row.liftAfterResume) {
    engine::input::FingerUp(kFinger);
    answer += Say("@frames " + std::to_string(row.framesBeforePause));
  }
  answer += Say("@pause true");
  if (row.liftAfterResume) engine::input::FingerUp(kFinger);
  answer += Say({"@pause false", "@frames 2", "@media-wait", "@seconds 2", "@media-wait", "@frames 2"});
  EXPECT_EQ(State(), "StickersInstructions") << answer;
  EXPECT_EQ(Words("PlacementPromptText"), "Point your device and tap to place");
  EXPECT_TRUE(Locate("PlacementPromptText")) << "the floor asked for";
  const auto asked = Frame(label);
  ExpectDrawn(asked, {"PlacementPromptText", "StickersBackButton"});
  EXPECT_FALSE(Locate("Sprite")) << "the sticker forgotten with its placement";
  const auto files = Gallery();
  ASSERT_EQ(files.size(), row.kept) << out.str();
  for (const auto& file : files) EXPECT_TRUE(fs::is_regular_file(file)) << file;

  Say({"@tap " + std::to_string(held.floor.x) + " " + std::to_string(held.floor.y), "@seconds 3"});
  EXPECT_EQ(State(), "Stickers");
  EXPECT_EQ(Tracks("AR Sticker Placement").size(), 2u);
  ExpectDrawn(Frame(label + "-placed"), {"Sprite", "Shutter"});
  const auto again = Locate("Shutter");
  ASSERT_TRUE(again);
  EXPECT_EQ(Reach(*again), "Shutter");
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PausedPhotoJourney,
    ::testing::Combine(::testing::Values(PausedPhoto{"lift_on_resume", 0, true, 0},
                                         PausedPhoto{"flash_showing", 4, false, 1}),
                       ::testing::Values(kUpright, kSideways)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

// The photo views used for the first time after a configuration and the camera scene's load, the camera
// reached from the lobby or by the host's link before any lobby: the photo's thumbnail comes up in its white
// print border with the dark rim round it, the preview grown from it keeps that border, and its back leads to
// the sticker screen's shutter, in reach.
struct FirstPhoto {
  const char* name;
  bool lobbyFirst;
};
void PrintTo(const FirstPhoto& row, std::ostream* os) { *os << row.name; }

class FirstPhotoJourney : public Journey, public ::testing::WithParamInterface<FirstPhoto> {
 protected:
  // The print border's white and its rim's dark ink where @locate puts each side.
  void ExpectFramed(const engine::image::Texture& frame, const std::string& prefix,
                    const std::vector<std::string>& sides) {
    for (const auto& side : sides) {
      const auto border = Locate(prefix + "Border" + side), rim = Locate(prefix + "Rim" + side);
      ASSERT_TRUE(border && rim) << prefix << side;
      const auto white = Pixel(frame, *border), ink = Pixel(frame, *rim);
      EXPECT_TRUE(white[0] > 235 && white[1] > 235 && white[2] > 235)
          << prefix << "Border" << side << " " << white[0] << " " << white[1] << " " << white[2];
      EXPECT_TRUE(ink[0] < 70 && ink[1] < 70 && ink[2] < 90)
          << prefix << "Rim" << side << " " << ink[0] << " " << ink[1] << " " << ink[2];
    }
  }
};

TEST_P(FirstPhotoJourney, TheThumbnailAndItsPreviewShowInTheirPrintBorderAndTheBackLeadsToTheShutter) {
  const FirstPhoto& row = GetParam();
  const std::string label = std::string("first-photo-") + row.name;
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  if (row.lobbyFirst) {
    Say({HostState("menu"), "@seconds 1.5"});
    ASSERT_EQ(State(), "EverGreen");
  }
  Say({HostState("demo_pack"), "@frames 2"});
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  PressOnceReachable("StickersDownloadButton");
  Say("@seconds 5");
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  Say("@permission storage granted");
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  const auto thumbnail = Frame(label + "-thumbnail");
  ExpectDrawn(thumbnail, {"PicturePreviewThumb", "Shutter"});
  ExpectFramed(thumbnail, "", {"Top", "Bottom", "Left", "Right"});
  const auto thumb = Locate("PicturePreviewThumb");
  ASSERT_TRUE(thumb) << "PicturePreviewThumb";
  ASSERT_EQ(Reach(*thumb), "PicturePreviewThumb");

  Press("PicturePreviewThumb");
  Say(std::vector<std::string>{"@frames 3", "@seconds 0.5"});
  ASSERT_EQ(State(), "PicturePreview");
  const auto preview = Frame(label + "-preview");
  ExpectDrawn(preview, {"PreviewBack"});
  ExpectFramed(preview, "Preview", {"Top", "Bottom"});
  const auto back = Locate("PreviewBack");
  ASSERT_TRUE(back) << "PreviewBack";
  EXPECT_EQ(Reach(*back), "PreviewBack");

  Press("PreviewBack");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "PictureEnd");
  EXPECT_FALSE(Locate("PreviewBack"));
  ExpectDrawn(Frame(label + "-back"), {"Shutter"});
  const auto shutter = Locate("Shutter");
  ASSERT_TRUE(shutter) << "Shutter";
  EXPECT_EQ(Reach(*shutter), "Shutter");
}

INSTANTIATE_TEST_SUITE_P(Opened, FirstPhotoJourney,
                         ::testing::Values(FirstPhoto{"AfterTheLobby", true},
                                           FirstPhoto{"ByTheHostsLinkBeforeAnyLobby", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
