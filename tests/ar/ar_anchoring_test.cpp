// Anchoring on the detected floor in the lobby scene: taps, the tap-and-hold, the tick, the per-state
// resets, the tracker's pause and refused anchors, and the AR camera's switches.
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "ar/ar_anchor_controller.hpp"
#include "ar/ar_tick.hpp"
#include "engine/ar/tracking.hpp"
#include "engine/world.hpp"
#include "framework/boot/application_controller.hpp"
#include "framework/state/state_machine.hpp"
#include "tests/ar/ar_scene_fixture.hpp"
#include "tests/support/frame_checks.hpp"

namespace {

using com::kelvane::ar::ARAnchorController;
using com::kelvane::glowtide::ARTick;
using com::kelvane::utils::ApplicationController;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

// Scripted taps, holds, state changes and tracker commands drive the anchor controller, and the
// tests check where the anchor stands, which events it raised and what the scene shows. The
// fixture listens to the controller's two static signals and appends a word for each to `events`,
// which a test clears just before the step it measures. Expected places come from a hit test at
// the tapped screen point, not from written coordinates. A placement needs ReadyToPlace first,
// which waits until the controller is shown; the tap then runs three frames of its own.
constexpr engine::Vec2 kFirstTap{540, 600};
constexpr engine::Vec2 kSecondTap{300, 500};

class ArAnchoring : public ar_test::ArScene {
 protected:
  // Connected after the base set-up, so nothing raised while the app starts and enters the lobby
  // lands in `events`.
  void SetUp() override {
    ArScene::SetUp();
    changed = ARAnchorController::OnAnchorChanged.Connect([this](engine::GameObject* anchor) {
      // A null anchor means that the placement was forgotten; the separate word lets a test tell a
      // reset from a new placement.
      events.push_back(anchor != nullptr ? "changed" : "changed none");
    });
    set = ARAnchorController::OnAnchorSet.Connect([this](engine::GameObject*) { events.push_back("set"); });
  }
  // Adds 1 for each exact name match; the IsDestroyed check leaves out objects that are destroyed
  // but still listed.
  static int Named(std::string_view name) {
    int n = 0;
    for (engine::GameObject* go : engine::World::Objects()) n += go->name == name && !go->IsDestroyed();
    return n;
  }

  std::vector<std::string> events;
  // The handlers capture `this`, so their connections are held by the fixture they write to.
  engine::Connection changed, set;
};

TEST_F(ArAnchoring, TheFirstTapPlacesAtTheFloorPointAndTheTickThenAnnouncesTheChange) {
  ReadyToPlace();
  events.clear();
  Tap(kFirstTap);
  ASSERT_NE(Controller()->previousAnchor(), nullptr);
  EXPECT_LT(glm::length(AnchorAt() - FloorAt(kFirstTap)), 1e-4f);
  // Only the set event has come after the tap's three frames; the change follows somewhere in the
  // two seconds run below.
  EXPECT_EQ(events, std::vector<std::string>{"set"});
  engine::GameObject* stage = engine::World::Find("AnchorStage");
  ASSERT_NE(stage, nullptr);
  // The stage hangs under the anchor itself, so whatever stands on it follows the anchor when that
  // moves.
  EXPECT_EQ(stage->transform().parent(), &Controller()->previousAnchor()->transform());
  // The tick's show and hide come first.
  Lines({"@seconds 2"});
  EXPECT_EQ(events, (std::vector<std::string>{"set", "changed"}));
  Lines({"@anchor"});
  EXPECT_NE(Answers().find("@anchor "), std::string::npos);
  // The check before this one would also pass on "@anchor none", which contains the same prefix,
  // so the empty answer is ruled out separately.
  EXPECT_EQ(Answers().find("@anchor none"), std::string::npos);
}

TEST_F(ArAnchoring, APlacementShowsTheTargetRingAndThenTheTickOnTheFloor) {
  // The phone held 1.4 m over the floor, looking down at it.
  Lines({"@ar floor found -1.4", "@ar camera 0 0 0 45 0"});
  Enter(State::EverGreen);  // the AR camera now follows the device
  Lines({"@frames 2"});
  ReadyToPlace();
  Tap({540, 960});
  Lines({"@seconds 0.6"});
  test_support::Frame("placement_tick");
  engine::GameObject* tick = engine::World::Find("Tick");
  engine::GameObject* target = engine::World::Find("Target");
  ASSERT_NE(tick, nullptr);
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*tick));
  // The ring at its band, round the tick.
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*target, target->transform().TransformPoint(engine::Vec3(0.18f, 0.0f, 0.0f))));
}

