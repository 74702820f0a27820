// An impatient child's journey: two fingers on two buttons of one screen, or one button tapped twice, lifted
// in the same frame. The first lifted leads on and the other is lost with the screen it was on: the host
// hears of one screen, one answer, one file, and the frame shows the screen the first button leads to. Also the finger that holds the
// shutter in video mode while the phone turns, the app pauses, the back button is pressed or the host links.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/android.hpp"
#include "engine/json.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/input.hpp"
#include "tests/engine/media_probe.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

enum class Road { Lobby, StickerScreen, PhotoTaken, SaveQuestion, SaveError, VideoQuestion };

struct TwoFingers {
  const char* name;
  Road road;
  const char* storage;  // the storage permission before the shutter's tap (the save question's roads)
  const char* first;    // the button lifted first, then `second` in the same frame
  const char* second;
  std::vector<std::string> changes;  // the states entered from the frame of the two lifts on
  int savedFiles;                    // the files the host hears of through "addtogallery"
  const char* shown;                 // a button of the screen shown at the end
  const char* gone;                  // a button of the screen the second finger would have opened, if any
  std::size_t settingsOpened = 0;    // the app's settings pages the OS opened
};
void PrintTo(const TwoFingers& c, std::ostream* os) { *os << c.name; }

class ImpatientJourney : public ShapesJourney {
 protected:
  // The lobby, or the sticker screen with a sticker placed, and on it a photo kept (its thumbnail shown) or
  // a photo or a recording waiting for its question; `storage` is the storage permission the device holds.
  void ReachTheRoad(Road road, const std::string& storage) {
    Start(ExampleLine("demo.session", R"({"action":"config")"));
    if (road == Road::Lobby) {
      Say({HostState("screen_menu"), "@seconds 1"});
      ASSERT_EQ(State(), "EverGreen");
      return;
    }
    Say({HostState("sticker_demo_meadow", "pre"), "@frames 2"});
    Press("StickersDownloadButton");
    Say({"@seconds 5", HostState("stickers", "pre"), "@frames 2", HostState("sticker_demo_meadow", "pre"),
         "@frames 2", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
    ASSERT_EQ(State(), "Stickers");
    Say("@permission storage " + storage);
    if (road == Road::StickerScreen) return;
    if (road == Road::PhotoTaken) {
      Press("Shutter");
      Say({"@frames 8", "@media-wait", "@seconds 1"});
      ASSERT_EQ(State(), "PictureEnd");
      ASSERT_TRUE(Listed("PicturePreviewThumb"));
      return;
    }
    if (road == Road::SaveQuestion || road == Road::SaveError) {
      Press("Shutter");
      Say("@seconds 1.5");
      ASSERT_EQ(State(), "AllowSaveAsk");
    }
    if (road == Road::SaveError) {
      // Refused once, the next photo finds the permission missing and shows the error screen.
      Press("Continue");
      Say({"@seconds 2", "@media-wait", "@seconds 1"});
      ASSERT_EQ(State(), "Sticker");
      Press("Shutter");
      Say("@seconds 1.5");
      ASSERT_EQ(State(), "AllowSaveError");
    } else if (road == Road::VideoQuestion) {
      Press("VideoMode");
      Say("@seconds 1");
      Press("Shutter", "1.5");
      Say(std::vector<std::string>{"@frames 6", "@media-wait", "@seconds 0.5"});
      ASSERT_EQ(State(), "VideoConfirmSave");
    }
  }
  static constexpr int kShutterFinger = 77;
  // On the sticker screen in video mode, a finger put on the shutter and held there until it records; the
  // lift is the caller's (engine::input::FingerUp(kShutterFinger)). `answer` gets what the frames said.
  void StartRecordingWithAFingerHeld(std::string& answer) {
    ASSERT_NO_FATAL_FAILURE(ReachTheRoad(Road::StickerScreen, "granted"));
    Press("VideoMode");
    Say("@seconds 1");
    const auto shutter = Locate("Shutter");
    ASSERT_TRUE(shutter);
    engine::input::FingerDown(kShutterFinger, *shutter);
    answer = Say(std::vector<std::string>{"@frames 1", "@seconds 1"});
    ASSERT_EQ(State(), "VideoRecording");
  }
};

class TwoFingerJourney : public ImpatientJourney, public ::testing::WithParamInterface<TwoFingers> {};

TEST_P(TwoFingerJourney, TheFirstButtonLiftedLeadsOnAndTheOtherIsLostWithItsScreen) {
  const TwoFingers& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(ReachTheRoad(c.road, c.storage));
  const std::size_t heardBefore = Gallery().size();
  // Both presses land before the next frame, at each button's centre.
  Press(c.first);
  Press(c.second);
  const std::string answer = Say({"@seconds 1.5", "@media-wait", "@media-wait", "@frames 2", "@seconds 0.5"});
  EXPECT_EQ(Changes(answer), c.changes) << answer;
  const auto heard = Gallery();
  ASSERT_EQ(heard.size() - heardBefore, static_cast<std::size_t>(c.savedFiles)) << out.str();
  for (std::size_t i = heardBefore; i < heard.size(); ++i) {
    EXPECT_TRUE(fs::is_regular_file(heard[i])) << "the host heard of " << heard[i];
  }
  const auto frame = Frame(std::string("two-fingers-") + c.name);
  ExpectDrawn(frame, {c.shown});
  if (c.gone != nullptr) {
    EXPECT_FALSE(Locate(c.gone)) << c.gone << " shows: its screen opened too";
  }
  EXPECT_EQ(engine::android::StartedActivities().size(), c.settingsOpened);
  if (c.road == Road::SaveError && State() == "AllowSaveError") {
    // Back from the settings page, a cancel leads on.
    Say(std::vector<std::string>{"@focus false", "@focus true", "@frames 2"});
    Press("Cancel");
    Say("@seconds 1");
    EXPECT_EQ(State(), "Sticker");
  }
  if (c.road == Road::Lobby) {
    // The host hears of the tile that led on only, and of the screen it opened.
    const bool games = std::string(c.first) == "InteractiveButton";
    const auto tiles = Tracks("Tile Clicked");
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_NE(tiles[0].find(games ? "Camera Menu Tile_Games" : "Camera Menu Tile_Stickers"), std::string::npos);
    const auto pages = Tracks();
    const auto opened = [&pages](const std::string& page) {
      return std::count_if(pages.begin(), pages.end(), [&](const std::string& t) { return t.rfind(page + "|", 0) == 0; });
    };
    EXPECT_EQ(opened("Sticker Menu Screen"), games ? 0 : 1);
    EXPECT_EQ(opened("Camera Menu Screen"), games ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, TwoFingerJourney,
    ::testing::Values(
        TwoFingers{"lobby_packs_then_games", Road::Lobby, "", "StickersButton", "InteractiveButton", {"Packs"}, 0,
                   "PacksCloseButton", "GamesBackButton"},
        TwoFingers{"lobby_games_then_packs", Road::Lobby, "", "InteractiveButton", "StickersButton", {"Games"}, 0,
                   "GamesBackButton", "PacksCloseButton"},
        // The last photo's thumbnail beside the shutter: the shutter's photo is taken and kept, or the
        // preview opens, once, and no photo.
        TwoFingers{"shutter_then_thumbnail", Road::PhotoTaken, "granted", "Shutter", "PicturePreviewThumb",
                   {"AllowSaveCheck", "PictureStart", "PictureEnd"}, 1, "PhotoMode", "PreviewBack"},
        TwoFingers{"thumbnail_then_shutter", Road::PhotoTaken, "granted", "PicturePreviewThumb", "Shutter",
                   {"PicturePreview"}, 0, "PreviewBack", nullptr},
        TwoFingers{"thumbnail_twice", Road::PhotoTaken, "granted", "PicturePreviewThumb", "PicturePreviewThumb",
                   {"PicturePreview"}, 0, "PreviewBack", nullptr},
        // Continue asks the OS; a cancel after it waits for the answer, which decides.
        TwoFingers{"save_continue_then_cancel_granted", Road::SaveQuestion, "grant-on-ask", "Continue", "Cancel",
                   {"PictureStart", "PictureEnd"}, 1, "PhotoMode", "Continue"},
        TwoFingers{"save_continue_then_cancel_refused", Road::SaveQuestion, "never-ask", "Continue", "Cancel",
                   {"Sticker"}, 0, "PhotoMode", "Continue"},
        TwoFingers{"save_cancel_then_continue", Road::SaveQuestion, "grant-on-ask", "Cancel", "Continue", {"Sticker"},
                   0, "PhotoMode", "Continue"},
        // Settings takes the user out of the app; back, the error screen waits for its cancel.
        TwoFingers{"error_settings_then_cancel", Road::SaveError, "denied", "Settings", "Cancel", {}, 0, "Settings",
                   "PhotoMode", 1},
        TwoFingers{"error_cancel_then_settings", Road::SaveError, "denied", "Cancel", "Settings", {"Sticker"}, 0,
                   "PhotoMode", "Settings", 0},
        TwoFingers{"video_yes_then_no", Road::VideoQuestion, "granted", "VideoSaveYes", "VideoSaveNo",
                   {"VideoSave", "Sticker"}, 1, "PhotoMode", "VideoSaveYes"},
        TwoFingers{"video_no_then_yes", Road::VideoQuestion, "granted", "VideoSaveNo", "VideoSaveYes", {"Sticker"}, 0,
                   "PhotoMode", "VideoSaveNo"}),
    [](const auto& info) { return std::string(info.param.name); });

// The demo sponsor's yellow in the top-right quarter of a picture, where photos show the logo.
bool LogoShows(const engine::image::Texture& picture) {
  for (int row = 0; row < picture.height / 4; ++row)
    for (int col = picture.width / 2; col < picture.width; ++col) {
      const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(row) * picture.width + col) * 4];
      if (p[0] >= 220 && p[1] >= 180 && p[2] <= 110) return true;
    }
  return false;
}

// A finger on the shutter and one on another sticker's rail cell, lifted in one frame: one photo, of the
// sticker on show, with the sponsor's logo in it as in every photo; the rail stays on that sticker.
TEST_F(ImpatientJourney, AShutterTapAndARailTapInOneFrameTakeOnePhotoOfTheStickerOnShowWithItsLogo) {
  ASSERT_NO_FATAL_FAILURE(ReachTheRoad(Road::StickerScreen, "granted"));
  const auto middle = Locate("Sticker_sticker_demo_meadow");
  ASSERT_TRUE(middle);
  Press("Shutter");
  Press("Sticker_sticker_demo_lagoon");
  const std::string answer = Say({"@seconds 1.5", "@media-wait", "@frames 2"});
  EXPECT_EQ(Changes(answer), (std::vector<std::string>{"AllowSaveCheck", "PictureStart", "PictureEnd"})) << answer;
  const auto heard = Gallery();
  ASSERT_EQ(heard.size(), 1u) << out.str();
  const auto photo = engine::image::DecodeFile(heard[0]);
  ASSERT_GT(photo.width, 0) << heard[0];
  EXPECT_TRUE(LogoShows(photo)) << "no logo in " << heard[0];
  Say("@seconds 3");
  const auto still = Locate("Sticker_sticker_demo_meadow");
  ASSERT_TRUE(still);
  EXPECT_NEAR(still->x, middle->x, 2.0f) << "the rail moved on";
  ExpectDrawn(Frame("shutter-and-rail"), {"Sticker_sticker_demo_meadow", "PhotoMode"});
}

struct Midway {
  const char* name;
  std::vector<std::string> lines;  // what happens while the finger holds the shutter
};
void PrintTo(const Midway& m, std::ostream* os) { *os << m.name; }
class MidRecordingJourney : public ImpatientJourney, public ::testing::WithParamInterface<Midway> {};

// The finger on the shutter in video mode while the phone turns, or the host pauses and resumes the app:
// the lift ends one recording, its question comes up once, and its yes gives the host one whole video.
TEST_P(MidRecordingJourney, TheLiftEndsOneRecordingThatTheHostHearsOfOnce) {
  std::string answer;
  ASSERT_NO_FATAL_FAILURE(StartRecordingWithAFingerHeld(answer));
  answer += Say(GetParam().lines);
  Frame(std::string("mid-recording-") + GetParam().name);
  engine::input::FingerUp(kShutterFinger);
  answer += Say({"@frames 6", "@media-wait", "@seconds 0.5"});
  EXPECT_EQ(State(), "VideoConfirmSave");
  ExpectDrawn(Frame(std::string("mid-recording-question-") + GetParam().name), {"VideoSaveYes", "VideoSaveNo"});
  Press("VideoSaveYes");
  answer += Say({"@seconds 0.5", "@media-wait", "@media-wait", "@frames 2"});
  const auto changes = Changes(answer);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), "VideoRecording"), 1) << answer;
  EXPECT_EQ(std::count(changes.begin(), changes.end(), "VideoConfirmSave"), 1) << answer;
  const auto heard = Gallery();
  ASSERT_EQ(heard.size(), 1u) << out.str();
  EXPECT_FALSE(media_test::ProbeVideo(heard[0]).frames.empty()) << heard[0];
  EXPECT_EQ(State(), "Sticker");
}

