// The scanner's back button by state and flags, the popups' buttons, the senders without popups, and
// the popups' medal pictures in the medal picture cache.
#include <gtest/gtest.h>

#include <filesystem>

#include "collection/pack_collection_sender.hpp"
#include "content/data_manager.hpp"
#include "hunt/hint_scanner_nav.hpp"
#include "hunt/medals.hpp"
#include "scenes/hunt_menu_scene_names.hpp"
#include "scenes/scene_names.hpp"
#include "tests/hunt/hint_hunt_fixture.hpp"

namespace hunt_test {
namespace {

namespace names = gt::markers_names;
using NavigationTest = HuntFixture;

// Inactive popups are found too. The result is null outside a scene that has the popup, and the
// tests use it unchecked, so enter the hunt first.
hth::QRCodeDetectedPopupUI* Detected() { return HuntFixture::Find<hth::QRCodeDetectedPopupUI>(); }

// One setting, hthToMedals, decides where back leads. It is changed here after the scanner is
// entered, so its value at the press is what counts.
TEST_F(NavigationTest, BackFromTheScannerByFlag) {
  EnterHunt();
  // Entered through the medal menu: back returns there and codes are ignored meanwhile.
  engine::prefs::SetInt("hthToMedals", 1);
  Back();
  EXPECT_EQ(Current(), State::HTHMainMenu);
  EXPECT_EQ(Stored("ignoreScanning"), 1);
  // The wait is longer than the 2 s confirmation, so a stored 0 means the code was ignored and not
  // merely still pending.
  Lines({"@qr CLUE-16", "@seconds 2.5"});
  EXPECT_EQ(Stored("qrcode_CLUE-16"), 0);

  // Entered through Play: back leaves through the lobby, which stays hidden, to the landing state.
  StateMachine::Instance()->ChangeState(State::HTHQRCapture);
  engine::prefs::SetInt("hthToMedals", 0);
  Lines({"@seconds 0.5", "@press " + std::string(names::kBackButton), "@seconds 2"});
  EXPECT_EQ(Current(), State::HuntTheHint);
  // The landing state alone would not show the way taken; the previous state proves that the lobby
  // was passed through.
  EXPECT_EQ(StateMachine::Instance()->previousState(), State::EverGreen);
  EXPECT_NE(engine::World::FindIncludingInactive(gt::scene_names::kLobbyObject), nullptr);
  // The lobby stayed hidden for this pass, which used the flag up.
  EXPECT_EQ(Stored("returnFromHTHQRCapture"), 0);
}

// Scanner, back, landing screen, close: the lobby shows its tiles and close button, now and on the next entry.
TEST_F(NavigationTest, TheLobbyShowsAgainAfterTheWayBackFromTheScanner) {
  // Answers only grow, so the text is cut at its former length. Otherwise a button listed earlier
  // could pass for one shown now.
  auto buttonsNow = [this] {
    const std::size_t before = Answers().size();
    Lines({"@buttons"});
    return Answers().substr(before);
  };
  EnterHunt();
  Lines({"@press " + std::string(names::kBackButton), "@seconds 2"});
  ASSERT_EQ(Current(), State::HuntTheHint);
  EXPECT_EQ(Stored("returnFromHTHQRCapture"), 0);
  Lines({"@press " + std::string(gt::hunt_menu_names::kLandingCloseButton), "@seconds 2"});
  ASSERT_EQ(Current(), State::EverGreen);
  const std::string lobby = buttonsNow();
  // The line end in the searched text makes the whole name match, not just its beginning.
  for (const char* button : {"HuntTheHintButton", "InteractiveButton", "StickersButton", "LobbyCloseButton"})
    EXPECT_NE(lobby.find(std::string("@button ") + button + "\n"), std::string::npos) << button << "\n" << lobby;
  // A trip into the games and back enters the lobby a second time, which would reveal a hidden
  // flag left over from the first pass.
  Lines({"@press InteractiveButton", "@seconds 1.5", "@press GamesBackButton", "@seconds 2"});
  ASSERT_EQ(Current(), State::EverGreen);
  EXPECT_NE(buttonsNow().find("@button InteractiveButton\n"), std::string::npos);
}

TEST_F(NavigationTest, BackIsInertDuringTheConfirmationAndOnTheClueFoundPopup) {
  EnterHunt();
  auto* back = Find<hth::HTHQRCaptureBack>();
  ASSERT_NE(back, nullptr);
  // Half a second in, the 2 s confirmation is still running. The 1.6 s further down brings the
  // total to 2.1 s and two frames, by which time the popup state is reached.
  Lines({"@qr CLUE-16", "@seconds 0.5"});
  EXPECT_EQ(Stored("ignoreBackButton"), 1);
  back->OnCloseButtonPress();
  Lines({"@frames 2"});
  EXPECT_EQ(Current(), State::HTHQRCapture);
  Lines({"@seconds 1.6"});
  ASSERT_EQ(Current(), State::HTHClueDetected);
  // On the clue-detected popup back returns to the scanner.
  Back();
  EXPECT_EQ(Current(), State::HTHQRCapture);

  // The state is set directly, without solving the clue, because only the back action's answer to
  // it matters here.
  StateMachine::Instance()->ChangeState(State::HTHCongrats);
  Lines({"@frames 2"});
  back->OnCloseButtonPress();
  Lines({"@frames 2"});
  EXPECT_EQ(Current(), State::HTHCongrats);
}

TEST_F(NavigationTest, SendersWithoutTheirPopupLogTheirError) {
  EnterHunt();
  auto* sender = gt::PackCollectionSender::Instance();
  ASSERT_NE(sender, nullptr);
  // Only the sender's links are cut; both calls must then log their error and return without using
  // the popup.
  sender->notificationClueFoundUI = nullptr;
  sender->notificationBobClickedOnUI = nullptr;
  sender->SendClueFoundNotification("Gold Finder", 5);
  sender->SendBobClickedOnNotification(1, 0, "Slimy Bob", "Common", "A bob", engine::Color{});
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "notificationClueFoundUI is NULL and not defined"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "notificationBobClickedOnUI is NULL and not defined"));
}

