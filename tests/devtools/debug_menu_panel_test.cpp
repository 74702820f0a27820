// The developer menu on the booted app: the bridge shows it, its toggle slides the panel, and each button
// acts on the running app and closes the panel.
#include <cmath>
#include <string>
#include <vector>

#include "bridge/notification_sender.hpp"
#include "bridge/notification_ui.hpp"
#include "content/asset_loader.hpp"
#include "content/data_manager.hpp"
#include "devtools/debug_menu_ui.hpp"
#include "engine/screen.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "showday/dos_modes.hpp"
#include "devtools/debug_buttons.hpp"
#include "tests/collection/dos_fixture.hpp"

namespace {

namespace gt = com::kelvane::glowtide;

// The fixture boots the app through DosFixture, sends the bridge's showdebug action and keeps a
// pointer to the menu component. Tests then drive the menu mostly with script lines: Open presses
// the toggle and waits for the panel to come down, while Use opens it, presses one button and
// waits out the slide up. Use therefore needs the panel hidden when it is called, because the
// toggle would close a panel that is already open.
class DebugMenuPanelTest : public dos_test::DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    // The frame run after the message gives the panel its first placement, out of view, which the
    // tests start from.
    Lines({R"({"action":"showdebug","data":{}})", "@frames 1"});
    menu = engine::World::FindFirst<DebugMenuUI>(true);
    ASSERT_NE(menu, nullptr);
  }
  // The anchored y is 0 when the panel is fully shown and HiddenY() when it is out of view, with
  // values in between during a slide.
  float PanelY() const { return engine::ui::RectTransform::Of(*menu->menus.get())->anchoredPosition().y; }
  // Slides the panel down and waits until it is there.
  void Open() {
    // The slide takes 0.2 s, so half a second leaves a wide margin before the position is
    // compared.
    Lines({"@press DebugToggle", "@seconds 0.5"});
    ASSERT_FLOAT_EQ(PanelY(), 0.0f);
  }
  // Opens the panel, presses a button and lets its slide up finish.
  void Use(const std::string& button) {
    Open();
    Lines({"@press " + button, "@seconds 0.5"});
  }
  DebugMenuUI* menu = nullptr;
};

TEST_F(DebugMenuPanelTest, TheToggleSlidesThePanelOverTheInSineEase) {
  const float hidden = menu->HiddenY();
  EXPECT_GT(hidden, 0.0f);
  EXPECT_FLOAT_EQ(PanelY(), hidden);  // placed out of view at its first frame
  EXPECT_TRUE(menu->isHidden);
  EXPECT_TRUE(menu->menus->activeInHierarchy());

  // At half the slide the in-sine ease has covered 1 − cos(π/4) of the way.
  menu->ToggleShowHide();
  // A tenth of a second is half of the 0.2 s slide.
  Lines({"@seconds 0.1"});
  // What is left of the way is cos(π/4), about 0.707: with a hidden y of 1000 the panel would now
  // stand near 707. The check allows 2 % of the hidden height on either side.
  const float midway = hidden * static_cast<float>(std::cos(M_PI / 4.0));
  EXPECT_NEAR(PanelY(), midway, hidden * 0.02f);

  // A toggle mid-slide reverses from where the panel is, without a jump.
  Lines({"@press DebugToggle", "@frames 2"});
  // The flag turns over at the press, not when the slide ends: the panel is still on its way here.
  EXPECT_TRUE(menu->isHidden);
  const float turned = PanelY();
  EXPECT_GT(turned, 0.0f);
  Lines({"@frames 4"});
  // After four more frames the panel is higher but not yet out of view, which a jump to the end
  // position would fail.
  EXPECT_GT(PanelY(), turned);
  EXPECT_LT(PanelY(), hidden);
  Lines({"@seconds 0.5"});
  EXPECT_FLOAT_EQ(PanelY(), hidden);
}

TEST_F(DebugMenuPanelTest, AStateButtonChangesTheStateAtTheFrameEndAndSlidesThePanelUp) {
  Open();
  Lines({"@press DebugStateEverGreen", "@frames 3"});
  EXPECT_EQ(Current(), dos_test::State::EverGreen);
  // Three frames are too few for the slide to finish, so only the flag is checked here and the
  // position after another half second.
  EXPECT_TRUE(menu->isHidden);
  Lines({"@seconds 0.5"});
  EXPECT_FLOAT_EQ(PanelY(), menu->HiddenY());
}

