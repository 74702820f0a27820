// The notice popups as a user meets them: shown by the host's tile publish or
// a refused code, answered by touching their buttons.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/deep_linker.hpp"
#include "bridge/notification_hth_qr_sender.hpp"
#include "bridge/notification_qr_sender.hpp"
#include "bridge/notification_sender.hpp"
#include "content/application_data.hpp"
#include "engine/android.hpp"
#include "engine/audio.hpp"
#include "engine/paths.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "framework/audio/audio_manager.hpp"
#include "engine/prefs.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/scale_animator.hpp"
#include "scenes/notification_popups.hpp"
#include "showday/dos_screens.hpp"
#include "tests/bridge/bridge_fixture.hpp"

using namespace com::kelvane::glowtide;
using com::kelvane::utils::StateMachine;
using State = com::kelvane::utils::State;
namespace popup_names = com::kelvane::glowtide::notification_popup_names;

namespace {

// The second element of "data" is itself JSON packed into a string, hence the escaped quotes.
// Count compares whole messages, so a change of key order or spacing here would turn each expected
// 1 into 0. A popup sends this text once as it comes up, which makes it the tests' measure of how
// often one was shown.
const std::string kArPrompt = R"({"action":"track","data":["AR Prompt","{\"contentName\":\"ARPrompt_\"}"]})";
// The host's publish carries only a mode and an id, so this text has to come from the app. It is
// checked both in the log line and on the popup.
const std::string kDosText = "Another awesome GLIMMERDASH moment is about to happen on your TV!";

// A day-of-show content item, "dos-tile", in the content model.
void AddDayOfShowTile() {
  // The id has to equal the one in the tests' "ontilepublish" messages.
  auto dos = std::make_shared<BundleMeta>();
  dos->id = "dos-tile";
  dos->contentType = static_cast<int>(Content::ContentTypes::DayOfShow);
  ApplicationData::Shared().content.push_back(dos);
}

// The current pack offers one sticker, so the sticker screen stays up rather than sending the user to the lobby.
void OfferOneSticker() {
  // The assignment replaces the whole list: one pack holding one unlocked sticker, with pack 0 as
  // the current one.
  auto sticker = std::make_shared<BundleMeta>();
  sticker->id = "sunset";
  sticker->state = "unlocked";
  ApplicationData::Shared().stickersList = {std::make_shared<BundleMetaList>(BundleMetaList{sticker})};
  ApplicationData::Shared().currentPackId = 0;
}

// Boots the app with the camera already granted, then builds a second set of popups on a canvas of
// its own, so that tests can reach them through `popups`. Tests send a notice through a sender or
// the bridge, run frames, then read the popup, the host channel, the log and the saved flags. The
// popups hang under `canvas`: once it is destroyed, the pointers in `popups` must not be used
// until they are built again.
class NotificationTest : public bridge_test::BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    // The data path and the permission answer have to stand before Boot. Without the grant the app
    // stops at the camera request, as NoticeOverPermissionTest shows.
    engine::paths::SetPersistentDataPath(dir.string());
    engine::android::SetAnswerPolicy(engine::android::kPermissionCamera, engine::android::AnswerPolicy::Granted);
    Boot();
    // Cleared after Boot, so that a later PlayCount covers only sounds made since.
    engine::audio::ClearPlayLog();

    // The boot scene placed the sound player and the event system.
    auto* manager = AudioManager::Instance();
    ASSERT_NE(manager, nullptr);
    // PlayCount finds the clip by this name.
    manager->dosNotification = std::make_shared<engine::AudioClip>("dos_notification", 1.0);

    // Kept, like the app's own popups, so that entering the idle scene leaves them.
    canvas = engine::World::Create("Canvas");
    engine::World::DontDestroyOnLoad(canvas);
    canvas->AddComponent<engine::ui::Canvas>();
    // A sibling for the popups' layers, so that LayerInFront has something to compare against.
    engine::World::Create("Screens", canvas);
    popups = BuildNotificationPopups(canvas);
    // Gives the popups their first frame. The panel test leaves this step out in its second pass
    // to cover a notice that comes earlier.
    engine::Runtime::Step();

    AddDayOfShowTile();
    machine = StateMachine::Instance();
    linker = DeepLinker::Instance();
  }

  void EnterState(State s) {
    machine->ChangeState(s);
    engine::Runtime::Step();
  }
  // Counts 60 frames to the second. The cast truncates, so 0.5 is added to round to the nearest
  // frame: 0.5 s gives 30.5, so 30 frames.
  static void Run(double seconds) { engine::Runtime::Steps(static_cast<int>(seconds * 60 + 0.5)); }
  // A touch on the button, then long enough for its click and the hide.
  static void Tap(std::string_view button) {
    // A failed ASSERT here leaves only Tap; the calling test runs on and its own checks fail after
    // it.
    ASSERT_TRUE(engine::ui::EventSystem::PressAndRelease(button)) << button;
    Run(1.0);
  }
  static bool Up(const NotificationPopup* popup) {
    // Child 0 is the panel, which does not exist before the popup's first notice, so a notice must
    // have been shown before Up is called. An inactive ancestor also counts as not up.
    return popup->transform().GetChild(0)->gameObject().activeInHierarchy();
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (const auto& t : channel->Texts()) n += t == text;
    return n;
  }
  // Tests store 1 first: a later 0 then proves that an action re-armed the scanners, and a 1 that
  // it left them alone.
  void StoreScanFlags(int value) {
    for (const char* key : {"alreadyCollected", "ignoreScanning"}) engine::prefs::SetInt(key, value);
    engine::prefs::Save();
  }
  // Each popup with a notice that shows it and the name of its cancel button.
  struct Notice {
    std::function<void()> send;
    const NotificationPopup* popup;
    std::string_view cancel;
  };
  // The popup pointers are copied at the call, so the list has to be fetched again after the
  // popups are rebuilt. The senders are looked up only when `send` runs.
  std::vector<Notice> Notices() const {
    return {
        {[] { NotificationSender::Instance()->SendNotifcation("a", "dos-tile"); }, popups.notification,
         popup_names::kNotificationCancelButton},
        {[] { NotificationQrSender::Instance()->SendNotifcation("b"); }, popups.qr,
         popup_names::kNotificationQrCancelButton},
        {[] { NotificationHthQrSender::Instance()->SendNotifcation("c"); }, popups.hthQr,
         popup_names::kNotificationHthQrCancelButton},
    };
  }
  bool LayerInFront(const NotificationPopup* popup) const {
    // The popup's parent is its layer, a direct child of the canvas. The last sibling is the one
    // in front: among three children the layer must have index 2.
    const engine::Transform* layer = popup->transform().parent();
    return layer->GetSiblingIndex() == canvas->transform().childCount() - 1;
  }

  engine::GameObject* canvas = nullptr;
  NotificationPopups popups;
  StateMachine* machine = nullptr;
  DeepLinker* linker = nullptr;
};

}  // namespace