// Follows one medal picture through its cache: the settings that record it, the file on disk and
// the sprite on the tile. After that the scan is repeated with the file present and again with it
// deleted.
TEST_F(NavigationTest, ThePopupFetchesTheMedalPictureOnceAndRecordsIt) {
  EnterHunt();
  Scan("CLUE-16");
  Lines({"@seconds 1"});
  // Collection 0, medal 0 is m_gold, the medal that owns CLUE-16.
  const std::string uniqueId = gt::DataManager::Instance()->configMedalCollections[0].collectionConfigMedals[0].UniqueIdActive();
  ASSERT_FALSE(uniqueId.empty());
  EXPECT_EQ(Stored("downloaded_ActiveMedalImage_m_gold"), 1);
  EXPECT_EQ(engine::prefs::GetString("uniqueid_ActiveMedalImage_m_gold"), uniqueId);
  EXPECT_EQ(engine::prefs::GetString("downloaded_ActiveMedalImage_m_gold_activeMedalImage"),
            Origin() + "/medals/" + kMedalAsset + ".png");
  EXPECT_EQ(engine::prefs::GetString("downloaded_m_gold_activeMedalImageUrl"), uniqueId + ".png");
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / (uniqueId + ".png")));
  MedalUI* tile = Detected()->medalUI.get();
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(tile->imageShow->sprite);
  // The served medal picture is 64 wide, unlike the clue pictures of 1600 and 1200, so the width
  // tells which one is shown.
  EXPECT_EQ(tile->imageShow->sprite->width, 64);
  EXPECT_FALSE(tile->displayShowName);

  // The next popup for the medal loads the cached file; a file gone from the cache is fetched again.
  const auto fetches = [&] {
    // The server also hands out the clue pictures and the connectivity probe, so only the medal's
    // path is counted.
    const auto log = server.RequestLog();
    return std::count(log.begin(), log.end(), "/medals/" + kMedalAsset + ".png");
  };
  EXPECT_EQ(fetches(), 1);
  // Going back leaves the clue unsolved, so the same code opens the popup again.
  Back();
  Scan("CLUE-16");
  Lines({"@seconds 1"});
  EXPECT_EQ(fetches(), 1);
  // The settings still call the picture downloaded. The second request shows that the file itself
  // is looked for as well.
  std::filesystem::remove(scratch.path() / (uniqueId + ".png"));
  Back();
  Scan("CLUE-16");
  Lines({"@seconds 1"});
  EXPECT_EQ(fetches(), 2);
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / (uniqueId + ".png")));
}

TEST_F(NavigationTest, AFailedMedalFetchIsMarkedForANewFetchAndAChangedUrlFetchesAgain) {
  glowtide::app::LoopbackRoute missing;
  missing.status = 404;
  server.SetRoute("/medals/" + kMedalAsset + ".png", missing);
  EnterHunt();
  Scan("CLUE-16");
  Lines({"@seconds 1"});
  // A failed fetch shows in this flag being 0; the recorded file name is kept, as the next check
  // shows.
  EXPECT_EQ(Stored("downloaded_ActiveMedalImage_m_gold"), 0);
  EXPECT_EQ(engine::prefs::GetString("downloaded_m_gold_activeMedalImageUrl").empty(), false);
  // There may be no sprite or some other one; only a width of 64 would mean the medal picture had
  // arrived.
  EXPECT_FALSE(Detected()->medalUI->imageShow->sprite && Detected()->medalUI->imageShow->sprite->width == 64);

  // Served again, under a changed address of the same asset: fetched and recorded anew.
  server.ClearRoutes();
  // The copy keeps its asset id, which makes the cache id, and only the folder differs. The cached
  // file's name therefore stays the same while the recorded address has to change.
  std::filesystem::create_directories(content.path() / "medals2");
  std::filesystem::copy_file(content.path() / "medals" / (kMedalAsset + ".png"),
                             content.path() / "medals2" / (kMedalAsset + ".png"));
  ClueOptions o;
  o.medalImage = "/medals2/" + kMedalAsset + ".png";
  Back();
  Lines({Config(o), "@frames 3"});
  StateMachine::Instance()->ChangeState(State::HTHQRCapture);
  Lines({"@frames 3"});
  Scan("CLUE-16");
  Lines({"@seconds 1"});
  EXPECT_EQ(Stored("downloaded_ActiveMedalImage_m_gold"), 1);
  EXPECT_EQ(engine::prefs::GetString("downloaded_ActiveMedalImage_m_gold_activeMedalImage"),
            Origin() + o.medalImage);
  ASSERT_TRUE(Detected()->medalUI->imageShow->sprite);
  EXPECT_EQ(Detected()->medalUI->imageShow->sprite->width, 64);
}

