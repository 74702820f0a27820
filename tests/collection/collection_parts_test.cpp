// The day-of-show parts that need no running app: tile layout, title lines, sprite-sheet frames, the pack
// overview's layouts and fetches, award pictures and the button base.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "collection/badge_popups.hpp"
#include "collection/collected_tiles.hpp"
#include "collection/pack_popups.hpp"
#include "content/data_manager.hpp"
#include "devtools/debug_button_base.hpp"
#include "engine/http.hpp"
#include "engine/json.hpp"
#include "engine/paths.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "showday/dos_modes.hpp"
#include "tests/support/device_fixture.hpp"
#include "tests/support/refusing_port.hpp"

namespace {

namespace gt = com::kelvane::glowtide;
namespace ui = com::kelvane::ui;
using engine::GameObject;
using engine::World;

// Builds small object trees by hand in the engine's world, calls one part directly and checks what
// it left on the objects, in the settings or in the log. Nearly every test is a table of cases run
// against one shared object, so a part must give its result from the current input alone, whatever
// the case before left behind. The fetching tests point at a local port that refuses connections,
// and engine time moves only when a test runs it.
class CollectionParts : public test_support::DeviceTest {
 protected:
  void TearDown() override {
    // HTTP is shut down while the device fixture still stands, since some of these tests start
    // fetches; the base teardown comes last.
    engine::http::Shutdown();
    DeviceTest::TearDown();
  }
};

// At 674 wide the titles have their base values. At half that, 337, the scales halve (0.69 to
// 0.345, 1 to 0.5) and the offset grows by half, -46 to -69. At 1011, one and a half times as
// wide, only the Gleamcup title changes, by a tenth: 0.69 to 0.759 and -46 to -41.4. A width of 0
// counts as the base width.
TEST_F(CollectionParts, TileWidthScalesTheTitles) {
  struct Case {
    float width, y, gleamcupScale, otherScale;
  };
  const Case cases[] = {{674.0f, -46.0f, 0.69f, 1.0f}, {1011.0f, -41.4f, 0.759f, 1.0f}, {0.0f, -46.0f, 0.69f, 1.0f},
                        {337.0f, -69.0f, 0.345f, 0.5f}};
  DosModes* modes = DosModes::Instance();
  GameObject* tile = World::Create("Tile");
  auto& rect = engine::ui::RectTransform::Ensure(*tile);
  for (std::size_t i = 0; i < 3; ++i) {
    modes->gleamcupTitle[i] = World::Create("Gleamcup", tile);
    modes->glimmerDashTitle[i] = World::Create("GlimmerDash", tile);
    modes->comingSoon[i] = World::Create("ComingSoon", tile);
    // The odd x and z are markers: the scaling may move the title in y only, and the checks below
    // expect 5 and 7 back.
    modes->gleamcupTitle[i]->transform().localPosition = engine::Vec3(5.0f, 0.0f, 7.0f);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    rect.sizeDelta = engine::Vec2(c.width, 100.0f);
    // The same titles are scaled again for each width, so a scaling that multiplied the last
    // result instead of starting from the base would fail from the second case on.
    modes->SetDosButtonScaling(tile);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& t = modes->gleamcupTitle[i]->transform();
      EXPECT_NEAR(t.localPosition.y, c.y, 1e-4);
      EXPECT_EQ(t.localPosition.x, 5.0f);
      EXPECT_EQ(t.localPosition.z, 7.0f);
      EXPECT_NEAR(t.localScale.x, c.gleamcupScale, 1e-5);
      EXPECT_NEAR(modes->glimmerDashTitle[i]->transform().localScale.y, c.otherScale, 1e-5);
      EXPECT_NEAR(modes->comingSoon[i]->transform().localScale.z, c.otherScale, 1e-5);
    }
  }
}

TEST_F(CollectionParts, OnlyTheCurrentModesTileIsActive) {
  DosModes* modes = DosModes::Instance();
  GameObject* tiles[3] = {World::Create("Pre"), World::Create("Day"), World::Create("Live")};
  modes->preModeButton = tiles[0];
  modes->dayModeButton = tiles[1];
  modes->liveModeButton = tiles[2];
  using Mode = DosModes::Mode;
  // The number is the index of the tile expected to be active; -1 matches no index, so after the
  // show or with no mode all three are hidden.
  const std::pair<Mode, int> cases[] = {{Mode::PreShow, 0}, {Mode::DayOfShow, 1}, {Mode::Live, 2},
                                        {Mode::PostShow, -1}, {Mode::None, -1}};
  for (const auto& [mode, active] : cases) {
    // Outside the lobby a change only stores the mode.
    modes->ChangeMode(mode);
    EXPECT_EQ(modes->modeCurrent, mode);
    modes->UpdateButtonVisibility();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tiles[i]->activeSelf(), i == active) << int(mode) << " " << i;
  }
}