TEST_F(NotificationTest, ADayOfShowTileShowsTheNoticeOnlyAwayFromTheLobbyScannerAndIdle) {
  // A case that shows the notice has to come first: it makes the panel that Up reads in the cases
  // where nothing is shown.
  const std::vector<std::pair<State, bool>> cases = {
      {State::StickersInstructions, true}, {State::Games, true},      {State::EverGreen, false},
      {State::DayOfShow, false},           {State::Iddle, false},
  };
  for (const auto& [state, shown] : cases) {
    SCOPED_TRACE(static_cast<int>(state));
    // Takes down the notice of the case before, which would otherwise still be up and be taken for
    // this one's.
    popups.notification->Hide();
    Run(0.5);
    EnterState(state);
    // Cleared after the state is entered, so that only messages caused by the publish are counted.
    channel->calls.clear();
    bridge->OnNativeMessage(R"({"action":"ontilepublish","data":{"mode":"dos","id":"dos-tile"}})");
    Run(1.0);
    EXPECT_EQ(Up(popups.notification), shown);
    EXPECT_EQ(Count(kArPrompt), shown ? 1 : 0);
  }
}

TEST_F(NotificationTest, DayOfShowNoticeShowsThenContinueTakesTheDayOfShowRoute) {
  // The sticker screen's intro has been seen: the placement instructions stay up under the notice.
  engine::prefs::SetInt("hasShownEvergreenIntro", 1);
  EnterState(State::StickersInstructions);
  StoreScanFlags(1);
  bridge->OnNativeMessage(R"({"action":"ontilepublish","data":{"mode":"dos","id":"dos-tile"}})");
  // Checked before any frame has run: the send is logged within the host's call itself.
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error,
                             "NotificationUI=>::SendNotifcation, message[" + kDosText + "] deeplink[dos-tile]"));
  Run(1.0);
  ASSERT_TRUE(Up(popups.notification));
  EXPECT_EQ(popups.notification->messageText->text, kDosText);
  EXPECT_EQ(popups.notification->deepLinkContentId, "dos-tile");
  EXPECT_EQ(Count(kArPrompt), 1);
  EXPECT_EQ(engine::audio::PlayCount("dos_notification"), 1);
  EXPECT_TRUE(LayerInFront(popups.notification));

  // A second notice replaces the text; the popup is up already, so no second report.
  NotificationSender::Instance()->SendNotifcation("Second", "other");
  Run(1.0);
  EXPECT_EQ(popups.notification->messageText->text, "Second");
  EXPECT_EQ(Count(kArPrompt), 1);

  Tap(popup_names::kNotificationContinueButton);
  EXPECT_FALSE(Up(popups.notification));
  // Through the lobby, which starts the pending day-of-show route.
  EXPECT_EQ(machine->currentState(), State::DayOfShowIntro);
  // The route sets the fixed id "dos", not the id of either notice ("dos-tile", "other").
  EXPECT_EQ(linker->contentId, "dos");
  // Only the scanners' notices re-arm the scanners.
  EXPECT_EQ(SavedInt("alreadyCollected"), 1);
  EXPECT_EQ(SavedInt("ignoreScanning"), 1);
}

