// The sticker screen, its rail and the sticker-unlocked popup in the running app: a configuration from the
// host with cached stickers, the lobby scene's AR objects and a floor in sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bridge/deep_linker.hpp"
#include "capture/capture_mode_selector.hpp"
#include "capture/capture_names.hpp"
#include "capture/picture_ui.hpp"
#include "content/application_data.hpp"
#include "content/data_manager.hpp"
#include "engine/host.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "ar/ar_object_loader.hpp"
#include "scenes/sticker_screen_names.hpp"
#include "screens/sponsor_logos.hpp"
#include "screens/stickers_carousel.hpp"
#include "tests/ar/ar_scene_fixture.hpp"
#include "tests/support/cached_sticker.hpp"

namespace {

namespace gt = com::kelvane::glowtide;
namespace names = gt::sticker_screen_names;
using ar_test::State;
using gt::BundleMetaRef;
using gt::StickersCarousel;
using gt::StickersCarouselItem;

struct Sticker {
  std::string id;
  std::string state = "unlocked";
  // Further keys of the sticker's record, each with its leading comma.
  std::string extra = "";
};

class StickerScreen : public ar_test::ArScene {
 protected:
  void SetUp() override {
    ArScene::SetUp();
    // What the content loader is asked to place: the settled selection and the first record preloaded.
    selected_ = StickersCarousel::OnItemSelected.Connect([this](BundleMetaRef m) { selected.push_back(m->id); });
    preloaded_ = com::kelvane::ui::Carousel::OnFirstPreloaded.Connect([this](BundleMetaRef m) { selected.push_back(m->id); });
  }
  // The host's configuration of one pack holding `stickers`, each cached already. The editor keeps the
  // current screen through a configuration, so the rail can be watched while it arrives.
  void Configure(const std::vector<Sticker>& stickers, const std::string& packExtra = "") {
    std::string list;
    for (const Sticker& s : stickers) {
      glowtide::testing::StoreCachedSticker(s.id, s.id);
      // Stickers are told apart by the asset id in their thumbnails' addresses.
      const std::string files =
          "http://cdn.test/00000000-0000-0000-0000-" + std::string(12 - s.id.size(), '0') + s.id + "/thumb_";
      list += std::string(list.empty() ? "" : ",") + R"({"id":")" + s.id + R"(","title":")" + s.id +
              R"(","state":")" + s.state + R"(","type":"2d","asset_thumbnail":")" + files +
              R"(foreground.png","asset_thumbnail_bg":")" + files + R"(background.png")" + s.extra + "}";
    }
    engine::host::SetIsEditor(true);
    Lines({R"({"action":"config","data":{"packs":[{"id":"pack","title":"The pack","state":"active",)" + packExtra +
               R"("stickers":[)" +
               list + "]}]}}",
           "@frames 2"});
    engine::host::SetIsEditor(false);
  }
  // The sticker screen with the rail up, past the intro and with an anchor placed.
  void OpenStickers() {
    engine::prefs::SetInt("hasShownEvergreenIntro", 1);
    ReadyToPlace();
    Tap({540, 700});
    Lines({"@seconds 2"});
    ASSERT_EQ(Current(), State::Stickers);
  }
  static StickersCarousel* Rail() {
    engine::GameObject* go = engine::World::Find("StickersCarousel");
    return go != nullptr ? go->GetComponent<StickersCarousel>() : nullptr;
  }
  static StickersCarouselItem* Cell(int i) {
    return Rail()->content->transform().GetChild(i)->gameObject().GetComponent<StickersCarouselItem>();
  }
  // The ids of the current pack's records, and of the records the rail's cells show.
  static std::vector<gt::BundleMeta*> PackRecords() {
    std::vector<gt::BundleMeta*> records;
    const gt::ApplicationData& model = gt::ApplicationData::Shared();
    if (const gt::BundleMetaList* list = gt::ApplicationData::PackList(model.stickersList, model.currentPackId))
      for (const BundleMetaRef& m : *list) records.push_back(m.get());
    return records;
  }
  std::vector<std::string> Buttons() {
    answers.str("");
    Lines({"@buttons"});
    std::vector<std::string> names;
    std::istringstream in(Answers());
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("@button ")) names.push_back(line.substr(8));
    return names;
  }
  static bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  void Drag(engine::Vec2 from, float dx) {
    Lines({"@drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " + std::to_string(from.x + dx) +
           " " + std::to_string(from.y) + " 1"});
  }
  // One cell's step on screen, from the selected cell, centred at full size.
  static float ScreenStep() {
    const engine::Rect cell =
        Cell(Rail()->GetSelectedId())->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect();
    return cell.width * (Rail()->itemSize + Rail()->itemPadding) / Rail()->itemSize;
  }

  std::vector<std::string> selected;

 private:
  engine::Connection selected_;
  engine::Connection preloaded_;
};

