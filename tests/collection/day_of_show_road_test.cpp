// The day-of-show road through the app: codes read by the scanner, the image target, the sender's guard
// and bonus content, and the badge popups' chain back to the scanner or the lobby.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

#include "collection/pack_collection_sender.hpp"
#include "collection/pack_popups.hpp"
#include "content/data_manager.hpp"
#include "engine/qr/scanner.hpp"
#include "engine/render/compositor.hpp"
#include "engine/screen.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "scenes/dos_scene.hpp"
#include "showday/dos_modes.hpp"
#include "showday/dos_triggers.hpp"
#include "tests/collection/dos_fixture.hpp"
#include "tests/support/qr_fixture.hpp"

namespace {

using namespace dos_test;
namespace names = gt::dos_names;
namespace flags = gt::dos_flags;

class DayOfShowRoad : public DosFixture {
 protected:
  bool Green() const { return Named(names::kScanLineGreen)->activeSelf(); }
  bool ScanLine() const { return Named(names::kScanLine)->activeSelf(); }
  gt::PackCollectionUI* BadgePopup() const { return Find<gt::PackCollectionUI>(); }
  std::string NoticeText() const {
    return engine::World::FindIncludingInactive("NotificationQrMessage")->GetComponent<engine::ui::Text>()->text;
  }
};

TEST_F(DayOfShowRoad, ScannedCodesAreJudgedAfterHalfASecondOfGreen) {
  struct Case {
    const char* code;
    std::vector<std::string> collected;  // before the scan
    bool popup;
    std::string text;  // the badge popup's message, or the notice's
  };
  const Case cases[] = {
      {"SLIME-3", {}, true, "You unlocked TITLE[Ooze Cruise] ID[badge_3] DOS TRIGGER ID[SLIME-3]"},
      // Accepted by the prize rule in any case; the badge is the one it matched.
      {"slime-4", {}, true, "You unlocked TITLE[Splat Attack] ID[badge_4] DOS TRIGGER ID[slime-4]"},
      {"NOT-A-CODE", {}, false, "This QR Code is not used in OOZEGALA"},
      {"towel", {"badge_1", "badge_2"}, false,
       "You only collected 2 of 5!\nYou\u2019re almost there! Finish collecting all 5 badges before redeeming your "
       "prize."},
      {"towel", {"badge_1", "badge_2", "badge_3", "badge_4", "badge_5", "badge_prize"}, false,
       "You already claimed your Zezuv Uvadi. The limit is one per person"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    gt::ApplicationData::Shared().ClearCollectableStickers();
    for (const auto& id : c.collected) Collect(id);
    EnterScanner();
    ASSERT_EQ(Current(), State::DayOfShow);
    ASSERT_EQ(Stored(flags::kIgnoreScanning), 0);
    Lines({std::string("@qr ") + c.code, "@frames 1"});
    EXPECT_TRUE(Green());
    EXPECT_EQ(Stored(flags::kIgnoreScanning), 1);
    Lines({"@seconds 0.45"});
    EXPECT_TRUE(Green());
    EXPECT_FALSE(Up(BadgePopup()));
    Lines({"@seconds 0.1"});
    EXPECT_FALSE(Green());
    EXPECT_FALSE(ScanLine());
    Lines({"@seconds 1"});
    EXPECT_EQ(Up(BadgePopup()), c.popup);
    if (c.popup) {
      EXPECT_EQ(BadgePopup()->messageText->text, c.text);
      const std::string id = c.text.substr(c.text.find("ID[") + 3, 7);
      EXPECT_EQ(Sent(Track("AR Successful Trigger", "AR Success_" + id)), 1);
      EXPECT_FALSE(Named(names::kDosCloseButton)->activeSelf());
    } else {
      EXPECT_EQ(NoticeText(), c.text);
    }
    // Still disarmed until a popup re-arms it.
    EXPECT_EQ(Stored(flags::kIgnoreScanning), 1);
    // As the popup's or the notice's continue would.
    BadgePopup()->Hide();
    flags::StoreInt(flags::kAlreadyCollected, 0);
    flags::StoreInt(flags::kIgnoreScanning, 0);
  }
}

TEST_F(DayOfShowRoad, CodesTwoTenthsApartStartOneConfirm) {
  EnterScanner();
  Lines({"@qr SLIME-3", "@seconds 0.2", "@qr SLIME-5", "@seconds 2"});
  EXPECT_TRUE(Logged("text[SLIME-5] ignoreScanning[1]"));
  EXPECT_EQ(BadgePopup()->messageText->text, "You unlocked TITLE[Ooze Cruise] ID[badge_3] DOS TRIGGER ID[SLIME-3]");
  EXPECT_FALSE(gt::ApplicationData::Shared().HasBeenCollected("badge_5"));
}

TEST_F(DayOfShowRoad, ACodeInTheCameraFeedIsDecodedAndCollected) {
  glowtide::testing::ScratchDir dir;
  const auto png = dir.path() / "code.png";
  ASSERT_TRUE(engine::image::WritePng(glowtide::testing::QrPicture("SLIME-2", 1280, 720), png));
  EnterScanner();
  Lines({"@camera-feed " + png.string(), "@seconds 2.5"});
  EXPECT_TRUE(Up(BadgePopup()));
  EXPECT_TRUE(gt::ApplicationData::Shared().HasBeenCollected("badge_2"));
  // Its bonus content, another sticker, is collected with it.
  EXPECT_TRUE(gt::ApplicationData::Shared().HasBeenCollected("bonus_sticker"));
}

TEST_F(DayOfShowRoad, WithoutARearCameraOrPermissionNothingIsScannedAndTheFeedIsSquare) {
  for (const char* setup : {"@cameras front", "@permission camera denied"}) {
    SCOPED_TRACE(setup);
    Lines({setup, "@screen 2400 1080"});
    EnterLobby();
    EnterScanner();
    EXPECT_EQ(engine::qr::Scanner::IsScanning(), std::string(setup) == "@permission camera denied");
    // The camera view covers the screen as a square of its longer side, centred on it.
    const auto* view = Named(names::kQrCodeReader)->GetComponent<::QRCodeReader>()->rawImage.get();
    ASSERT_NE(view, nullptr);
    const engine::Rect cover = view->rectTransform().ScreenRect();
    EXPECT_NEAR(cover.width, 2400.0f, 0.5f);
    EXPECT_NEAR(cover.height, 2400.0f, 0.5f);
    EXPECT_NEAR(cover.center().x, 1200.0f, 0.5f);
    EXPECT_NEAR(cover.center().y, 540.0f, 0.5f);
    EXPECT_TRUE(ScanLine());
    Lines({"@cameras rear,front", "@permission camera granted", "@screen 1080 1920"});
  }
}

// Without a picture from the rear camera the scanner's view is dark, not a white sheet; with one it shows
// the camera's picture, the viewfinder over it.
TEST_F(DayOfShowRoad, TheScannerViewIsDarkWithoutACameraPictureAndShowsItWithOne) {
  const auto at = [](const engine::image::Texture& frame, int col, int rowFromTop) {
    const std::uint8_t* p = &frame.pixels[(static_cast<std::size_t>(rowFromTop) * frame.width + col) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Inside the viewfinder, off its scan line.
  constexpr int kCol = 540, kRow = 1100;
  for (const char* setup : {"@cameras front", "@permission camera denied"}) {
    SCOPED_TRACE(setup);
    Lines({setup});
    EnterLobby();
    EnterScanner();
    const auto dark = at(engine::render::ComposeScreen(), kCol, kRow);
    for (int c : dark) EXPECT_LT(c, 40) << "a dark view";
    Lines({"@cameras rear,front", "@permission camera granted"});
  }
  EnterLobby();
  EnterScanner();
  const auto feed = at(engine::render::ComposeScreen(), kCol, kRow);
  EXPECT_GT(feed[0] + feed[1] + feed[2], 200) << "the camera's picture";
}

TEST_F(DayOfShowRoad, TheSameCodeTwiceBeforeTheChainEndsCollectsOnce) {
  EnterScanner();
  auto* sender = gt::PackCollectionSender::Instance();
  sender->SendNotificationMessage("SLIME-1");
  // The bonus pack is stored as collected before the popup opens.
  EXPECT_EQ(Stored("collectedbonus_pack"), 1);
  EXPECT_EQ(Stored(flags::kAlreadyCollected), 1);
  EXPECT_EQ(engine::prefs::GetString(flags::kCollectedPackName), "gala_pack");
  EXPECT_EQ(engine::prefs::GetString(flags::kGoToPackThatContainsStickerId), "badge_1");
  Lines({"@seconds 1"});  // the popup opens once the badge is committed
  BadgePopup()->Hide();
  Lines({"@seconds 1"});
  engine::prefs::SetInt("collectedbonus_pack", 0);

  sender->SendNotificationMessage("SLIME-1");
  Lines({"@seconds 1"});
  EXPECT_TRUE(Logged("=>PackCollectionSender::SendNotificationMessage, ERROR, Sticker not recognised id[badge_1]"));
  EXPECT_EQ(Stored("collectedbonus_pack"), 1);
  EXPECT_FALSE(Up(BadgePopup()));
  EXPECT_EQ(Sent(Track("AR Successful Trigger", "AR Success_badge_1")), 2);
}

TEST_F(DayOfShowRoad, ATriggerNoBadgeCarriesLeavesTheScannerArmed) {
  EnterScanner();
  // As the scanner leaves it after a read.
  flags::StoreInt(flags::kIgnoreScanning, 1);
  gt::PackCollectionSender::Instance()->SendNotificationMessage("NOBODY");
  Lines({"@seconds 1"});
  EXPECT_EQ(Stored(flags::kIgnoreScanning), 0);
  EXPECT_EQ(Stored(flags::kAlreadyCollected), 0);
  EXPECT_TRUE(Named(names::kDosCloseButton)->activeSelf());
  EXPECT_FALSE(Up(BadgePopup()));
  EXPECT_EQ(Sent(Track("AR Successful Trigger", "AR Success_")), 0);
}

TEST_F(DayOfShowRoad, ViewBadgesCountsThePackAndContinueEndsAtTheScannerOrThePrizePopup) {
  struct Case {
    int collected;  // of the first badges, before the scan of badge 1 (counted in)
    std::string text;
    bool redeem;
  };
  const Case cases[] = {
      {3, "You collected 3/5 Badges!\nHead to the Prize Pickup Point when you got \u2018em all!", false},
      {5,
       "You collected all the Badges! Scan the final code at the Prize Pickup Point to collect a Zezuv Uvadi! While "
       "Supplies Last",
       true},
      {6, "You collected all 5 Badges and redeemed the towel too!", false},
  };
  const auto& badges = SixBadges();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collected);
    gt::ApplicationData::Shared().ClearCollectableStickers();
    for (int i = 1; i < c.collected; ++i) Collect(badges[std::size_t(i)].id);
    EnterScanner();
    Lines({"@qr SLIME-1", "@seconds 1.5", "@press ViewBadgesButton", "@seconds 0.3"});
    auto* current = Find<gt::PackCurrentCollectionUI>();
    EXPECT_FALSE(Up(current));
    Lines({"@seconds 1"});
    ASSERT_TRUE(Up(current));
    EXPECT_EQ(current->messageText->text, c.text);
    for (std::size_t i = 0; i < gt::PackCurrentCollectionUI::kSlots; ++i)
      EXPECT_EQ(current->stickerBadgesGO[i]->activeSelf(), i < 6) << i;
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(current->stickerBadges[i]->meta->id, badges[i].id);
    // Shown again in each case, the popup still shows one row of six slots, not a second set beside it.
    int shown = 0;
    for (engine::Transform* slot : current->stickerBadgesGO[0]->transform().parent()->children())
      shown += slot->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 6);

    auto* redeem = Find<gt::PackBadgesCompleteRedeemUI>();
    Lines({"@press CurrentCollectionContinueButton", "@seconds 0.5"});
    EXPECT_FALSE(Up(current));
    EXPECT_EQ(Stored(flags::kAlreadyCollected), 0);
    if (c.redeem) {
      EXPECT_EQ(Stored(flags::kIgnoreScanning), 1);
      EXPECT_FALSE(Named(names::kDosCloseButton)->activeSelf());
      Lines({"@seconds 0.6"});
      EXPECT_FALSE(Up(redeem));
      Lines({"@seconds 0.5"});
      ASSERT_TRUE(Up(redeem));
      EXPECT_EQ(redeem->messageText->text,
                "You collected all the Badges!\nScan the final code at the Prize Pickup Point to collect a Zezuv "
                "Uvadi!*");
      Lines({"@press CompleteRedeemContinueButton", "@seconds 1"});
      EXPECT_EQ(Sent(Track("Badge Set Reward Collection", "Badge Set Reward Collection")), 1);
    } else {
      EXPECT_FALSE(Up(redeem));
    }
    EXPECT_EQ(Current(), State::DayOfShow);
    EXPECT_EQ(Stored(flags::kIgnoreScanning), 0);
    EXPECT_TRUE(Named(names::kDosCloseButton)->activeSelf());
    EXPECT_TRUE(Named(names::kDosInstructionsPanel)->activeSelf());
  }
  // Only the progress text reports the collection screen; the redeemed text reports nothing.
  EXPECT_EQ(Sent(Track("AR Badge Collection Screen", "AR Badge Collection Screen")), 1);
  EXPECT_EQ(Sent(Track("Badge Set Completion Screen", "Badge Set Completion Screen")), 1);
}

TEST_F(DayOfShowRoad, ThePrizesViewBadgesEndsAtTheLobby) {
  for (std::size_t i = 0; i < 5; ++i) Collect(SixBadges()[i].id);
  EnterScanner();
  Lines({"@qr towel", "@seconds 1.5"});
  ASSERT_TRUE(Up(BadgePopup()));
  EXPECT_TRUE(BadgePopup()->prizeTriggered);
  // The prize variant: Continue, no View Badges.
  EXPECT_TRUE(Named(names::kBadgeContinueButton)->activeSelf());
  EXPECT_FALSE(Named(names::kViewBadgesButton)->activeSelf());
  gt::PackCollectionSender::Instance()->OpenCurrentCollectionPopup();
  EXPECT_FALSE(BadgePopup()->prizeTriggered);
  Lines({"@seconds 2"});
  EXPECT_EQ(Current(), State::EverGreen);
  EXPECT_FALSE(Up(Find<gt::PackCurrentCollectionUI>()));
  EXPECT_EQ(Sent(Track("AR Successful Trigger Interacted_gala_pack", "AR SuccessOverlay_Continue")), 1);
}

TEST_F(DayOfShowRoad, TheImageTargetSendsPellamOnceInTheLobby) {
  EnterLobby();
  Lines({"@target found Pellam_Brackwater", "@frames 2", "@target lost Pellam_Brackwater", "@frames 2",
         "@target found Pellam_Brackwater", "@frames 2"});
  EXPECT_EQ(sink->Count("=>PackCollectionSender::SendNotificationMessage, dosTriggerId[pellam]"), 1);
  EXPECT_EQ(Sent(Track("AR Successful Trigger", "AR Success_bonus_sticker")), 1);
  EXPECT_TRUE(Up(BadgePopup()));
  EXPECT_EQ(BadgePopup()->messageText->text, "You unlocked TITLE[Pellam] ID[bonus_sticker] DOS TRIGGER ID[pellam]");
  // The popup and its confetti outlived the loads from the boot scene to the lobby.
  EXPECT_TRUE(BadgePopup()->confetti);
  EXPECT_TRUE(Logged("=========================>DetectImage::OnTrackingLost"));
}

TEST_F(DayOfShowRoad, TheHostsDosModeShowsTheLiveTileInTheLobbyThreeTenthsLater) {
  EnterLobby();
  Lines({R"({"action":"ontilepublish","data":{"id":"none","mode":"dos"}})", "@frames 1"});
  DosModes* modes = DosModes::Instance();
  EXPECT_EQ(modes->modeCurrent, DosModes::Mode::Live);
  EXPECT_TRUE(Named(names::kLiveModeTile)->activeSelf());
  EXPECT_FALSE(Named(names::kPreModeTile)->activeSelf());
  EXPECT_FALSE(Named(names::kDayModeTile)->activeSelf());
  EXPECT_TRUE(modes->liveModeButtonAnimator->isHidden);
  Lines({"@seconds 0.25"});
  EXPECT_TRUE(modes->liveModeButtonAnimator->isHidden);
  Lines({"@seconds 0.5"});
  EXPECT_FALSE(modes->liveModeButtonAnimator->isHidden);

  // Outside the lobby a mode only waits for the next showing.
  EnterScanner();
  Lines({R"({"action":"ontilepublish","data":{"id":"none","mode":"pre"}})", "@frames 1"});
  EXPECT_EQ(modes->modeCurrent, DosModes::Mode::PreShow);
  Lines({R"({"action":"ontilepublish","data":{"id":"none","mode":"later"}})", "@frames 1"});
  EXPECT_EQ(modes->modeCurrent, DosModes::Mode::PreShow);
}

TEST_F(DayOfShowRoad, APackTriggerShowsThePackThenItsBadgesAndContinueClosesTheCamera) {
  EnterScanner();
  auto* sender = gt::PackCollectedSender::Instance();
  auto* collected = Find<gt::PackCollectedUI>();
  auto* overview = Find<gt::PackStickerCollectionUI>();
  // A trigger no configured pack carries opens nothing.
  sender->SendNotificationMessage("NO-SUCH-PACK");
  Lines({"@seconds 5"});
  EXPECT_FALSE(Up(collected));
  EXPECT_FALSE(Up(overview));

  sender->SendNotificationMessage("BONUS-PACK");
  EXPECT_EQ(Stored("collectedbonus_pack"), 1);
  // The host hears of it, and the popup opens, once the pack is committed.
  EXPECT_EQ(Sent(Track("AR Successful Trigger", "AR Success_bonus_pack")), 0);
  Lines({"@seconds 1"});
  EXPECT_EQ(Sent(Track("AR Successful Trigger", "AR Success_bonus_pack")), 1);
  ASSERT_TRUE(Up(collected));
  EXPECT_EQ(collected->titleText->text, "Bonus");
  Lines({"@seconds 2.9"});
  EXPECT_TRUE(Up(collected));
  Lines({"@seconds 0.6"});
  EXPECT_FALSE(Up(collected));
  EXPECT_FALSE(Up(overview));
  Lines({"@seconds 1"});
  ASSERT_TRUE(Up(overview));
  // One sticker: the first layout only.
  for (std::size_t k = 0; k < gt::PackStickerCollectionUI::kLayouts; ++k)
    EXPECT_EQ(overview->stickerBadgeParents[k]->activeSelf(), k == 0) << k;
  EXPECT_EQ(overview->stickerBadges[0][0]->meta->id, "bonus_sticker");

  flags::StoreInt(flags::kAlreadyCollected, 1);
  Lines({"@press PackOverviewContinueButton", "@seconds 1"});
  EXPECT_FALSE(Up(overview));
  EXPECT_EQ(Stored(flags::kAlreadyCollected), 0);
  EXPECT_EQ(Current(), State::Iddle);
  EXPECT_EQ(Sent(R"({"action":"close","data":[]})"), 1);
}

TEST_F(DayOfShowRoad, AnAwardNamesTheStickerStoresItAndContinueClosesTheCamera) {
  EnterScanner();
  gt::Pack3DAwardedSender::Instance()->SendNotificationMessage("bonus_sticker");
  EXPECT_TRUE(gt::ApplicationData::Shared().HasBeenCollected("bonus_sticker"));
  EXPECT_EQ(gt::DataManager::Instance()->collectableStickerId, "bonus_sticker");
  auto* award = Find<gt::Pack3DAwardUI>();
  Lines({"@seconds 1"});
  ASSERT_TRUE(Up(award));
  EXPECT_EQ(award->messageText->text, "You unlocked Pellam");
  EXPECT_EQ(award->badgeUI->meta->id, "bonus_sticker");
  Lines({"@press AwardContinueButton", "@seconds 1"});
  EXPECT_FALSE(Up(award));
  EXPECT_EQ(Current(), State::Iddle);
  EXPECT_EQ(Sent(R"({"action":"close","data":[]})"), 1);
}

// The confetti a popup starts is taken away as its popup begins to go, whichever way it goes: its own
// button, the host leading elsewhere (the main overlay then puts its popups away), the award's Continue.
TEST_F(DayOfShowRoad, APopupsConfettiGoesAsThePopupBeginsToHide) {
  const auto flakes = [] {
    int n = 0;
    for (const auto& system : engine::World::FindFirst<CamConfetti>(true)->confetti) n += system->particleCount();
    return n;
  };
  struct Case {
    const char* way;
    std::function<engine::Component*()> open;
    std::vector<std::string> putAway;
  };
  const Case cases[] = {
      {"View Badges",
       [&] {
         Lines({"@qr SLIME-3", "@seconds 0.5"});
         return BadgePopup();
       },
       {"@press ViewBadgesButton"}},
      {"the host's lobby",
       [&] {
         Lines({"@qr SLIME-4", "@seconds 0.5"});
         return BadgePopup();
       },
       {R"({"action":"state","data":{"id":"screen_menu"}})"}},
      {"the award's Continue",
       [] {
         gt::Pack3DAwardedSender::Instance()->SendNotificationMessage("bonus_sticker");
         return Find<gt::Pack3DAwardUI>();
       },
       {"@press AwardContinueButton"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    // Each from a scanner armed again, as a finished chain leaves it.
    flags::StoreInt(flags::kAlreadyCollected, 0);
    flags::StoreInt(flags::kIgnoreScanning, 0);
    EnterScanner();
    engine::Component* popup = c.open();
    for (int f = 0; f < 120 && flakes() == 0; ++f) Lines({"@frames 1"});
    ASSERT_TRUE(Up(popup));
    ASSERT_GT(flakes(), 0) << "its show starts the confetti";
    Lines({"@frames 6"});
    ASSERT_GT(flakes(), 0) << "still in the air while the popup is up";
    // Each frame until the popup begins to hide still has its confetti; from the next frame on it has none (a
    // hide begun late in a frame, after its drawing, is seen to in the next).
    Lines(c.putAway);
    for (int f = 0; f < 60 && Up(popup); ++f) {
      EXPECT_GT(flakes(), 0) << "gone before its popup, frame " << f;
      Lines({"@frames 1"});
    }
    ASSERT_FALSE(Up(popup));
    Lines({"@frames 1"});
    EXPECT_EQ(flakes(), 0);
    Lines({"@seconds 1"});
    EXPECT_EQ(flakes(), 0);
  }
}

// The collection popups are made without their parts: each makes them, once, when it is first asked to show,
// after its first frame as here. It is up as it is asked (or once what it collects is stored), and its button,
// wired then, leads on.
TEST_F(DayOfShowRoad, EachCollectionPopupMakesItsPartsWhenItFirstShows) {
  struct Case {
    const char* popup;
    std::function<void()> show;
    const engine::Component* shown;
    std::string_view button;
    bool waitsForStore = false;  // shows once what it collects is committed, which takes a frame or more
  };
  const Case cases[] = {
      {"current collection", [] { gt::PackCurrentCollectionSender::Instance()->SendNotificationMessage(1, 6, ""); },
       Find<gt::PackCurrentCollectionUI>(), names::kCurrentCollectionContinueButton},
      {"complete redeem", [] { gt::PackBadgesCompleteRedeemSender::Instance()->SendNotificationMessage(); },
       Find<gt::PackBadgesCompleteRedeemUI>(), names::kCompleteRedeemContinueButton},
      {"pack overview", [] { gt::PackStickerCollectionSender::Instance()->SendNotificationMessage("bonus_pack"); },
       Find<gt::PackStickerCollectionUI>(), names::kPackOverviewContinueButton},
      {"pack collected", [] { gt::PackCollectedSender::Instance()->SendNotificationMessage("BONUS-PACK"); },
       Find<gt::PackCollectedUI>(), {}, true},
      {"award", [] { gt::Pack3DAwardedSender::Instance()->SendNotificationMessage("bonus_sticker"); },
       Find<gt::Pack3DAwardUI>(), names::kAwardContinueButton, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.popup);
    flags::StoreInt(flags::kAlreadyCollected, 0);
    EnterScanner();
    ASSERT_NE(c.shown, nullptr);
    EXPECT_EQ(c.shown->transform().childCount(), 0);
    c.show();
    if (c.waitsForStore) {
      // The commit runs beside the frames: how many pass before it lands depends on the machine's load.
      EXPECT_FALSE(Up(c.shown));
      for (int f = 0; f < 600 && !Up(c.shown); ++f) Lines({"@frames 1"});
    }
    EXPECT_GT(c.shown->transform().childCount(), 0);
    EXPECT_TRUE(Up(c.shown));
    if (c.button.empty()) continue;
    Lines({"@seconds 1", "@press " + std::string(c.button), "@seconds 1"});
    EXPECT_FALSE(Up(c.shown));
  }
}

}  // namespace