TEST_F(NotificationTest, RefusedCodeNoticeContinueRearmsTheScannersAndReturnsToIt) {
  // The day-of-show scene's scanning instructions and main overlay, as that scene sets them.
  auto* instructionsUI = engine::World::Create("DOSInstructions", canvas)->AddComponent<DOSIntructionsUI>();
  // The notice switches off this overlay, while Continue switches on the instructions panel inside
  // it, so the two are checked separately.
  engine::GameObject* overlay = engine::World::Create("Panel", &instructionsUI->gameObject());
  overlay->AddComponent<com::kelvane::animation::ScaleAnimator>();
  engine::GameObject* panel = engine::World::Create("Instructions", overlay);
  instructionsUI->instructions = panel;
  auto* mainUI = engine::World::Create("DOSMain", canvas)->AddComponent<DOSMainUI>();
  engine::GameObject* close = engine::World::Create("DOSClose", &mainUI->gameObject());
  mainUI->closeButton = close;
  EnterState(State::DayOfShow);
  Run(0.5);
  // Over what the day-of-show scene set as it loaded.
  popups.qr->dOSIntructionsUI = instructionsUI;
  popups.qr->dosMainUI = mainUI;
  // Both start switched off, so that finding them on at the end can only be the work of what
  // follows.
  panel->SetActive(false);
  close->SetActive(false);
  StoreScanFlags(1);

  // The refusal itself raises the notice; no sender is called here.
  EXPECT_FALSE(ApplicationData::Shared().CheckDosTrigger("UNKNOWN-CODE"));
  Run(1.0);
  ASSERT_TRUE(Up(popups.qr));
  EXPECT_EQ(popups.qr->messageText->text, "This QR Code is not used in OOZEGALA");
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_EQ(Count(kArPrompt), 1);
  EXPECT_TRUE(LayerInFront(popups.qr));

  Tap(popup_names::kNotificationQrContinueButton);
  EXPECT_FALSE(Up(popups.qr));
  EXPECT_EQ(machine->currentState(), State::DayOfShow);
  EXPECT_EQ(linker->contentId, "qrcode");
  // activeSelf looks at the panel's own switch, whatever the state of the overlay above it, which
  // the notice had turned off.
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(close->activeSelf());
  EXPECT_EQ(SavedInt("alreadyCollected"), 0);
  EXPECT_EQ(SavedInt("ignoreScanning"), 0);
}

TEST_F(NotificationTest, ClueHuntNoticeContinueOpensTheScannerAndAClueHuntMenuHidesIt) {
  StoreScanFlags(1);
  NotificationHthQrSender::Instance()->SendNotifcation("Clue!");
  Run(1.0);
  ASSERT_TRUE(Up(popups.hthQr));
  EXPECT_EQ(popups.hthQr->messageText->text, "Clue!");
  Tap(popup_names::kNotificationHthQrContinueButton);
  EXPECT_EQ(machine->currentState(), State::HTHQRCapture);
  EXPECT_EQ(linker->contentId, "hth");
  EXPECT_EQ(SavedInt("alreadyCollected"), 0);
  EXPECT_EQ(SavedInt("ignoreScanning"), 0);

  // In the second round the notice is sent while HuntTheHint is current and still comes up:
  // entering a menu hides a notice, being in one does not block it.
  for (State menu : {State::HuntTheHint, State::HTHMainMenu}) {
    NotificationHthQrSender::Instance()->SendNotifcation("Again");
    Run(1.0);
    ASSERT_TRUE(Up(popups.hthQr));
    EnterState(menu);
    Run(0.5);
    EXPECT_FALSE(Up(popups.hthQr));
  }
}

TEST_F(NotificationTest, CancelOnlyHides) {
  const std::vector<Notice> cases = Notices();
  OfferOneSticker();
  EnterState(State::Stickers);
  StoreScanFlags(1);
  // Set after the state change and equal to none of the ids the Continue routes set ("dos",
  // "qrcode", "hth"), so any route taken by a cancel would show.
  linker->SetContentId("earlier");
  for (const Notice& c : cases) {
    SCOPED_TRACE(std::string(c.cancel));
    c.send();
    Run(1.0);
    ASSERT_TRUE(Up(c.popup));
    Tap(c.cancel);
    EXPECT_FALSE(Up(c.popup));
    EXPECT_EQ(machine->currentState(), State::Stickers);
    EXPECT_EQ(linker->contentId, "earlier");
    EXPECT_EQ(SavedInt("alreadyCollected"), 1);
    EXPECT_EQ(SavedInt("ignoreScanning"), 1);
  }
}