TEST_F(StickerScreen, TheIntroShowsOnceAfterEachConfigurationAndThenTheInstructionsShow) {
  Configure({{"a"}});
  Enter(State::StickersInstructions);
  Lines({"@frames 2"});
  EXPECT_EQ(Current(), State::EvergreenIntro);
  EXPECT_EQ(engine::prefs::GetInt("hasShownEvergreenIntro"), 1);
  // The intro overlay hands back to the state that opened it, which now goes on.
  com::kelvane::utils::StateMachine::Instance()->ChangeToPreviousState();
  Lines({"@seconds 1"});
  EXPECT_EQ(Current(), State::StickersInstructions);
  // No anchor yet: of the screen only the back button is up.
  const std::vector<std::string> up = Buttons();
  EXPECT_TRUE(Has(up, std::string(names::kBackButton)));
  EXPECT_FALSE(Has(up, "Sticker_a"));

  Enter(State::EverGreen);
  Enter(State::StickersInstructions);
  Lines({"@frames 2"});
  EXPECT_EQ(Current(), State::StickersInstructions);

  Configure({{"a"}});
  Enter(State::StickersInstructions);
  Lines({"@frames 2"});
  EXPECT_EQ(Current(), State::EvergreenIntro);
}

TEST_F(StickerScreen, AStickerDeepLinkStartsTheRailOnItsCellAndPlacesIt) {
  Configure({{"a"}, {"b"}, {"c"}});
  engine::prefs::SetInt("hasShownEvergreenIntro", 1);
  Lines({R"({"action":"state","data":{"id":"c"}})", "@frames 3"});
  ASSERT_EQ(Current(), State::StickersInstructions);
  Lines({"@seconds 1.1"});
  Tap({540, 700});
  Lines({"@seconds 2"});
  ASSERT_EQ(Current(), State::Stickers);
  EXPECT_EQ(Rail()->GetSelectedId(), 2);
  EXPECT_EQ(selected, std::vector<std::string>{"c"});
  EXPECT_TRUE(gt::DeepLinker::Instance()->contentId.empty());
  EXPECT_NE(out.str().find(R"(["AR Sticker Placement","{\"contentName\":\"Sticker_c\"}"])"), std::string::npos);
}

// A reposition of the placed sticker ends back in Stickers, which rebuilds the rail; neither that nor a photo
// places anything: the deep-linked sticker stays on its cell, reported to the host once.
TEST_F(StickerScreen, MovingOrPhotographingADeepLinkedStickerKeepsItAndItsCell) {
  Configure({{"a"}, {"b"}, {"c"}});
  engine::prefs::SetInt("hasShownEvergreenIntro", 1);
  Lines({"@permission storage granted", R"({"action":"state","data":{"id":"c"}})", "@frames 3", "@seconds 1.1"});
  Tap({540, 700});
  Lines({"@seconds 2"});
  ASSERT_EQ(Current(), State::Stickers);
  auto* loader = engine::World::FindFirst<com::kelvane::ar::ARObjectLoader>(true);
  ASSERT_NE(loader, nullptr);
  auto placements = [this] {
    std::size_t n = 0;
    const std::string sent = out.str();
    for (std::size_t at = sent.find("AR Sticker Placement"); at != std::string::npos;
         at = sent.find("AR Sticker Placement", at + 1))
      ++n;
    return n;
  };
  ASSERT_EQ(placements(), 1u);
  ASSERT_NE(out.str().find(R"(["AR Sticker Placement","{\"contentName\":\"Sticker_c\"}"])"), std::string::npos);

  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit == 0 ? "moved" : "photographed, then moved");
    if (visit == 1) {
      Lines({"@press Shutter", "@frames 8", "@media-wait", "@seconds 1"});
      ASSERT_EQ(Current(), State::PictureEnd);
      Enter(State::Stickers);
    }
    // What the repositioner does: a held finger enters Reposition, its lift returns to the state before.
    Enter(State::Reposition);
    com::kelvane::utils::StateMachine::Instance()->ChangeToPreviousState();
    Lines({"@seconds 2"});
    ASSERT_EQ(Current(), State::Stickers);
    ASSERT_TRUE(loader->current);
    EXPECT_EQ(loader->current->id, "c");
    EXPECT_EQ(Rail()->GetSelectedId(), 2);
    EXPECT_EQ(placements(), 1u);
    EXPECT_EQ(selected, std::vector<std::string>{"c"});
  }
}