TEST_F(DebugMenuPanelTest, ThePanelFollowsIsEnabledOnceTheAssetsHaveLoaded) {
  // Off comes first because the panel starts active; each pass then has to change its active
  // state.
  for (bool enabled : {false, true}) {
    menu->isEnabled = enabled;
    gt::AssetLoader::DispatchOnAssetsLoaded();
    EXPECT_EQ(menu->menus->activeSelf(), enabled);
  }
  // The event is static and outlives the menu, so the menu has to take its own listener off when
  // it is destroyed. The frame after Destroy lets the removal finish, and a drop of exactly one
  // shows that other listeners stay.
  const std::size_t listeners = gt::AssetLoader::OnAssetsLoaded.ListenerCount();
  engine::World::Destroy(&menu->gameObject());
  Lines({"@frames 1"});
  EXPECT_EQ(gt::AssetLoader::OnAssetsLoaded.ListenerCount(), listeners - 1);
}

TEST_F(DebugMenuPanelTest, TheModeButtonCyclesTheFiveModes) {
  using Mode = DosModes::Mode;
  // Starting from None makes the five expected modes one full cycle that ends where it began.
  DosModes::Instance()->ChangeMode(Mode::None);
  for (Mode next : {Mode::PreShow, Mode::DayOfShow, Mode::Live, Mode::PostShow, Mode::None}) {
    Use("DebugMode");
    EXPECT_EQ(DosModes::Instance()->modeCurrent, next);
  }
}

TEST_F(DebugMenuPanelTest, TheNotificationButtonNeedsAContentIdThenAMessage) {
  auto* button = Find<gt::DebugNotificationButton>();
  ASSERT_NE(button, nullptr);
  auto* popup = gt::NotificationSender::Instance()->notificationUI.get();
  ASSERT_NE(popup, nullptr);
  struct Case {
    std::string message, contentId, error;
  };
  // The last case leaves both fields empty and expects the contentId error, which fixes the order
  // of the checks: contentId first, then message.
  const std::vector<Case> cases = {{"Hello", "", "contentId is NULL or empty"},
                                   {"", "dos_content", "message is NULL or empty"},
                                   {"", "", "contentId is NULL or empty"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message + "/" + c.contentId);
    // Two cases expect the same error text, so a line left from an earlier case could hide a
    // missing one.
    sink->Clear();
    button->message = c.message;
    button->contentId = c.contentId;
    Use("DebugNotification");
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, c.error));
    // The popup's id stays empty until a notification is accepted, so this shows that the refused
    // one never reached it. The accepted one has to come after the loop for that reason.
    EXPECT_TRUE(popup->deepLinkContentId.empty());
  }
  button->message = "Come to the gala";
  button->contentId = "gala_content";
  Use("DebugNotification");
  EXPECT_EQ(popup->deepLinkContentId, "gala_content");
  EXPECT_EQ(popup->messageText->text, "Come to the gala");
}

TEST_F(DebugMenuPanelTest, OrientationButtonsTurnTheScreen) {
  // The sizes are read while the screen is still in portrait. Landscape swaps them, so 1080 by
  // 1920 becomes 1920 by 1080, and the last check expects the first width again.
  const int width = engine::screen::Width(), height = engine::screen::Height();
  Use("DebugLandscapeLeft");
  EXPECT_EQ(engine::screen::GetOrientation(), engine::screen::Orientation::LandscapeLeft);
  EXPECT_EQ(engine::screen::Width(), height);
  EXPECT_EQ(engine::screen::Height(), width);
  Use("DebugLandscapeRight");
  EXPECT_EQ(engine::screen::GetOrientation(), engine::screen::Orientation::LandscapeRight);
  Use("DebugPortrait");
  EXPECT_EQ(engine::screen::GetOrientation(), engine::screen::Orientation::Portrait);
  EXPECT_EQ(engine::screen::Width(), width);
}

TEST_F(DebugMenuPanelTest, TheAwardButtonSendsItsIdOrLogsAnEmptyOne) {
  auto* button = Find<gt::Debug3DStickerAwardButton>();
  ASSERT_NE(button, nullptr);
  // The empty id has to be tried first: the sink is not cleared in between, and a successful send
  // would leave the very line that must be absent here.
  button->message = "";
  Use("DebugAward3DSticker");
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "message is NULL or empty"));
  EXPECT_FALSE(Logged("Pack3DAwardedSender::SendNotificationMessage"));

  button->message = "badge_3";
  Use("DebugAward3DSticker");
  EXPECT_TRUE(Logged("=>Pack3DAwardedSender::SendNotificationMessage, title[Ooze Cruise] id[badge_3]"));
  EXPECT_TRUE(gt::ApplicationData::Shared().HasBeenCollected("badge_3"));
}

