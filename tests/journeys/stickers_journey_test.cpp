// A new user's sticker journey: the lobby, the packs menu, a pack downloaded, the intro, a sticker placed on
// the floor, a photo and a video saved; the frames and the saved files show the feed, the sticker and the
// watermark.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/json.hpp"
#include "tests/engine/media_probe.hpp"
#include "tests/journeys/journey_fixture.hpp"

namespace journeys {
namespace {

// The watermark sits in the bottom-right corner of photos and videos, its middle an orange bar that the
// app's screens and the demo stickers do not use.
bool WatermarkShows(const engine::image::Texture& picture) {
  for (int row = picture.height * 4 / 5; row < picture.height; ++row)
    for (int col = picture.width / 2; col < picture.width; ++col) {
      const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(row) * picture.width + col) * 4];
      if (p[0] > 200 && p[1] > 80 && p[1] < 160 && p[2] < 60) return true;
    }
  return false;
}

// The host's gallery additions, in order.
std::vector<fs::path> GalleryFiles(const std::string& out) {
  std::vector<fs::path> files;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (auto doc = engine::json::Document::Parse(line); doc && doc->Root()["action"].AsText() == "addtogallery")
      for (engine::json::Node path : doc->Root()["data"].Elements()) files.emplace_back(path.AsText());
  return files;
}

TEST_F(Journey, StickersFromTheLobbyToASavedPhotoAndVideo) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  const auto lobby = Frame("stickers-lobby");
  EXPECT_TRUE(ShowsFeed(lobby, {60, 200})) << "the feed behind the lobby";
  ExpectDrawn(lobby, {"StickersButton", "InteractiveButton", "LobbyCloseButton"});
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Packs");
  ExpectDrawn(Frame("stickers-packs"), {"PackButton_demo_pack"});
  ASSERT_NO_FATAL_FAILURE(DownloadPackToTheIntro("demo_pack"));
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 540 700", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  EXPECT_EQ(Tracks("AR Sticker Placement"),
            std::vector<std::string>{"AR Sticker Placement|{\"contentName\":\"Sticker_sticker_demo_sunset\"}"});
  const auto placed = Frame("stickers-placed");
  ExpectDrawn(placed, {"Sprite", "DropShadow", "Shutter"});
  EXPECT_TRUE(ShowsFeed(placed, {60, 1000})) << "the feed behind the sticker";
  const auto sticker = Locate("Sprite");
  ASSERT_TRUE(sticker);

  Say("@permission storage granted");
  Press("Shutter");
  Say({"@frames 8", "@media-wait", "@seconds 1"});
  Press("VideoMode");
  Say("@seconds 0.5");
  Press("Shutter", "2.5");
  Say("@frames 6");
  ASSERT_EQ(State(), "VideoConfirmSave");
  Press("VideoSaveYes");
  Say({"@seconds 0.5", "@media-wait", "@frames 2"});
  EXPECT_EQ(State(), "Sticker");

  const auto saved = GalleryFiles(out.str());
  ASSERT_EQ(saved.size(), 2u);
  ASSERT_EQ(saved[1].extension(), ".mp4");
  const auto photo = engine::image::DecodeFile(saved[0]);
  const auto video = media_test::ProbeVideo(saved[1].string());
  ASSERT_FALSE(video.frames.empty());
  const auto& middle = video.frames[video.frames.size() / 2];
  if (const char* keep = std::getenv("GLOWTIDE_JOURNEY_FRAMES"); keep != nullptr && *keep != '\0')
    engine::image::WritePng(middle, fs::path(keep) / "stickers-video-middle.png");
  for (const engine::image::Texture* picture : {&photo, &middle}) {
    SCOPED_TRACE(picture == &photo ? "photo" : "video");
    ASSERT_GT(picture->width, 0);
    // A picture is the screen scaled down.
    const float scale = static_cast<float>(picture->width) / static_cast<float>(engine::screen::Width());
    EXPECT_TRUE(ShowsFeed(*picture, Vec2(60, 1000) * scale, 24)) << "the feed";
    EXPECT_FALSE(ShowsFeed(*picture, *sticker * scale, 24)) << "the sticker";
    EXPECT_TRUE(WatermarkShows(*picture));
  }
}

// The host turns the screen to landscape in the lobby. Each screen on the way to a placed sticker keeps its
// buttons on the screen, where a touch at their centre presses them, the close and back buttons in the
// corners included; back in portrait the lobby is whole again over the camera.
TEST_F(Journey, InLandscapeTheLobbyPacksIntroAndStickerScreenKeepEveryButtonInReach) {
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("menu"), "@seconds 1.5", R"({"action":"orientlandscapeleft","data":{}})", "@frames 2"});
  ASSERT_EQ(Say("@screen"), "@screen 1920 1080 LandscapeLeft\n");
  const fs::path wide = scratch.path() / "feed-landscape.png";
  ASSERT_TRUE(engine::image::WritePng(FeedPicture(1920, 1080), wide));
  Say({"@camera-feed " + wide.string(), "@seconds 1"});
  const auto lobby = Frame("landscape-lobby");
  ExpectDrawn(lobby, {"LobbyCloseButton", "HuntTheHintButton", "InteractiveButton", "StickersButton"});
  for (const Vec2 side : {Vec2(150, 540), Vec2(1770, 540)}) EXPECT_TRUE(ShowsFeed(lobby, side)) << "the camera beside the tiles";
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Packs");
  ExpectDrawn(Frame("landscape-packs"), {"PacksCloseButton", "PackButton_demo_pack"});
  Press("PacksCloseButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EverGreen");
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_NO_FATAL_FAILURE(DownloadPackToTheIntro("demo_pack"));
  ExpectDrawn(Frame("landscape-intro"), {"IntroOkayButton"});
  Press("IntroOkayButton");
  Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2", "@tap 960 400", "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  ExpectDrawn(Frame("landscape-sticker"), {"StickersBackButton", "Shutter", "Sprite"});
  for (const char* button : {"PhotoMode", "VideoMode", "Sticker_sticker_demo_meadow"}) EXPECT_TRUE(Listed(button)) << button;
  Press("StickersBackButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Packs");

  Say({R"({"action":"orientportrait","data":{}})", "@frames 2", "@camera-feed " + (scratch.path() / "feed.png").string()});
  ASSERT_EQ(Say("@screen"), "@screen 1080 1920 Portrait\n");
  Press("PacksCloseButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "EverGreen");
  const auto again = Frame("landscape-then-portrait-lobby");
  ExpectDrawn(again, {"LobbyCloseButton", "StickersButton"});
  EXPECT_TRUE(ShowsFeed(again, {60, 200})) << "the feed behind the lobby";
}