TEST_F(ArAnchoring, BeforeAPlacementARingOnTheFloorShowsWhereATapWouldPlaceOnceAFloorIsFound) {
  Lines({"@ar camera 0 0 0 45 0"});
  Enter(State::EverGreen);
  Lines({"@frames 2"});
  ReadyToPlace();
  // The lookup must include inactive objects, because the ring is expected to be switched off
  // until a floor is found.
  engine::GameObject* indicator = engine::World::FindIncludingInactive("PlaneIndicator");
  ASSERT_NE(indicator, nullptr);
  EXPECT_FALSE(indicator->activeInHierarchy());  // no floor yet: nothing to point at
  Lines({"@ar floor found -1.4", "@frames 2"});
  ASSERT_TRUE(indicator->activeInHierarchy());
  EXPECT_LT(glm::length(indicator->transform().position() - FloorAt({540, 960})), 1e-3f);
  test_support::Frame("placement_indicator");
  EXPECT_TRUE(
      test_support::DrawnAtItsPlace(*indicator, indicator->transform().TransformPoint(engine::Vec3(0.14f, 0.0f, 0.0f))));
  // Out of the placement states it goes with the tick.
  Enter(State::Stickers);
  Lines({"@frames 2"});
  EXPECT_FALSE(indicator->activeInHierarchy());
}