INSTANTIATE_TEST_SUITE_P(Midways, MidRecordingJourney,
                         ::testing::Values(Midway{"turned", {"@screen 1920 1080", "@frames 2", "@seconds 0.5",
                                                             "@screen 1080 1920", "@frames 2"}},
                                           Midway{"paused", {"@pause true", "@pause false", "@seconds 0.5"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second finger on the back button while the first holds the shutter in video mode: the packs menu comes
// up, the recording ends there and leaves no file, no save question comes up over the menu, and back on the
// sticker screen the shutter records again.
TEST_F(ImpatientJourney, BackPressedMidRecordingEndsTheRecordingAndLeavesNoFile) {
  std::string recording;
  ASSERT_NO_FATAL_FAILURE(StartRecordingWithAFingerHeld(recording));
  Press("StickersBackButton");
  Say("@seconds 1");
  engine::input::FingerUp(kShutterFinger);
  // The declined file goes once the settings no longer name it: its removal is waited for after that.
  const std::string answer = Say({"@frames 6", "@media-wait", "@media-wait", "@seconds 2", "@media-wait"});
  EXPECT_EQ(State(), "Packs");
  EXPECT_EQ(Changes(answer), std::vector<std::string>{}) << answer;
  const fs::path videos = fs::path(engine::paths::PersistentDataPath()) / "Videos";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(videos, ec)) ADD_FAILURE() << "left " << entry.path();
  EXPECT_TRUE(Gallery().empty()) << out.str();
  const auto menu = Frame("back-mid-recording");
  ExpectDrawn(menu, {"PackButton_demo_pack", "PacksCloseButton"});
  EXPECT_FALSE(Locate("VideoSaveYes")) << "the save question over the packs menu";

  Say({HostState("sticker_demo_meadow", "pre"), "@seconds 2"});
  ASSERT_EQ(State(), "Stickers");
  Press("VideoMode");
  Say("@seconds 1");
  Press("Shutter", "1.5");
  Say(std::vector<std::string>{"@frames 6", "@media-wait", "@seconds 0.5"});
  EXPECT_EQ(State(), "VideoConfirmSave");
  ExpectDrawn(Frame("back-mid-recording-next"), {"VideoSaveYes", "VideoSaveNo"});
}

struct LinkMidRecording {
  const char* link;   // the host's link while the finger holds the shutter
  const char* state;  // where it leads
  const char* shown;  // a button drawn there
};
void PrintTo(const LinkMidRecording& l, std::ostream* os) { *os << l.link; }
class LinkMidRecordingJourney : public ImpatientJourney, public ::testing::WithParamInterface<LinkMidRecording> {};

// The host's link while the finger holds the shutter in video mode: its screen opens, the recording ends
// there with no question over that screen, and nothing of it is left: no file, no stored path, nothing
// handed to the host, whether the screen is in the sticker screen's scene or in another one.
TEST_P(LinkMidRecordingJourney, TheLinksScreenOpensAndTheRecordingLeavesNothing) {
  const LinkMidRecording& l = GetParam();
  std::string recording;
  ASSERT_NO_FATAL_FAILURE(StartRecordingWithAFingerHeld(recording));
  Say({HostState(l.link), "@seconds 2"});
  engine::input::FingerUp(kShutterFinger);
  Say({"@frames 6", "@media-wait", "@media-wait", "@seconds 2", "@media-wait"});
  EXPECT_EQ(State(), l.state);
  ExpectDrawn(Frame(std::string("link-mid-recording-") + l.link), {l.shown});
  EXPECT_FALSE(Locate("VideoSaveYes")) << "the save question over the link's screen";
  EXPECT_TRUE(Gallery().empty()) << out.str();
  EXPECT_EQ(engine::prefs::GetString("videopath"), "");
  const fs::path videos = fs::path(engine::paths::PersistentDataPath()) / "Videos";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(videos, ec)) ADD_FAILURE() << "left " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Links, LinkMidRecordingJourney,
                         ::testing::Values(LinkMidRecording{"menu", "EverGreen", "StickersButton"},
                                           LinkMidRecording{"games", "Games", "GamesBackButton"},
                                           // The scanner's scene replaces the sticker screen's.
                                           LinkMidRecording{"hth-qr", "HTHQRCapture", "HTHBackButton"}),
                         [](const auto& info) {
                           std::string name = info.param.link;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

struct DropPlace {
  const char* name;
  const char* button;  // where the finger carrying the sticker is lifted
};
void PrintTo(const DropPlace& d, std::ostream* os) { *os << d.name; }
class DropOnButtonJourney : public ImpatientJourney, public ::testing::WithParamInterface<DropPlace> {};

// A finger held on the placed sticker until it moves, drawn onto a button and lifted there: the move ends
// and the sticker screen comes back, the button the finger did not start on stays unpressed, and the
// sticker no longer follows a finger.
TEST_P(DropOnButtonJourney, AStickerLetGoOverAButtonEndsTheMoveAndPressesNothing) {
  ASSERT_NO_FATAL_FAILURE(ReachTheRoad(Road::StickerScreen, "granted"));
  const auto button = Locate(GetParam().button);
  const auto at = Locate("Sprite");
  ASSERT_TRUE(button && at);
  constexpr int kFinger = 5;
  engine::input::FingerDown(kFinger, *at);
  std::string answer = Say("@seconds 0.8");
  ASSERT_EQ(State(), "Reposition");
  for (int step = 1; step <= 10; ++step) {
    engine::input::FingerMove(kFinger, *at + (*button - *at) * (static_cast<float>(step) / 10.0f));
    answer += Say("@frames 1");
  }
  engine::input::FingerUp(kFinger);
  answer += Say(std::vector<std::string>{"@frames 3", "@seconds 2"});
  EXPECT_EQ(Changes(answer), (std::vector<std::string>{"Reposition", "Stickers"})) << answer;
  EXPECT_TRUE(Gallery().empty()) << out.str();
  const auto left = Locate("Sprite");
  ASSERT_TRUE(left);
  // A one-finger swipe along the title bar afterwards leaves the sticker where it was let go.
  Say(std::vector<std::string>{"@drag 400 1860 900 1860 0.3", "@frames 3"});
  const auto after = Locate("Sprite");
  ASSERT_TRUE(after);
  EXPECT_NEAR(after->x, left->x, 2.0f);
  EXPECT_NEAR(after->y, left->y, 2.0f);
  EXPECT_EQ(State(), "Stickers");
  ExpectDrawn(Frame(std::string("drop-on-") + GetParam().name), {"StickersBackButton", "Shutter", "Sprite"});
}

INSTANTIATE_TEST_SUITE_P(Buttons, DropOnButtonJourney,
                         ::testing::Values(DropPlace{"back", "StickersBackButton"}, DropPlace{"shutter", "Shutter"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The next sticker tapped on the rail, and the one on show tapped again once the rail has come to rest on
// the next while the one on show makes way: the rail and the floor both end on the sticker tapped last.
TEST_F(ImpatientJourney, TheStickerOnShowTappedBackWhileTheNextComesInStaysTheOnePlaced) {
  ASSERT_NO_FATAL_FAILURE(ReachTheRoad(Road::StickerScreen, "granted"));
  Press("Sticker_sticker_demo_lagoon");
  ASSERT_TRUE(RunUntil([this] {
    const auto lagoon = Locate("Sticker_sticker_demo_lagoon");
    return lagoon && std::abs(lagoon->x - 540.0f) < 3.0f;
  }, 120)) << "the rail came to rest on the lagoon";
  Say("@frames 2");
  Press("Sticker_sticker_demo_meadow");
  Say("@seconds 4");
  const auto placed = Tracks("AR Sticker Placement");
  ASSERT_FALSE(placed.empty());
  EXPECT_NE(placed.back().find("Sticker_sticker_demo_meadow"), std::string::npos) << placed.back();
  const auto meadow = Locate("Sticker_sticker_demo_meadow");
  ASSERT_TRUE(meadow);
  EXPECT_NEAR(meadow->x, 540.0f, 3.0f) << "the rail rests on the meadow";
  const auto sprites = LocateAll("Sprite");
  ASSERT_EQ(sprites.size(), 1u);
  // The meadow sticker is green, the lagoon blue.
  const auto frame = Frame("tapped-back-while-placing");
  const auto colour = Pixel(frame, sprites[0]);
  EXPECT_GT(colour[1], colour[2]) << "the lagoon's blue stands on the floor";
  EXPECT_EQ(State(), "Stickers");
}

// Two hands on the sticker screen at once. `play` puts the fingers down, moves and lifts them; afterwards
// the sticker tapped last is the one placed, once, the rail rests on it, and no finger is left holding the
// sticker or the screen.
class StickerHandsJourney;
struct TwoHands {
  const char* name;
  void (*play)(StickerHandsJourney&);
  std::vector<std::string> changes;  // the states entered while the fingers played
  const char* placed;                // the sticker placed last, and where the rail rests
  std::size_t placements;            // the placements the host heard of, the first sticker's included
};
void PrintTo(const TwoHands& h, std::ostream* os) { *os << h.name; }

class StickerHandsJourney : public ImpatientJourney, public ::testing::WithParamInterface<TwoHands> {
 public:
  static constexpr int kLeft = 5, kRight = 6;
  Vec2 At(const std::string& name) {
    const auto at = Locate(name);
    EXPECT_TRUE(at) << name;
    return at.value_or(Vec2(0, 0));
  }
  std::string played;
  void Frames(int n) { played += Say("@frames " + std::to_string(n)); }
  void Seconds(const std::string& s) { played += Say("@seconds " + s); }
};

TEST_P(StickerHandsJourney, TheStickerTappedLastIsPlacedOnceAndNoFingerKeepsHoldOfIt) {
  ASSERT_NO_FATAL_FAILURE(ReachTheRoad(Road::StickerScreen, "granted"));
  GetParam().play(*this);
  played += Say(std::vector<std::string>{"@frames 2", "@seconds 4"});
  EXPECT_EQ(Changes(played), GetParam().changes) << played;
  const auto placed = Tracks("AR Sticker Placement");
  ASSERT_EQ(placed.size(), GetParam().placements);
  EXPECT_NE(placed.back().find(std::string("Sticker_") + GetParam().placed), std::string::npos) << placed.back();
  const auto cell = Locate(std::string("Sticker_") + GetParam().placed);
  ASSERT_TRUE(cell);
  EXPECT_NEAR(cell->x, 540.0f, 3.0f) << "the rail rests on " << GetParam().placed;
  const auto sprites = LocateAll("Sprite");
  ASSERT_EQ(sprites.size(), 1u);
  Say(std::vector<std::string>{"@drag 400 1860 900 1860 0.3", "@frames 3"});
  const auto after = Locate("Sprite");
  ASSERT_TRUE(after);
  EXPECT_NEAR(after->x, sprites[0].x, 2.0f) << "the sticker followed a later swipe";
  EXPECT_NEAR(after->y, sprites[0].y, 2.0f) << "the sticker followed a later swipe";
  EXPECT_EQ(State(), "Stickers");
  ExpectDrawn(Frame(std::string("two-hands-") + GetParam().name), {"Shutter", "PhotoMode", "Sprite"});
}

INSTANTIATE_TEST_SUITE_P(
    Plays, StickerHandsJourney,
    ::testing::Values(
        // A tap on the floor and one on a rail cell in one frame: the cell's sticker, placed once.
        TwoHands{"floor_and_rail_cell",
                 [](StickerHandsJourney& j) {
                   engine::input::FingerDown(j.kLeft, Vec2(300, 1000));
                   engine::input::FingerDown(j.kRight, j.At("Sticker_sticker_demo_lagoon"));
                   j.Frames(1);
                   engine::input::FingerUp(j.kLeft);
                   engine::input::FingerUp(j.kRight);
                 },
                 {}, "sticker_demo_lagoon", 2},
        // A pinch whose second finger lands on a rail cell and slides off it: the sticker on show stays.
        TwoHands{"pinch_onto_rail",
                 [](StickerHandsJourney& j) {
                   const Vec2 cell = j.At("Sticker_sticker_demo_lagoon");
                   engine::input::FingerDown(j.kLeft, Vec2(540, 1200));
                   j.Frames(1);
                   engine::input::FingerDown(j.kRight, cell);
                   j.Frames(1);
                   for (int step = 1; step <= 10; ++step) {
                     engine::input::FingerMove(j.kLeft, Vec2(540, 1200 + 30.0f * step));
                     engine::input::FingerMove(j.kRight, cell + Vec2(0, -10.0f * step));
                     j.Frames(1);
                   }
                   engine::input::FingerUp(j.kLeft);
                   engine::input::FingerUp(j.kRight);
                 },
                 {}, "sticker_demo_meadow", 1},
        // The sticker held until it moves, then a second finger drawn along the rail: the second finger
        // ends the move, and the sticker no longer follows the first.
        TwoHands{"rail_swiped_while_moving",
                 [](StickerHandsJourney& j) {
                   const Vec2 sticker = j.At("Sprite"), cell = j.At("Sticker_sticker_demo_lagoon");
                   engine::input::FingerDown(j.kLeft, sticker);
                   j.Seconds("0.8");
                   engine::input::FingerDown(j.kRight, cell);
                   j.Frames(1);
                   for (int step = 1; step <= 10; ++step) {
                     engine::input::FingerMove(j.kRight, cell + Vec2(-40.0f * step, 0));
                     engine::input::FingerMove(j.kLeft, sticker + Vec2(0, 20.0f * step));
                     j.Frames(1);
                   }
                   engine::input::FingerUp(j.kRight);
                   j.Frames(3);
                   engine::input::FingerUp(j.kLeft);
                 },
                 {"Reposition", "Stickers"}, "sticker_demo_meadow", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartAndTile {
  const char* name;
  const char* start;  // the game's start on its rail cell or on its hero
  bool tileFirst;     // the coming-soon tile lifted before the start, else after it in the same frame
  bool backOnGame;    // the rail ends on the game (a cell's start scrolls to its cell), else on the tile
};
void PrintTo(const StartAndTile& c, std::ostream* os) { *os << c.name; }
class StartAndTileJourney : public ImpatientJourney, public ::testing::WithParamInterface<StartAndTile> {};

// A start and the coming-soon tile beside it lifted in one frame on the games menu: the tile's scroll drops
// the start, as any start during a scroll is dropped. Nothing starts and the host hears of no tile; the
// rail rests on the game again after a cell's start (it scrolls to its own cell) and on the tile after the
// hero's, and from there the game's start, once in view, starts it.
TEST_P(StartAndTileJourney, AStartLiftedWithTheNextTileStartsNothingAndTheNextStartDoes) {
  const StartAndTile& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(ReachTheRoad(Road::Lobby, ""));
  Say({HostState("games"), "@seconds 1.5"});
  ASSERT_EQ(State(), "Games");
  const auto start = Locate(c.start);
  const auto cells = LocateAll("GamesCarouselItem(Clone)");
  ASSERT_TRUE(start);
  ASSERT_EQ(cells.size(), 2u);
  const Vec2 game = cells[0].x < cells[1].x ? cells[0] : cells[1];
  const Vec2 soon = cells[0].x < cells[1].x ? cells[1] : cells[0];
  ASSERT_EQ(Reach(soon), "GamesCarouselItem(Clone)");
  ASSERT_EQ(Reach(*start), c.start);
  constexpr int kStart = 5, kTile = 6;
  engine::input::FingerDown(kStart, *start);
  engine::input::FingerDown(kTile, soon);
  std::string answer = Say("@frames 1");
  engine::input::FingerUp(c.tileFirst ? kTile : kStart);
  engine::input::FingerUp(c.tileFirst ? kStart : kTile);
  answer += Say(std::vector<std::string>{"@frames 2", "@seconds 3"});
  EXPECT_EQ(Changes(answer), std::vector<std::string>{}) << answer;
  EXPECT_TRUE(Tracks("Game Menu Tile").empty());
  const auto back = LocateAll("GamesCarouselItem(Clone)");
  ASSERT_EQ(back.size(), 2u);
  // The cell the rail rests on stands where the game's did.
  const float centred = c.backOnGame ? std::min(back[0].x, back[1].x) : std::max(back[0].x, back[1].x);
  EXPECT_NEAR(centred, game.x, 3.0f) << (c.backOnGame ? "the rail rests on the game" : "the rail rests on the tile");
  ExpectDrawn(Frame(std::string("start-and-tile-") + c.name), {"GamesCarouselItem(Clone)", "GamesBackButton"});
  if (!c.backOnGame) {
    Say({"@tap " + std::to_string(std::min(back[0].x, back[1].x)) + " " + std::to_string(game.y), "@seconds 3"});
  }
  ExpectDrawn(Frame(std::string("start-and-tile-next-") + c.name), {c.start});
  Press(c.start);
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "EvergreenIntro");
}

INSTANTIATE_TEST_SUITE_P(Starts, StartAndTileJourney,
                         ::testing::Values(StartAndTile{"cell_start_then_tile", "StartButton", false, true},
                                           StartAndTile{"tile_then_cell_start", "StartButton", true, true},
                                           StartAndTile{"hero_start_then_tile", "Start_evergreen_basketball", false, false},
                                           StartAndTile{"tile_then_hero_start", "Start_evergreen_basketball", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LinkOverTheLobby {
  const char* name;
  int width, height;  // the screen's shape
  const char* link;   // the host's link, sent while the lobby shows
  const char* state;  // the state it opens
  const char* tile;   // the lobby's tile tapped while it still shows over the link's screen
  const char* shown;  // a button of the link's screen
};
void PrintTo(const LinkOverTheLobby& c, std::ostream* os) { *os << c.name; }
class LinkOverTheLobbyJourney : public ImpatientJourney, public ::testing::WithParamInterface<LinkOverTheLobby> {};

// A host link opens its screen while the lobby is still leaving, drawn over it: a touch on a lobby tile
// still drawn stops there, on every frame of the leave. A tap on one presses neither the tile nor what
// the tile covers, and the link's screen stays.
TEST_P(LinkOverTheLobbyJourney, ATapOnALeavingTileStillDrawnPressesNothing) {
  const LinkOverTheLobby& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(ReachTheRoad(Road::Lobby, ""));
  Turn(c.width, c.height);
  Say("@seconds 1");
  std::string answer = Say(HostState(c.link));
  std::optional<Vec2> tile;
  int leaving = 0;
  for (int frame = 0; frame < 60; ++frame) {
    answer += Say("@frames 1");
    if (State() != c.state) continue;
    tile = Locate(c.tile);
    if (!tile) break;
    ++leaving;
    for (const char* each : {"HuntTheHintButton", "InteractiveButton", "StickersButton"}) {
      if (const auto at = Locate(each)) {
        EXPECT_EQ(Reach(*at), "none") << each << " while the lobby leaves, frame " << frame;
      }
    }
    if (leaving == 3) break;
  }
  ASSERT_TRUE(tile) << "the lobby left before the link's screen came: " << answer;
  Frame(std::string("link-over-lobby-leaving-") + c.name);
  answer += Say({"@tap " + std::to_string(tile->x) + " " + std::to_string(tile->y), "@seconds 2"});
  // The link passes through the lobby's state on its way.
  EXPECT_EQ(Changes(answer), (std::vector<std::string>{"EverGreen", c.state})) << answer;
  EXPECT_EQ(State(), c.state);
  EXPECT_FALSE(Locate(c.tile)) << "the lobby came back";
  ExpectDrawn(Frame(std::string("link-over-lobby-") + c.name), {c.shown});
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkOverTheLobbyJourney,
    ::testing::Values(
        // The sticker-packs tile covers the game's start, the clue-hunt tile the first pack.
        LinkOverTheLobby{"games", 1080, 1920, "games", "Games", "StickersButton", "GamesBackButton"},
        LinkOverTheLobby{"games_sideways", 1920, 1080, "games", "Games", "StickersButton", "GamesBackButton"},
        LinkOverTheLobby{"games_small", 540, 960, "screen_games", "Games", "InteractiveButton", "GamesBackButton"},
        LinkOverTheLobby{"packs", 1080, 1920, "screen_packs", "Packs", "HuntTheHintButton", "PacksCloseButton"},
        LinkOverTheLobby{"packs_sideways", 1280, 720, "screen_packs", "Packs", "StickersButton", "PacksCloseButton"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace journeys