// Twenty characters still fit on one line. "Slime oozed out of gunk" has 23 and breaks at its last
// space, index 18, which is dropped; a title without spaces is cut hard after its twentieth
// character.
TEST_F(CollectionParts, TitlesOfMoreThanTwentyCharactersTakeTwoLines) {
  struct Case {
    std::string title;
    bool doubleLine;
    std::string first, second;
  };
  const Case cases[] = {
      {"Twenty chars exactly", false, "TWENTY CHARS EXACTLY", ""},
      {"Slime oozed out of gunk", true, "SLIME OOZED OUT OF", "GUNK"},
      // Spaces at 5, 11 and 19.
      {"Goopy Splats Galore Yeah", true, "GOOPY SPLATS GALORE", "YEAH"},
      {"Supercalifragilisticx", true, "SUPERCALIFRAGILISTIC", "X"},
      {"Twentyfivecharacterslong!", true, "TWENTYFIVECHARACTERS", "LONG!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const auto t = gt::PackCollectionUI::SplitTitle(c.title);
    EXPECT_EQ(t.doubleLine, c.doubleLine);
    // A short title is returned in `single` and a long one in `line1`, so the field to compare
    // depends on the case; `line2` is empty for a short title.
    EXPECT_EQ(c.doubleLine ? t.line1 : t.single, c.first);
    EXPECT_EQ(t.line2, c.second);
  }
}

TEST_F(CollectionParts, SpriteSheetFramesRunLeftToRightFromTheTop) {
  ui::SheetAnimation sheet;
  sheet.Setup(512, 128, 128, 12, 10);
  EXPECT_EQ(sheet.numColumns, 4);
  // Ten frames at 12 a second make a cycle of 10/12 s, about 0.83 s; the sheet's 512 pixels hold
  // four frames of 128 side by side.
  EXPECT_NEAR(sheet.totalAnimationTime, 10.0 / 12.0, 1e-9);
  EXPECT_EQ(sheet.Advance(0.0), 0);
  EXPECT_EQ(sheet.Advance(0.01), std::nullopt);  // the same frame is not cut again
  // Advance takes the time since the start, not the step since the last call: 5.5 frame lengths
  // round down to frame 5. The half keeps the check away from a frame boundary.
  EXPECT_EQ(sheet.Advance(5.5 / 12.0), 5);
  EXPECT_EQ(sheet.Advance(10.0 / 12.0 + 0.001), 0);  // a new cycle
  // Frame 5 of a sheet three rows high: column 1 of the second row from the top.
  const auto rect = ui::FrameRect(5, 4, 128, 128, 512, 384);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->x, 128.0f);
  // y is measured from the bottom edge: two rows down from the top of 384 gives 384 - 2 * 128 =
  // 128.
  EXPECT_EQ(rect->y, 128.0f);

  // Four bytes a pixel, 4 * 4 * 4 = 64; the rows are stored from the top, so byte 0 belongs to the
  // top-left pixel.
  engine::image::Texture pixels{4, 4, std::vector<std::uint8_t>(64, 0)};
  // The top-left 2 x 2 frame: rows 0 and 1 from the top, in picture coordinates y = 2.
  pixels.pixels[0] = 9;
  const auto frame = ui::CutFrame(pixels, *ui::FrameRect(0, 2, 2, 2, 4, 4));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->pixels[0], 9);

  // Nothing to divide by: no frames, never a NaN index.
  for (auto [rate, width, height] : {std::tuple{0, 128, 128}, {12, 0, 128}, {12, 128, 0}}) {
    ui::SheetAnimation broken;
    // The tuple lists the rate first, while Setup takes it after the frame size.
    broken.Setup(512, width, height, rate, 10);
    EXPECT_FALSE(broken.Playable());
    EXPECT_EQ(broken.Advance(1.0), std::nullopt);
  }
  // A frame whose rectangle leaves the sheet is not cut.
  EXPECT_FALSE(ui::FrameRect(9, 4, 128, 128, 512, 256));
  // x 3 plus a width of 2 ends at 5, beyond the picture's 4 columns.
  EXPECT_FALSE(ui::CutFrame(pixels, engine::Rect{3, 0, 2, 2}));
}

