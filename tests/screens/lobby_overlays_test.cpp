// The lobby's screens on a bare device: its wait for the AR engine, the canvas fade and the video feature's
// one-time tooltip.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "content/application_data.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/prefs.hpp"
#include "engine/runtime.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "framework/settings/settings.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/scale_animator.hpp"
#include "screens/evergreen_ui.hpp"
#include "screens/lobby_overlays.hpp"
#include "tests/support/device_fixture.hpp"

namespace {

using com::kelvane::glowtide::EvergreenUI;
using com::kelvane::glowtide::MainUICanvas;
using com::kelvane::glowtide::NewTooltipUI;
using com::kelvane::utils::Settings;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

// Gives each test one canvas object to hang its screens on and an event system in the same world,
// so a press can be sent to an object by name. TooltipTest extends this set-up.
class LobbyOverlaysTest : public test_support::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    canvas = engine::World::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    engine::World::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
  }
  // Runs a second of device time after the change, so the checks that follow see the state once
  // its delayed starts and animations have had time to play, not the frame of the change itself.
  static void Enter(State s) {
    StateMachine::Instance()->ChangeState(s);
    engine::Runtime::RunSeconds(1.0);
  }
  engine::GameObject* canvas = nullptr;
};

// Entered before the AR engine runs, the lobby waits for its started notification, once: a later
// notification does not run the delayed start again (which would read the scanner flag, hide the lobby and
// reset the flag).
TEST_F(LobbyOverlaysTest, TheLobbyWaitsForTheArEngineOnceHoweverOftenItIsEntered) {
  // Precondition of the whole test: with the engine already initialised there would be nothing for
  // the lobby to wait for.
  ASSERT_EQ(engine::ar::TrackingEngine::GetInitState(), engine::ar::InitState::NotInitialized);
  engine::GameObject* root = engine::World::Create("EvergreenUI", canvas);
  root->AddComponent<EvergreenUI>();
  engine::GameObject* menu = engine::World::Create("Menu", root);
  engine::ui::RectTransform::Ensure(*menu).sizeDelta = engine::Vec2(300.0f, 300.0f);
  menu->AddComponent<com::kelvane::animation::ScaleAnimator>()->resetOnInit = true;
  engine::prefs::SetInt("returnFromHTHQRCapture", 0);
  // Two entries while the engine is still down, since each could register its own wait. The menu
  // staying inactive shows that neither entry has started the lobby yet.
  Enter(State::EverGreen);
  Enter(State::EverGreen);
  EXPECT_FALSE(menu->activeSelf());

  engine::ar::TrackingEngine::Initialize();
  engine::Runtime::RunSeconds(1.0);
  EXPECT_TRUE(menu->activeSelf());

  // Set only after the first start has run, as a marker. A second delayed start would read the 1,
  // hide the menu and put the flag back to 0, so finding both the 1 and the active menu below
  // proves that it did not run.
  engine::prefs::SetInt("returnFromHTHQRCapture", 1);
  engine::ar::TrackingEngine::Initialize();
  engine::Runtime::RunSeconds(1.0);
  EXPECT_TRUE(engine::ar::TrackingEngine::IsInitialized());
  EXPECT_EQ(engine::prefs::GetInt("returnFromHTHQRCapture"), 1);
  EXPECT_TRUE(menu->activeSelf());
}

// Samples one fade at three moments after the component is added: at 0.45 s alpha is still 0, at
// 1.05 s it lies strictly between 0 and 1, and at 1.65 s it has reached 1.
TEST_F(LobbyOverlaysTest, TheCanvasFadesInAfterHalfASecondAndASecondOneTakesOver) {
  auto* group = canvas->AddComponent<engine::ui::CanvasGroup>();
  auto* first = canvas->AddComponent<MainUICanvas>();
  // No frame has run yet, so the zero comes from adding the component and not from the fade.
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(MainUICanvas::Instance.get(), first);
  engine::Runtime::RunSeconds(0.45);
  EXPECT_EQ(group->alpha, 0.0f);
  engine::Runtime::RunSeconds(0.6);
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 1.0f);
  engine::Runtime::RunSeconds(0.6);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  // Rules out a warning from the first canvas, so the one found at the end can only come from the
  // second taking over.
  EXPECT_FALSE(sink->Contains("MainUICanvas already present"));

  engine::GameObject* other = engine::World::Create("Other");
  other->AddComponent<engine::ui::CanvasGroup>();
  auto* second = other->AddComponent<MainUICanvas>();
  EXPECT_EQ(MainUICanvas::Instance.get(), second);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "MainUICanvas already present, overriding..."));
}

