// Roads with no sticker to offer, upright, sideways and on a small phone: a fresh data directory, a
// configuration without packs, then a second one that brings a pack. Where the sticker screen would have
// nothing on its rail the user is back in the lobby, its tiles in reach and the camera view clear around them.
#include <string>
#include <vector>

#include "engine/screen.hpp"
#include "tests/journeys/shapes.hpp"

namespace journeys {
namespace {

const char* const kNoPacks = R"({"action":"config","data":{"packs":[],"games":[]}})";
const std::vector<std::string> kTiles{"HuntTheHintButton", "InteractiveButton", "StickersButton", "LobbyCloseButton"};

class NoPackJourney : public ShapesJourney {
 protected:
  // The host's sticker link on a current pack with nothing to offer: the intro the first sticker screen of a
  // configuration hands over to, its Okay, the floor found and tapped in the screen's middle.
  void FollowTheStickersLink() {
    Say({HostState("stickers"), "@seconds 2"});
    ASSERT_EQ(State(), "EvergreenIntro");
    Press("IntroOkayButton");
    Say({"@seconds 1.5", "@ar floor found", "@seconds 1.2",
         "@tap " + std::to_string(engine::screen::Width() / 2) + " " + std::to_string(engine::screen::Height() / 2),
         "@seconds 3"});
  }
  // The lobby shown and staying: its tiles drawn and pressable, nothing of the sticker screen left (its
  // back button, the empty rail's message, the video tooltip) and the feed where the rail would stand and
  // beside the tiles.
  void ExpectTheLobby(const std::string& frame) {
    ASSERT_EQ(State(), "EverGreen");
    const auto shown = Frame(frame);
    ExpectDrawn(shown, kTiles);
    for (const char* name : {"StickersBackButton", "NoStickersMessage", "TooltipText", "TooltipArrow", "Shutter"})
      EXPECT_FALSE(Locate(name)) << name;
    const float w = static_cast<float>(engine::screen::Width()), h = static_cast<float>(engine::screen::Height());
    EXPECT_TRUE(ShowsFeed(shown, Vec2(w / 2, h * 0.06f))) << "the rail's strip";
    EXPECT_TRUE(ShowsFeed(shown, Vec2(w * 0.08f, h / 2))) << "beside the tiles";
    for (const std::string& tile : kTiles) {
      const auto at = Locate(tile);
      ASSERT_TRUE(at) << tile;
      EXPECT_EQ(Reach(*at), tile) << "a touch at the centre of " << tile;
      EXPECT_TRUE(Listed(tile)) << tile;
    }
    // The link ended here: it does not start the sticker screen again.
    Say("@seconds 2");
    EXPECT_EQ(State(), "EverGreen");
  }
};

struct NoPackRoad {
  const char* name;
  const char* config;  // none: a fresh data directory the host has not configured yet
  Shape shape;
};
void PrintTo(const NoPackRoad& road, std::ostream* os) { *os << road.name; }
class NoPackLink : public NoPackJourney, public ::testing::WithParamInterface<NoPackRoad> {};

TEST_P(NoPackLink, TheHostsStickersLinkEndsInTheLobby) {
  ASSERT_NO_FATAL_FAILURE(Turn(GetParam().shape.width, GetParam().shape.height));
  if (GetParam().config != nullptr)
    Start(GetParam().config);
  else
    Say("@seconds 1");
  ASSERT_NO_FATAL_FAILURE(FollowTheStickersLink());
  ExpectTheLobby(std::string("no-pack-link-") + GetParam().name);
  EXPECT_TRUE(Tracks("Sticker").empty()) << "no sticker page was shown";
}

INSTANTIATE_TEST_SUITE_P(
    Roads, NoPackLink,
    ::testing::Values(NoPackRoad{"FreshUpright", nullptr, {1080, 1920}},
                      NoPackRoad{"FreshSideways", nullptr, {1920, 1080}},
                      NoPackRoad{"FreshSmallPhone", nullptr, {720, 1280}},
                      NoPackRoad{"NoPacksUpright", kNoPacks, {1080, 1920}},
                      NoPackRoad{"NoPacksSideways", kNoPacks, {1920, 1080}},
                      NoPackRoad{"NoPacksSmallPhone", kNoPacks, {720, 1280}}),
    [](const auto& info) { return std::string(info.param.name); });

class SecondConfiguration : public NoPackJourney, public ::testing::WithParamInterface<Shape> {};

// Without packs the packs tile stays in the lobby and the host's packs link opens the packs menu with no
// button but its close; the sticker link ends in the lobby. A second configuration brings a pack: the
// sticker link, its files not fetched yet, again ends in the lobby, whose tile now opens the pack, and its
// download leads to the sticker screen whose rail holds the pack's stickers.
TEST_P(SecondConfiguration, BringsAPackOfferedOnceItsFilesAreFetched) {
  const Shape shape = GetParam();
  ASSERT_NO_FATAL_FAILURE(Turn(shape.width, shape.height));
  Start(kNoPacks);
  Say({HostState("menu"), "@seconds 1.5"});
  Press("StickersButton");
  Say("@seconds 1.5");
  EXPECT_EQ(State(), "EverGreen") << "the packs tile without packs";
  EXPECT_EQ(Tracks("Sticker Menu Screen").size(), 1u);
  ExpectDrawn(Frame("second-config-tile-" + shape.Name()), kTiles);

  Say({HostState("screen_packs"), "@seconds 2"});
  ASSERT_EQ(State(), "Packs");
  const auto menu = Frame("second-config-empty-packs-" + shape.Name());
  ExpectDrawn(menu, {"PacksCloseButton"});
  EXPECT_EQ(Buttons(), std::vector<std::string>{"PacksCloseButton"});
  EXPECT_TRUE(ShowsFeed(menu, Vec2(shape.width / 2.0f, shape.height / 2.0f))) << "the empty list";
  Press("PacksCloseButton");
  Say("@seconds 2");
  ASSERT_EQ(State(), "EverGreen");

  ASSERT_NO_FATAL_FAILURE(FollowTheStickersLink());
  ExpectTheLobby("second-config-no-pack-" + shape.Name());

  Say({ExampleLine("demo.session", R"({"action":"config")"), "@seconds 2"});
  ASSERT_NO_FATAL_FAILURE(FollowTheStickersLink());
  ExpectTheLobby("second-config-not-fetched-" + shape.Name());
  Press("StickersButton");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "Packs");
  ExpectDrawn(Frame("second-config-packs-" + shape.Name()), {"PackButton_demo_pack", "PacksCloseButton"});
  Press("PackButton_demo_pack");
  Say("@seconds 1.5");
  ASSERT_EQ(State(), "DownloadStickerPackCheck");
  Press("StickersDownloadButton");
  Say({"@seconds 5", "@tap " + std::to_string(shape.width / 2) + " " + std::to_string(shape.height / 2),
       "@seconds 3"});
  ASSERT_EQ(State(), "Stickers");
  ExpectDrawn(Frame("second-config-rail-" + shape.Name()), {"Sticker_sticker_demo_sunset", "StickersBackButton"});
  EXPECT_FALSE(Locate("NoStickersMessage"));
}

INSTANTIATE_TEST_SUITE_P(Shapes, SecondConfiguration,
                         ::testing::Values(Shape{1080, 1920}, Shape{1920, 1080}, Shape{720, 1280}),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace journeys