// The overview for the configured pack "pack" of `n` stickers whose pictures lie at a refused address.
class PackOverview : public CollectionParts {
 protected:
  // Configures the pack, then builds the popup with every layout filled, and only then runs the
  // setup under test.
  gt::PackStickerCollectionUI* Build(int n) {
    const auto json = engine::json::Document::Parse(R"({"id":"pack","state":"active","stickers":[]})");
    auto pack = std::make_shared<gt::PackConfig>(json->Root());
    for (int j = 0; j < n; ++j) {
      gt::StickerConfig sticker;
      sticker.id = "s" + std::to_string(j);
      sticker.asset_thumbnail_bg = base + "/bg" + std::to_string(j) + ".png";
      sticker.asset_thumbnail = base + "/th" + std::to_string(j) + ".png";
      pack->stickers->push_back(sticker);
    }
    gt::DataManager::Instance()->configsPacks = {pack};
    auto* popup = World::Create("Overview")->AddComponent<gt::PackStickerCollectionUI>();
    for (std::size_t k = 0; k < gt::PackStickerCollectionUI::kLayouts; ++k) {
      popup->stickerBadgeParents[k] = World::Create("Layout" + std::to_string(k + 1), &popup->gameObject());
      // The layout at index k gets k + 1 slots, so four stickers belong to index 3.
      for (std::size_t j = 0; j <= k; ++j) {
        GameObject* slot = World::Create("Slot", popup->stickerBadgeParents[k].get());
        auto* badge = slot->AddComponent<ui::StickerBadgeUI>();
        badge->self = slot;
        popup->stickerBadges[k].emplace_back(badge);
      }
    }
    popup->packId = "pack";
    // The call takes no arguments: the pack id, the configured pack and the slots must all be in
    // place before it.
    popup->SetUpStickerBadgeMeta();
    return popup;
  }
  // Reads the requested addresses back from the log, in order. The prefix is 25 characters long
  // and the closing bracket stays on, which is why the expected addresses end in "]".
  std::vector<std::string> Fetches() const {
    std::vector<std::string> urls;
    for (const auto& line : sink->Lines())
      if (line.text.starts_with("=>GetImage: downloadLink[")) urls.push_back(line.text.substr(25));
    return urls;
  }
  // Must stay declared above `base`, whose initialiser asks it for the port number; members are
  // initialised in order of declaration.
  glowtide::testing::RefusingPort port;
  std::string base = "//127.0.0.1:" + std::to_string(port.Port());
};

TEST_F(PackOverview, FourStickersTakeLayoutFourAndFetchEightPictures) {
  auto* popup = Build(4);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(popup->stickerBadgeParents[k]->activeSelf(), k == 3) << k;
  for (const auto& slot : popup->stickerBadges[3]) EXPECT_TRUE(slot->self->activeSelf());
  engine::Runtime::RunSeconds(3.0);
  // Kept in a variable because each call builds a new vector, and the iterators compared below
  // must come from the same one.
  const auto fetches = Fetches();
  ASSERT_EQ(fetches.size(), 8u);
  // Per slot, its background and then its thumbnail.
  for (int j = 0; j < 4; ++j) {
    const auto bg = std::find(fetches.begin(), fetches.end(), "https:" + base + "/bg" + std::to_string(j) + ".png]");
    const auto th = std::find(fetches.begin(), fetches.end(), "https:" + base + "/th" + std::to_string(j) + ".png]");
    ASSERT_NE(bg, fetches.end());
    ASSERT_NE(th, fetches.end());
    EXPECT_LT(bg, th);
  }
}

TEST_F(PackOverview, SevenStickersChangeNoLayoutAndFetchNothing) {
  auto* popup = Build(7);
  // There is no layout for seven, so the setup leaves all of them active, as they were created.
  for (std::size_t k = 0; k < 6; ++k) EXPECT_TRUE(popup->stickerBadgeParents[k]->activeSelf()) << k;
  engine::Runtime::RunSeconds(1.0);
  EXPECT_TRUE(Fetches().empty());
}