// Once placed, a touch on the floor only arms the hold: the anchor moves when one finger stays down for
// half a second, whatever came just before it and however the frames fall.
TEST_F(ArAnchoring, AOneFingerHoldOfHalfASecondMovesThePlacedAnchorThereEveryTime) {
  ReadyToPlace();
  Tap(kFirstTap);
  Lines({"@seconds 2"});
  Enter(State::Stickers);
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool moves;
  };
  // The two-finger case lasts 0.6 seconds, longer than the half second needed, so only the finger
  // count can stop it. The 0.4 second hold is followed by 40 frames to show that the hold does not
  // complete after the finger is lifted. The last four cases vary the gap after a tap, which must
  // neither cancel nor shorten the hold that follows.
  const Case cases[] = {
      {"a tap", {"@tap 300 500", "@frames 40"}, false},
      {"two fingers held", {"@tap 300 500", "@touches 2 0.6"}, false},
      {"a hold too short", {"@hold 300 500 0.4", "@frames 40"}, false},
      {"a long press", {"@hold 300 500 1.5"}, true},
      {"a tap and at once a hold", {"@tap 300 500", "@hold 300 500 0.6"}, true},
      {"a tap, a frame, a hold", {"@tap 300 500", "@frames 1", "@hold 300 500 0.6"}, true},
      {"a tap, two frames, a hold", {"@tap 300 500", "@frames 2", "@hold 300 500 0.6"}, true},
      {"a tap, a second, a hold", {"@tap 300 500", "@seconds 1", "@hold 300 500 0.6"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back at the first point by a hold there.
    Hold(kFirstTap, 0.7);
    Lines({"@frames 2"});
    // Every case must start from the first point; if the hold back there failed, the comparisons
    // below would mean nothing.
    ASSERT_LT(glm::length(AnchorAt() - FloorAt(kFirstTap)), 1e-4f);
    Lines(c.lines);
    Lines({"@frames 2"});
    EXPECT_EQ(glm::length(AnchorAt() - FloorAt(kSecondTap)) < 1e-4f, c.moves);
    // The two checks together also reject an anchor left at some third place: with `moves` false
    // it would pass the first check but fail this one.
    EXPECT_EQ(glm::length(AnchorAt() - FloorAt(kFirstTap)) < 1e-4f, !c.moves);
    EXPECT_EQ(Named("Anchor"), 1);
  }
}

TEST_F(ArAnchoring, StatesResetShowOrHideTheController) {
  struct Case {
    State state;
    bool resets;
    bool shownAfterASecond;
  };
  // The columns are independent. Games forgets the anchor and stays hidden, GameInstructions
  // forgets it and is shown, and Packs keeps it but hides the controller.
  const Case cases[] = {{State::Games, true, false},    {State::GameInstructions, true, true},
                        {State::EverGreen, true, false}, {State::GameStarted, false, true},
                        {State::Stickers, false, true},  {State::Reposition, false, true},
                        {State::Packs, false, false},    {State::StickersInstructions, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(com::kelvane::glowtide::ApplicationStates::Name(c.state)));
    ReadyToPlace();
    // Cases that do not reset leave their anchor for the next round, so a tap is made only when
    // none stands.
    if (Controller()->previousAnchor() == nullptr) Tap(kFirstTap);
    Lines({"@seconds 2"});
    ASSERT_NE(Controller()->previousAnchor(), nullptr);
    // Each case enters its state from this same one, and the events are cleared afterwards so that
    // only the entry under test is noted.
    Enter(State::Sticker);
    events.clear();
    Enter(c.state);
    EXPECT_EQ(Controller()->previousAnchor() == nullptr, c.resets);
    EXPECT_EQ(events, c.resets ? std::vector<std::string>{"changed none"} : std::vector<std::string>{});
    // Leaving and entering again restarts the wait for the controls; 1.1 seconds is just past the
    // second they take to show.
    Enter(State::Packs);
    Enter(c.state);
    Lines({"@seconds 1.1"});
    EXPECT_EQ(Controller()->gameObject().activeSelf(), c.shownAfterASecond);
  }
  // Resets do not pile up anchor objects: each placement clears the ones a reset forgot.
  EXPECT_LE(Named("Anchor"), 2);
  ReadyToPlace();
  Tap(kFirstTap);
  EXPECT_EQ(Named("Anchor"), 1);
}

TEST_F(ArAnchoring, AResumeSendsTheGameBackToTheMenuAndTheStickersToTheirInstructions) {
  struct Case {
    State from;
    State to;
  };
  // EverGreen stays where it is and notes nothing on resume: entering it has already forgotten the
  // anchor before the events are cleared.
  const Case cases[] = {{State::GameStarted, State::Games},
                        {State::PictureEnd, State::StickersInstructions},
                        {State::EverGreen, State::EverGreen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(com::kelvane::glowtide::ApplicationStates::Name(c.from)));
    ReadyToPlace();
    Tap(kFirstTap);
    Lines({"@seconds 2"});
    Enter(c.from);
    events.clear();
    Lines({"@ar pause", "@frames 1", "@ar resume", "@frames 2"});
    EXPECT_EQ(Current(), c.to);
    // The resume's own reset; entering Games resets once more.
    EXPECT_EQ(events.empty(), c.from == State::EverGreen);
    // GameStarted can note more than one reset, so only the first entry is compared, and only when
    // there is one.
    if (!events.empty()) {
      EXPECT_EQ(events.front(), "changed none");
    }
  }
}

TEST_F(ArAnchoring, ARefusedPlaneAnchorChangesNothing) {
  ReadyToPlace();
  Tap(kFirstTap);
  Lines({"@seconds 2"});
  engine::GameObject* anchor = Controller()->previousAnchor();
  Enter(State::Reposition);
  events.clear();
  Lines({"@ar anchors refuse"});
  Tap(kSecondTap);
  // The pointer itself must be unchanged: the old anchor may be given up only once the tracker has
  // granted a new one.
  EXPECT_EQ(Controller()->previousAnchor(), anchor);
  EXPECT_EQ(engine::World::Find("AnchorStage")->transform().parent(), &anchor->transform());
  EXPECT_TRUE(events.empty());
  Lines({"@ar anchors accept"});
  // The same tap in the same state now moves the anchor, which proves that the refusal alone
  // stopped the first one.
  Tap(kSecondTap);
  EXPECT_LT(glm::length(AnchorAt() - FloorAt(kSecondTap)), 1e-4f);
}

TEST_F(ArAnchoring, ASecondStartedNotificationKeepsOneStateSubscription) {
  // Other parts of the app may listen too, so the count is compared with its value before the
  // second start, not with a fixed number.
  const std::size_t listeners = StateMachine::OnStateChange.ListenerCount();
  engine::ar::TrackingEngine::Initialize();
  Lines({"@frames 2"});
  EXPECT_TRUE(engine::ar::TrackingEngine::IsInitialized());
  EXPECT_EQ(StateMachine::OnStateChange.ListenerCount(), listeners);
}

TEST_F(ArAnchoring, TheArCameraRunsFromTheLobbyOnAndStopsForTheDayOfShow) {
  engine::GameObject* camera = engine::World::Find("Main Camera");
  auto* background = camera->GetComponent<engine::ar::VideoBackground>();
  // The lobby entry that loaded the scene switched it on.
  EXPECT_TRUE(background->enabled());
  EXPECT_TRUE(camera->GetComponent<engine::ar::CameraBehaviour>()->enabled());
  Enter(State::Games);
  EXPECT_TRUE(background->enabled());
  // Games leaves the camera picture on and Init turns it off; EverGreen after it shows that the
  // switch also works in the other direction.
  Enter(State::Init);
  EXPECT_FALSE(background->enabled());
  Enter(State::EverGreen);
  EXPECT_TRUE(background->enabled());
  EXPECT_NE(ApplicationController::Instance()->lightMain(), nullptr);
}

}  // namespace