// A popup makes its panel with its first notice, in the frame the notice arrives, whether or not the popup
// has had its first frame; later notices reuse it.
TEST_F(NotificationTest, APopupMakesItsPanelOnceWithItsFirstNotice) {
  EnterState(State::Stickers);
  // The first pass uses the popups from SetUp, which have had their frame; the second builds new
  // ones and sends to them at once.
  for (const bool beforeFirstFrame : {false, true}) {
    SCOPED_TRACE(beforeFirstFrame ? "before the popups' first frame" : "after it");
    if (beforeFirstFrame) {
      // Takes the old popups with it, so `popups` dangles until it is assigned below.
      engine::World::DestroyImmediate(canvas);
      canvas = engine::World::Create("Canvas");
      engine::World::DontDestroyOnLoad(canvas);
      canvas->AddComponent<engine::ui::Canvas>();
      engine::World::Create("Screens", canvas);
      popups = BuildNotificationPopups(canvas);
    }
    const std::vector<Notice> cases = Notices();
    for (const Notice& c : cases) {
      SCOPED_TRACE(std::string(c.cancel));
      EXPECT_EQ(c.popup->transform().childCount(), 0);
      // The second notice must find the panel of the first: the child count stays at 1.
      for (int notice = 0; notice < 2; ++notice) {
        c.send();
        engine::Runtime::Step();
        // An ASSERT, because Up reads child 0 on the next line.
        ASSERT_EQ(c.popup->transform().childCount(), 1);
        EXPECT_TRUE(Up(c.popup));
        Run(1.0);
        Tap(c.cancel);
        EXPECT_FALSE(Up(c.popup));
      }
    }
  }
  EXPECT_FALSE(sink->Contains("not set"));
}

TEST_F(NotificationTest, NoticesWithoutAPopupAreLoggedAndLost) {
  // The popups are gone from here on, so the test looks only at the log and the host channel,
  // never at `popups`.
  engine::World::DestroyImmediate(canvas);
  sink->Clear();
  NotificationSender::Instance()->SendNotifcation("a", "b");
  NotificationQrSender::Instance()->SendNotifcation("b");
  NotificationHthQrSender::Instance()->SendNotifcation("c");
  Run(1.0);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "notificationUI is NULL and not defined"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "NotificationQrUI is NULL and not defined"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "NotificationHthQrUI is NULL and not defined"));
  // A lost notice must not be reported to the host as shown.
  EXPECT_EQ(Count(kArPrompt), 0);
}

namespace {

// The app's own kept screens, booted as on a fresh install: the camera request screen is up.
class NoticeOverPermissionTest : public bridge_test::BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    engine::paths::SetPersistentDataPath(dir.string());
    // The camera stays ungranted until the app asks, so Boot ends on the request screen. The
    // popups here are the app's own, found by name.
    engine::android::SetAnswerPolicy(engine::android::kPermissionCamera, engine::android::AnswerPolicy::GrantOnAsk);
    Boot();
    AddDayOfShowTile();
  }
  static bool NoticeUp() {
    const engine::GameObject* popup = engine::World::Find(popup_names::kNotificationUI);
    return popup != nullptr && popup->transform().GetChild(0)->gameObject().activeInHierarchy();
  }
};

}  // namespace

TEST_F(NoticeOverPermissionTest, ANoticeShownOverThePermissionScreenCanBePressed) {
  ASSERT_EQ(StateMachine::Instance()->currentState(), State::AllowCameraAsk);
  bridge->OnNativeMessage(R"({"action":"ontilepublish","data":{"mode":"dos","id":"dos-tile"}})");
  engine::Runtime::RunSeconds(1.0);
  ASSERT_TRUE(NoticeUp());
  EXPECT_TRUE(engine::World::Find("AllowMsg")->activeInHierarchy());  // the request screen is still up below

  // The press has to reach the notice's button although the request screen is active as well; this
  // is the point of the test.
  ASSERT_TRUE(engine::ui::EventSystem::PressAndRelease(popup_names::kNotificationCancelButton));
  engine::Runtime::RunSeconds(1.0);
  EXPECT_FALSE(NoticeUp());
  // Cancelling the notice leaves the pending camera request where it was.
  EXPECT_EQ(StateMachine::Instance()->currentState(), State::AllowCameraAsk);
}