TEST_F(NavigationTest, TheMedalDetailPopupShowsTheTileItWasGivenAndItsCloseAllowsAnother) {
  // The configuration's camera check asks once; its Continue starts the app again.
  Lines({Config(), "@frames 8", "@press Continue", "@seconds 1.5"});
  auto* sender = gt::PackCollectionSender::Instance();
  auto* detail = sender->notificationBobClickedOnUI.get();
  ASSERT_NE(detail, nullptr);
  // Set by hand here because no tile is tapped; closing the popup must clear it again.
  gt::DataManager::Instance()->hasBeenClickedOn = true;
  const engine::Color green{0.0f, 1.0f, 0.0f, 1.0f};
  // Collection 1, medal 0 is m_bob. The texts and colour come from the arguments, while the medal
  // id is looked up by these indices.
  sender->SendBobClickedOnNotification(1, 0, "Slimy Bob", "Common", "A bob", green);
  Lines({"@seconds 1"});
  ASSERT_TRUE(Up(detail));
  EXPECT_EQ(TextOf(detail->messageText), "Slimy Bob");
  EXPECT_EQ(TextOf(detail->descriptionText), "A bob");
  EXPECT_EQ(detail->typeCommonText->text, "Common");
  EXPECT_EQ(detail->medalId, "m_bob");
  EXPECT_EQ(detail->medalUI->imageMedal->color, green);
  ASSERT_TRUE(detail->medalUI->imageShow->sprite);
  EXPECT_EQ(detail->medalUI->imageShow->sprite->width, 64);
  // Nothing reported by the popup itself; the tile reports the tap.
  EXPECT_EQ(Sent(Track("AR Successful Trigger", "AR Success_Slimy Bob")), 0);

  Lines({"@press " + std::string(names::kMedalDetailCloseButton), "@seconds 1"});
  EXPECT_FALSE(Up(detail));
  EXPECT_FALSE(gt::DataManager::Instance()->hasBeenClickedOn);
  // An empty type line; indices outside the configuration read nothing.
  sender->SendBobClickedOnNotification(7, 3, "Nobody", "", "", green);
  Lines({"@seconds 1"});
  EXPECT_TRUE(Up(detail));
  EXPECT_EQ(detail->typeCommonText->text, "");
  EXPECT_EQ(detail->medalId, "");
}

TEST_F(NavigationTest, TwoPopupsAskingForOneMedalPictureShareOneRequest) {
  const std::string path = "/medals/" + kMedalAsset + ".png";
  glowtide::app::LoopbackRoute held;
  // The held answer keeps the first popup's request open while the second popup asks for the same
  // picture. With a quick answer the second could simply load the cached file, and sharing would
  // go untested.
  held.hold = true;
  server.SetRoute(path, held);
  EnterHunt();
  Scan("BOB-1");
  auto* sender = gt::PackCollectionSender::Instance();
  sender->SendBobClickedOnNotification(1, 0, "Slimy Bob", "Common", "A bob", engine::Color{});
  Lines({"@seconds 0.5"});
  server.Release(path);
  Lines({"@seconds 1"});
  const auto log = server.RequestLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), path), 1);
  // The two popups have different types, so both are cast to their common base to fit one list.
  for (hth::HintHuntPopup* popup : {static_cast<hth::HintHuntPopup*>(Find<hth::BobCollectedPopupUI>()),
                                    static_cast<hth::HintHuntPopup*>(sender->notificationBobClickedOnUI.get())}) {
    ASSERT_TRUE(popup->medalUI->imageShow->sprite);
    EXPECT_EQ(popup->medalUI->imageShow->sprite->width, 64);
  }
  EXPECT_EQ(Stored("downloaded_ActiveMedalImage_m_bob"), 1);
}

// BOB-1 is worth 25 points. The user's sum starts at 2147483637 and would reach 2147483662, past
// the int range, so it stops at 2147483647. The medal's sum starts at that limit and stays there.
TEST_F(NavigationTest, PointSumsHoldAtTheIntRange) {
  EnterHunt();
  engine::prefs::SetInt("currentUserXp", 2147483647 - 10);
  engine::prefs::SetInt("currentMedalXpm_bob", 2147483647);
  Scan("BOB-1");
  EXPECT_EQ(Stored("currentUserXp"), 2147483647);
  EXPECT_EQ(Stored("currentMedalXpm_bob"), 2147483647);
  // The capture itself still counts, even when its points no longer fit.
  EXPECT_EQ(Stored("medalCountm_bob"), 1);
}

}  // namespace
}  // namespace hunt_test