// The demo configuration with its one pack copied into `count` packs of their own ids ("pack_0" on), each
// with stickers of its own.
std::string ManyPacks(const std::string& config, int count) {
  const std::string open = R"("packs":[)";
  const std::size_t from = config.find(open) + open.size();
  const std::size_t to = config.rfind("]}}");
  const std::string pack = config.substr(from, to - from);
  std::string packs;
  for (int k = 0; k < count; ++k) {
    std::string copy = pack;
    const std::string k_ = std::to_string(k);
    for (const auto& [was, now] : {std::pair<std::string, std::string>{R"("id":"demo_pack")", R"("id":"pack_)" + k_ + "\""},
                                   {"sticker_demo_", "sticker_" + k_ + "_"}})
      for (std::size_t at = copy.find(was); at != std::string::npos; at = copy.find(was, at + now.size()))
        copy.replace(at, was.size(), now);
    packs += (k > 0 ? "," : "") + copy;
  }
  return config.substr(0, from) + packs + config.substr(to);
}

// Ten packs do not fit on the screen: the menu's column scrolls up under a finger to the last pack, whose
// button then opens it, and the close button stays in reach over the column.
TEST_F(Journey, APacksMenuOfMorePacksThanTheScreenHoldsScrollsToTheLastPack) {
  Start(ManyPacks(ExampleLine("demo.session", R"({"action":"config")"), 10));
  Say({HostState("menu"), "@seconds 1.5"});
  Press("StickersButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "Packs");
  EXPECT_TRUE(Listed("PackButton_pack_0"));
  EXPECT_FALSE(Listed("PackButton_pack_9")) << "below the screen's foot";
  Say(std::vector<std::string>{"@drag 540 400 540 1500 1", "@seconds 1"});
  const auto scrolled = Frame("packs-scrolled");
  ExpectDrawn(scrolled, {"PackButton_pack_9", "PacksCloseButton"});
  const auto close = Locate("PacksCloseButton");
  ASSERT_TRUE(close);
  EXPECT_EQ(Reach(*close), "PacksCloseButton");
  Press("PackButton_pack_9");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "DownloadStickerPackCheck");
}

struct Link {
  const char* id;     // the host's "state" id
  const char* state;  // where it leads
  std::vector<std::string> buttons;  // drawn there, each pressed by a touch at its centre
};

class DeepLinkJourney : public Journey, public ::testing::WithParamInterface<Link> {};

// With the demo pack downloaded, the host sends the user from the lobby to a screen or a piece of content:
// each id leads to its screen, whose buttons are drawn and in reach, a way out among them. An id that names
// nothing known ends on the first pack's stickers, not on the bare camera.
TEST_P(DeepLinkJourney, TheHostsLinkOpensItsScreenWithItsButtonsInReach) {
  const Link& link = GetParam();
  Start(ExampleLine("demo.session", R"({"action":"config")"));
  Say({HostState("demo_pack"), "@seconds 1.5"});
  Press("StickersDownloadButton");
  Say("@seconds 5");
  ASSERT_EQ(State(), "EvergreenIntro");
  Press("IntroOkayButton");
  Say({"@seconds 1.5", HostState("menu"), "@seconds 1.5"});
  ASSERT_EQ(State(), "EverGreen");
  Say({HostState(link.id), "@seconds 2.5"});
  ASSERT_EQ(State(), link.state);
  const auto frame = Frame(std::string("link-") + link.id);
  ExpectDrawn(frame, link.buttons);
  for (const auto& button : link.buttons) {
    const auto at = Locate(button);
    if (!at) continue;
    EXPECT_EQ(Reach(*at), button);
    EXPECT_TRUE(Listed(button)) << button;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, DeepLinkJourney,
    ::testing::Values(Link{"screen_packs", "Packs", {"PacksCloseButton", "PackButton_demo_pack"}},
                      Link{"screen_games", "Games", {"GamesBackButton", "Start_evergreen_basketball"}},
                      Link{"hth-qr", "HTHQRCapture", {"HTHBackButton"}},
                      Link{"hth", "HuntTheHint", {"HTHLandingCloseButton", "HTHPlayButton", "HTHMedalsButton"}},
                      Link{"demo_pack", "StickersInstructions", {"StickersBackButton"}},
                      Link{"sticker_demo_lagoon", "StickersInstructions", {"StickersBackButton"}},
                      Link{"marker_detect", "MarkersShowIntro", {"MarkersIntroContinueButton", "MarkersIntroCancelButton"}},
                      Link{"screen_dos", "DayOfShowIntro", {"DOSIntroContinueButton", "DOSIntroCancelButton"}},
                      Link{"no_such_id", "StickersInstructions", {"StickersBackButton"}}),
    [](const auto& info) {
      std::string name = info.param.id;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace journeys