TEST_F(CollectionParts, AwardPicturesShowForEveryEntryOfTheirStickerId) {
  auto* popup = World::Create("Award")->AddComponent<gt::Pack3DAwardUI>();
  // Parallel to `awardImage` by index: "twice" stands at 0 and 2, so both of those pictures show.
  // Moving on to "once" must also hide them again.
  popup->awardId = {"twice", "once", "twice"};
  for (int i = 0; i < 3; ++i) popup->awardImage.emplace_back(World::Create("Picture", &popup->gameObject()));
  const std::pair<const char*, std::vector<bool>> cases[] = {
      {"twice", {true, false, true}}, {"once", {false, true, false}}, {"none", {false, false, false}}};
  for (const auto& [id, shown] : cases) {
    popup->ShowNotificationMessage(std::string("You unlocked ") + id, id);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(popup->awardImage[i]->activeSelf(), shown[i]) << id << i;
    // Entry 2 repeats the id of entry 0, so the first two flags tell whether any picture matched.
    EXPECT_EQ(popup->is3DstickerAwarded, shown[0] || shown[1]) << id;
    EXPECT_EQ(popup->stickerId, id);
  }
}

TEST_F(CollectionParts, PackPicturesAreReadOnlyFromTheCacheOrTheDataFolder) {
  const auto json = engine::json::Document::Parse(R"({"id":"p","state":"active","stickers":[]})");
  auto pack = std::make_shared<gt::PackConfig>(json->Root());
  auto* tile = World::Create("PackTile")->AddComponent<ui::CollectedPackUI>();
  const std::string cache = engine::paths::PersistentDataPath();
  struct Case {
    int cached;
    std::string stored, configured;
    std::optional<std::string> read;
  };
  // The cached flag picks the source: 1 takes the stored path, relative to the cache folder, and 0
  // the configured one. In the second case the stored path climbs out of the folder and is
  // refused, and the valid configured path is not used in its place.
  const Case cases[] = {
      {1, "C/pack.png", "", cache + "/C/pack.png"},
      {1, "../../etc/passwd", cache + "/C/pack.png", std::nullopt},
      {1, "/etc/passwd", "", std::nullopt},
      {0, "", cache + "/C/pack.png", cache + "/C/pack.png"},
      {0, "", "/etc/passwd", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + " " + c.configured);
    engine::prefs::SetInt("downloaded_PackImage_p", c.cached);
    engine::prefs::SetString("downloaded_p_packImageBgURL", c.stored);
    pack->packImage_bgPath = c.configured;
    // Comes after the settings and the configured path are written, because the tile is reused and
    // takes each case's values here.
    tile->InitWithData(pack);
    EXPECT_EQ(tile->PicturePath(), c.read);
  }
}

TEST_F(CollectionParts, ASponsorPictureThatIsNotFetchedLeavesThePlaceholder) {
  glowtide::testing::RefusingPort port;
  auto* popup = World::Create("BadgePopup")->AddComponent<gt::PackCollectionUI>();
  popup->img = World::Create("Sponsor", &popup->gameObject())->AddComponent<engine::ui::Image>();
  popup->placeHolder = std::make_shared<engine::ui::Sprite>();
  for (const std::string& url : {std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/s.png"),
                                "http://127.0.0.1:" + std::to_string(port.Port()) + "/s.png"}) {
    SCOPED_TRACE(url);
    // Set afresh for each address, so that a picture left by one case cannot pass or fail the
    // next.
    popup->img->sprite = popup->placeHolder;
    popup->LoadSponsorImage(url);
    engine::Runtime::RunSeconds(2.0);
    EXPECT_EQ(popup->img->sprite, popup->placeHolder);
    // The file and ftp addresses are turned down with a log line; the http one is accepted and
    // fails at the refused connection, without that line. The log is not cleared between cases,
    // but each line carries its own address.
    EXPECT_EQ(sink->Contains("not a web address[" + url + "]"), !url.starts_with("http"));
  }
}

// Counts through a pointer to the test's own variable, so the count can still be read once the
// component is destroyed.
struct CountingButton : gt::DebugButtonBase {
  int* presses = nullptr;
  void OnButtonPress() override { ++*presses; }
};

TEST_F(CollectionParts, ADestroyedButtonBaseGetsNoClicksAndOtherListenersStillDo) {
  GameObject* go = World::Create("DebugButton");
  auto* button = go->AddComponent<engine::ui::Button>();
  int presses = 0;
  auto* counting = go->AddComponent<CountingButton>();
  counting->presses = &presses;
  // Without an override a click does nothing.
  auto* plain = go->AddComponent<gt::DebugButtonBase>();
  int others = 0;
  auto other = button->onClick.Connect([&] { ++others; });
  button->onClick.Raise();
  EXPECT_EQ(presses, 1);
  World::Destroy(counting);
  World::Destroy(plain);
  // The second click comes a step after the destroy calls. The button object itself lives on, so
  // its other listener reaches 2 while `presses` stays at 1.
  engine::Runtime::Step();
  button->onClick.Raise();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(others, 2);
}

}  // namespace