// Adds a tooltip with one dependent object, the arrow, under the canvas. No state is entered here,
// so each test chooses its pack before the tooltip is asked to show.
class TooltipTest : public LobbyOverlaysTest {
 protected:
  void SetUp() override {
    LobbyOverlaysTest::SetUp();
    // Cleared before the tooltip exists, so it starts out as not yet dismissed whatever value the
    // settings held.
    Settings::Instance()->SetHasShownTooltipNewVideoFeature(false);
    go = engine::World::Create("NewTooltip", canvas);
    engine::ui::RectTransform::Ensure(*go).sizeDelta = engine::Vec2(600.0f, 200.0f);
    go->AddComponent<com::kelvane::animation::ScaleAnimator>();
    go->AddComponent<engine::ui::Image>();
    auto* tooltip = go->AddComponent<NewTooltipUI>();
    arrow = engine::World::Create("Arrow", go);
    tooltip->toolTipObjects = {arrow};
  }
  // The current pack's sticker list, of `count` stickers.
  static void CurrentPackHolds(int count) {
    auto list = std::make_shared<com::kelvane::glowtide::BundleMetaList>();
    for (int i = 0; i < count; ++i) list->push_back(std::make_shared<com::kelvane::glowtide::BundleMeta>());
    com::kelvane::glowtide::ApplicationData& model = com::kelvane::glowtide::ApplicationData::Shared();
    // Replaces every pack, which leaves 0 as the only valid index, matching the id set next. A
    // count of 0 still stores a list, unlike a cleared stickersList, which has no pack at all.
    model.stickersList = {list};
    model.currentPackId = 0;
  }
  engine::GameObject* go = nullptr;
  engine::GameObject* arrow = nullptr;
};

TEST_F(TooltipTest, TheTooltipShowsInStickersUntilItIsTappedOnce) {
  CurrentPackHolds(1);
  engine::Runtime::RunSeconds(1.0);
  EXPECT_FALSE(go->activeInHierarchy());

  // Two rounds, because merely showing the tooltip must not use it up: leaving Stickers hides it
  // and coming back shows it again.
  for (int entry = 0; entry < 2; ++entry) {
    Enter(State::Stickers);
    EXPECT_TRUE(go->activeInHierarchy()) << entry;
    EXPECT_TRUE(arrow->activeSelf()) << entry;
    Enter(State::Sticker);
    EXPECT_FALSE(go->activeInHierarchy()) << entry;
    // The arrow is a child of the tooltip, so it would vanish along with it anyway. Checking
    // activeSelf proves that the arrow itself is switched off too.
    EXPECT_FALSE(arrow->activeSelf()) << entry;
  }

  Enter(State::Stickers);
  ASSERT_TRUE(engine::ui::EventSystem::PressAndRelease("NewTooltip"));
  engine::Runtime::RunSeconds(1.0);
  EXPECT_FALSE(go->activeInHierarchy());
  EXPECT_TRUE(Settings::Instance()->HasShownTooltipNewVideoFeature());
  // Leaves and comes back, so the tooltip gets a fresh chance to show and stays hidden because of
  // the stored flag, not just because the tap closed it.
  Enter(State::Sticker);
  Enter(State::Stickers);
  EXPECT_FALSE(go->activeInHierarchy());
}

// The tooltip tells of the video mode by the capture controls, which neither a configuration without packs
// nor an empty pack shows.
TEST_F(TooltipTest, TheTooltipStaysHiddenInStickersWhileTheCurrentPackHasNoStickers) {
  using SetUpPacks = void (*)();
  // Neither lambda captures anything, so both convert to the plain function pointer type and the
  // pairs in the loop below share one type.
  const SetUpPacks noPack = [] { com::kelvane::glowtide::ApplicationData::Shared().stickersList.clear(); };
  const SetUpPacks emptyPack = [] { CurrentPackHolds(0); };
  for (const auto& [name, setUp] : {std::pair{"no pack", noPack}, std::pair{"empty pack", emptyPack}}) {
    setUp();
    Enter(State::Stickers);
    EXPECT_FALSE(go->activeInHierarchy()) << name;
    EXPECT_FALSE(arrow->activeSelf()) << name;
    // Leaves Stickers so that the next case, and the final check, enter it anew with their own
    // pack.
    Enter(State::Sticker);
  }
  // Staying hidden for want of stickers must not count as having been shown, or the entry below
  // would find the tooltip already spent.
  EXPECT_FALSE(Settings::Instance()->HasShownTooltipNewVideoFeature());
  CurrentPackHolds(1);
  Enter(State::Stickers);
  EXPECT_TRUE(go->activeInHierarchy()) << "shown once the pack has a sticker";
}

}  // namespace