// A sticker whose record gives a sponsor image, even an empty one, shows its own sponsor; without the key
// the pack's sponsor is looked for instead.
TEST_F(StickerScreen, AStickersOwnSponsorEvenWithAnEmptyImageTakesThePlaceOfThePacks) {
  Configure({{"own", "unlocked", R"(,"sponsor_image_url":"","sponsor_title":"Own title")"}, {"plain"}},
            R"("sponsor_title":"Pack sponsor","sponsor_image_url":"http://cdn.test/5f0c2a1e-6b7d-4c3a-9e21-0d4b8a7c6eb1/sponsor.png",)");
  OpenStickers();
  SponsorParent* holder = SponsorParent::Find();
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(holder->sponsoredLogoUI);
  const gt::SponsorView& view = *holder->sponsoredLogoUI;
  EXPECT_EQ(selected, std::vector<std::string>{"own"});
  EXPECT_EQ(view.sponsorTitle, std::optional<std::string>("Own title"));
  EXPECT_EQ(view.sponsorStickerImageURL, std::optional<std::string>(""));
  EXPECT_FALSE(sink->Contains("=>NO INDIVIDUAL STICKER SPONSOR LOGO"));
  // Without the key the sticker has no sponsor of its own and the pack's is looked for.
  Lines({"@press Sticker_plain", "@seconds 2"});
  ASSERT_EQ(selected, (std::vector<std::string>{"own", "plain"}));
  EXPECT_NE(view.sponsorTitle, std::optional<std::string>("Own title"));
  EXPECT_TRUE(sink->Contains("=>NO INDIVIDUAL STICKER SPONSOR LOGO"));
}

TEST_F(StickerScreen, CellsAreNamedForSessionsAndADragBesideThemScrollsTheRail) {
  Configure({{"a"}, {"b"}, {"c"}});
  OpenStickers();
  EXPECT_EQ(selected, std::vector<std::string>{"a"});  // the first sticker, preloaded
  const std::vector<std::string> up = Buttons();
  // The selected cell lies under the shutter; the others take presses.
  EXPECT_TRUE(Has(up, "Shutter"));
  EXPECT_FALSE(Has(up, "Sticker_a"));
  EXPECT_TRUE(Has(up, "Sticker_b"));

  Lines({"@press Sticker_b", "@seconds 1"});
  EXPECT_EQ(Rail()->GetSelectedId(), 1);
  EXPECT_EQ(selected, (std::vector<std::string>{"a", "b"}));

  // From the empty strip right of the last cell, leftwards past half a cell: the row follows the finger.
  const engine::Rect rail = Rail()->gameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect();
  Drag({rail.xMax() - 20.0f, rail.center().y}, -0.7f * ScreenStep());
  Lines({"@seconds 1.5"});
  EXPECT_EQ(Rail()->GetSelectedId(), 2);
  EXPECT_EQ(selected, (std::vector<std::string>{"a", "b", "c"}));

  // A swipe that starts and ends on the shutter moves the rail too, and takes no photo.
  const engine::Rect shutter = engine::World::Find("Shutter")->GetComponent<engine::ui::RectTransform>()->ScreenRect();
  ASSERT_GT(shutter.width, 0.7f * ScreenStep());
  const State before = Current();
  Drag({shutter.x + 5.0f, shutter.center().y}, 0.7f * ScreenStep());
  Lines({"@seconds 1.5"});
  ASSERT_EQ(Current(), before);
  EXPECT_EQ(Rail()->GetSelectedId(), 1);
  EXPECT_EQ(selected, (std::vector<std::string>{"a", "b", "c", "b"}));
}

TEST_F(StickerScreen, RecordingKeepsOnlyTheSelectedCellAndTheBackButtonDropsADeepLinkForThePacks) {
  Configure({{"a"}, {"b"}, {"c"}});
  OpenStickers();
  Rail()->MoveToItem(1);
  engine::GameObject* selector = engine::World::FindIncludingInactive(gt::capture_names::kModeSelector);
  ASSERT_NE(selector, nullptr);
  auto cellsUp = [] {
    std::vector<bool> up;
    for (int i = 0; i < Rail()->GetItemsCount(); ++i) up.push_back(Cell(i)->gameObject().activeSelf());
    return up;
  };
  Enter(State::VideoRecording);
  EXPECT_EQ(cellsUp(), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(selector->activeSelf());
  Enter(State::Sticker);
  EXPECT_EQ(cellsUp(), (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(selector->activeSelf());

  gt::DeepLinker::Instance()->SetContentId("c");
  Lines({"@press " + std::string(names::kBackButton), "@seconds 1"});
  EXPECT_EQ(Current(), State::Packs);
  EXPECT_TRUE(gt::DeepLinker::Instance()->contentId.empty());
}

TEST_F(StickerScreen, APackWithNothingToOfferSendsTheUserBackToTheLobby) {
  Configure({{"gone", "hidden"}, {"extra", "bonus"}});
  Enter(State::Stickers);
  Lines({"@frames 2"});
  EXPECT_EQ(Rail()->GetItemsCount(), 0);
  EXPECT_EQ(Current(), State::EverGreen);
}

TEST_F(StickerScreen, ACollectableStickersCellLooksLockedUntilCollected) {
  Configure({{"badge", "collectable"}});
  OpenStickers();
  const engine::ui::Image* thumb = Cell(0)->thumb.get();
  ASSERT_TRUE(thumb->enabled());
  EXPECT_EQ(thumb->color.a, 100.0f / 255.0f);
  EXPECT_EQ(thumb->color.r, 0.0f);
  // Its background is the shipped silhouette, not its own picture.
  ASSERT_TRUE(Cell(0)->background->enabled());
  EXPECT_NE(Cell(0)->background->sprite->name.find("Images/Thumbs/silhouette_thumb.png"), std::string::npos)
      << Cell(0)->background->sprite->name;

  gt::ApplicationData::Shared().UnlockCollectableSticker("badge");
  Enter(State::PictureEnd);
  Enter(State::Stickers);
  Lines({"@frames 3"});
  EXPECT_EQ(Cell(0)->thumb->color.a, 1.0f);
  ASSERT_TRUE(Cell(0)->background->enabled());
  EXPECT_NE(Cell(0)->background->sprite->name.find("thumb_background.png"), std::string::npos);
}

TEST_F(StickerScreen, AConfigurationLeavesNoCellOnAReplacedRecord) {
  Configure({{"a"}, {"b"}, {"c"}});
  OpenStickers();
  enum class During { Resting, Scrolling, Placing };
  for (During during : {During::Resting, During::Scrolling, During::Placing}) {
    SCOPED_TRACE(static_cast<int>(during));
    Configure({{"a"}, {"b"}, {"c"}});
    Rail()->MoveToItem(0);
    selected.clear();
    if (during == During::Scrolling) {
      Rail()->ScrollToNextItem();
      Lines({"@frames 2"});
      ASSERT_TRUE(com::kelvane::ui::CarouselBase::isTweening);
    } else if (during == During::Placing) {
      Rail()->ScrollToNextItem();
      Lines({"@seconds 0.5"});  // settled on b; its placement has begun
      ASSERT_EQ(selected, std::vector<std::string>{"b"});
      selected.clear();
    }
    Configure({{"d"}, {"b2"}});
    ASSERT_EQ(Current(), State::Stickers);
    std::vector<gt::BundleMeta*> shown;
    for (int i = 0; i < Rail()->GetItemsCount(); ++i) shown.push_back(Cell(i)->meta.get());
    EXPECT_EQ(shown, PackRecords());
    Lines({"@seconds 1"});
    EXPECT_FALSE(com::kelvane::ui::CarouselBase::isTweening);
    // Nothing of the old list is announced once the scroll would have ended.
    for (const std::string& id : selected) EXPECT_TRUE(id == "d" || id == "b2") << id;
  }
}

TEST_F(StickerScreen, ACaptureModeChangeFlashesTheSelectedThumbAndTheIconBringsItBack) {
  Configure({{"a"}, {"b"}});
  OpenStickers();
  int hidden = 0;
  auto connection = StickersCarouselItem::OnCarouselThumbHidden.Connect([&] { ++hidden; });
  auto* group = Cell(0)->thumb->gameObject().GetComponent<engine::ui::CanvasGroup>();
  gt::CaptureModeSelector::OnCaptureModeChanged.Raise(gt::CaptureModeSelector::CaptureMode::Video);
  Lines({"@seconds 0.2"});
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(Cell(1)->thumb->gameObject().GetComponent<engine::ui::CanvasGroup>()->alpha, 1.0f);
  Lines({"@seconds 1"});
  EXPECT_EQ(group->alpha, 1.0f);

  // The capture screen's icon going away brings a faded thumb back before the second is up.
  gt::CaptureModeSelector::OnCaptureModeChanged.Raise(gt::CaptureModeSelector::CaptureMode::Photo);
  Lines({"@seconds 0.2"});
  gt::PictureUI::OnPictureIconHidden.Raise();
  Lines({"@seconds 0.2"});
  EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(StickerScreen, AnUnlockRaisesThePopupWhoseButtonsRouteTheStickerAndCloseTheView) {
  Configure({{"a"}, {"b"}});
  OpenStickers();
  auto* dm = gt::DataManager::Instance();
  Lines({"@sounds"});
  dm->UnlockContentId("a");
  dm->UnlockContentId("b");
  answers.str("");
  Lines({"@seconds 1", "@sounds"});
  EXPECT_EQ(Current(), State::StickerUnlock);
  EXPECT_NE(Answers().find("@sound STICKER_UNLOCKED"), std::string::npos);
  // The second unlock is the one the popup opens, as a host deep link would.
  Lines({"@press " + std::string(names::kStickerUnlockStickerButton), "@seconds 1"});
  EXPECT_TRUE(sink->Contains("=>DeepLinker::StartDeepLinkedContentWithId, content[b]"));
  EXPECT_EQ(Current(), State::Stickers);
  EXPECT_EQ(Rail()->GetSelectedId(), 1);

  dm->UnlockContentId("a");
  Lines({"@seconds 1"});
  ASSERT_EQ(Current(), State::StickerUnlock);
  out.str("");
  Lines({"@press " + std::string(names::kStickerUnlockFeedButton), "@seconds 1"});
  EXPECT_NE(out.str().find(R"({"action":"close","data":[]})"), std::string::npos);
  EXPECT_EQ(Current(), State::Iddle);
}

// The authored "Coming Soon" game unlocked while its app data file cannot be written (a folder stands
// where the write's temporary file goes): no popup and no unlock sound, however long the user waits. Once a
// later save (as a download's end makes) writes the file, the popup comes up for the game, in the
// first frame in which the file on the disk holds the game unlocked.
TEST_F(StickerScreen, AnUnlockIsAnnouncedOnlyOnceTheAppDataFileHoldsIt) {
  Configure({{"a"}});
  OpenStickers();
  auto* dm = gt::DataManager::Instance();
  const std::filesystem::path file = dm->GetDataPath();
  const std::filesystem::path obstacle = file.string() + ".tmp";
  std::filesystem::create_directories(obstacle / "held");
  const auto gameUnlockedOnDisk = [&] {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find(R"("id":"game_2")");
    const auto next = text.find(R"({"id":)", at + 1);
    return at != std::string::npos && text.substr(at, next - at).find(R"("locked":false)") != std::string::npos;
  };
  Lines({"@sounds"});
  dm->UnlockContentId("game_2");
  answers.str("");
  Lines({"@seconds 3", "@sounds"});
  EXPECT_EQ(Current(), State::Stickers);
  EXPECT_EQ(Answers().find("@sound STICKER_UNLOCKED"), std::string::npos);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "cannot write"));
  EXPECT_FALSE(gameUnlockedOnDisk());

  std::filesystem::remove_all(obstacle);
  dm->SaveApplicationData();
  int frames = 0;
  for (; frames < 120 && Current() != State::StickerUnlock; ++frames) {
    EXPECT_EQ(Current(), State::Stickers);
    Lines({"@frames 1"});
  }
  ASSERT_EQ(Current(), State::StickerUnlock);
  EXPECT_TRUE(gameUnlockedOnDisk()) << "the popup came up before the file held the unlock";
  answers.str("");
  Lines({"@seconds 1", "@sounds"});
  EXPECT_NE(Answers().find("@sound STICKER_UNLOCKED"), std::string::npos);
  // The popup names the game.
  Lines({"@press " + std::string(names::kStickerUnlockStickerButton), "@seconds 1"});
  EXPECT_TRUE(sink->Contains("=>DeepLinker::StartDeepLinkedContentWithId, content[game_2]"));
}

}  // namespace