TEST_F(DebugMenuPanelTest, CollectByTriggerAndClearTheCollection) {
  EnterScanner();
  Use("DebugCollectDemo");  // the image target's trigger
  Lines({"@seconds 1"});
  EXPECT_TRUE(gt::ApplicationData::Shared().HasBeenCollected("bonus_sticker"));

  // This key has nothing to do with collected stickers; saving it shows that the button empties
  // the whole store.
  engine::prefs::SetInt("FirstTimeLaunch", 1);
  engine::prefs::Save();
  Use("DebugClearCollection");
  EXPECT_TRUE(Logged("ClearCollection()"));
  EXPECT_FALSE(gt::ApplicationData::Shared().HasBeenCollected("bonus_sticker"));
  // Reopened from its file, the store holds nothing.
  const std::string file = (scratch.path() / "settings.db").string();
  engine::prefs::Close();
  engine::prefs::Open(file);
  EXPECT_FALSE(engine::prefs::HasKey("FirstTimeLaunch"));
  EXPECT_FALSE(engine::prefs::HasKey("alreadyCollected"));
}

// The panel's buttons are made the first time it is about to be shown; hidden and shown again, the menu
// keeps that one set, and each of its buttons still slides the panel up.
TEST_F(DebugMenuPanelTest, ShownAgainTheMenuKeepsOneSetOfButtons) {
  // Each message gets its own frame, so the menu is really hidden before it is shown again.
  Lines({R"({"action":"hidedebug","data":{}})", "@frames 1", R"({"action":"showdebug","data":{}})", "@frames 1"});
  const auto named = [&](const std::string& name) {
    int n = 0;
    // The comparison adds 1 for each child with the name and 0 for the others.
    for (engine::Transform* child : menu->menus->transform().children()) n += child->gameObject().name == name;
    return n;
  };
  EXPECT_EQ(named("DebugMode"), 1);
  EXPECT_EQ(named("DebugCollectDemo"), 1);
  // A second set of children, or one the menu does not track, would make the two counts differ.
  EXPECT_EQ(menu->buttons.size(), menu->menus->transform().children().size());
  Use("DebugPortrait");
  EXPECT_TRUE(menu->isHidden);
  EXPECT_FLOAT_EQ(PanelY(), menu->HiddenY());
}

// These tests call the button's method directly, so they can choose the pack, including ones that
// do not exist.
class CollectNextTest : public DebugMenuPanelTest {
 protected:
  // Runs CollectTheNextSticker on `pack` as the menu's button does.
  void CollectNext(int pack) {
    // Tests that call this more than once check for absent lines, so each run starts with an empty
    // log.
    sink->Clear();
    Find<gt::DebugPackCollectionButton>()->CollectTheNextSticker(pack);
    Lines({"@seconds 1"});
  }
  // CollectTheNextSticker sets this index to the pack it was given, but only when that pack has a
  // sticker list.
  static int PackIndex() { return gt::DataManager::Instance()->collectablePackIndex; }
};

TEST_F(CollectNextTest, TheFirstUncollectedBadgeOfThePackIsSentByItsTrigger) {
  EnterScanner();
  // With badge_1 already collected, the search has to pass over it and stop at badge_2.
  Collect("badge_1");
  CollectNext(1);
  EXPECT_EQ(PackIndex(), 1);
  EXPECT_TRUE(Logged("=>CollectTheNextSticker, idToUnlock[badge_2]"));
  EXPECT_TRUE(Logged("=>CollectTheNextSticker, DOS Trigger Id[SLIME-2]"));
  EXPECT_TRUE(gt::ApplicationData::Shared().HasBeenCollected("badge_2"));
}

TEST_F(CollectNextTest, NothingFoundOrNoSuchPackSendsNothing) {
  EnterScanner();
  // Once this sticker is collected, pack 0 has nothing left to find: the id is logged as empty and
  // no trigger follows.
  Collect("bonus_sticker");
  CollectNext(0);
  EXPECT_TRUE(Logged("=>CollectTheNextSticker, idToUnlock[]"));
  EXPECT_FALSE(Logged("DOS Trigger Id"));
  EXPECT_EQ(PackIndex(), 0);

  // Packs 0 and 1 have lists, so 2 is the first index past them and -1 lies below the range.
  for (int pack : {2, -1}) {
    SCOPED_TRACE(pack);
    CollectNext(pack);
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "no sticker list for pack " + std::to_string(pack)));
    EXPECT_FALSE(Logged("idToUnlock"));
    EXPECT_EQ(PackIndex(), 0);  // the index is left as it was
  }
}

TEST_F(CollectNextTest, ABadgeWithoutTriggerIsNotSent) {
  EnterScanner();
  auto* list = gt::ApplicationData::PackList(gt::ApplicationData::Shared().stickersList, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(list->empty());
  // The badge stays uncollected and is still found, so its id is logged, but without a trigger id
  // the method stops before sending.
  list->front()->dosTriggerId.clear();
  CollectNext(0);
  EXPECT_TRUE(Logged("=>CollectTheNextSticker, idToUnlock[bonus_sticker]"));
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "[bonus_sticker] has no DOS trigger id, nothing sent"));
  EXPECT_FALSE(gt::ApplicationData::Shared().HasBeenCollected("bonus_sticker"));
}

}  // namespace
