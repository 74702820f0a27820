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

namespace {

using com::kelvane::ar::ARAnchorController;
using com::kelvane::glowtide::ARTick;
using com::kelvane::utils::ApplicationController;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

constexpr engine::Vec2 kFirstTap{540, 600};
constexpr engine::Vec2 kSecondTap{300, 500};

class ArAnchoring : public ar_test::ArScene {
 protected:
  void SetUp() override {
    ArScene::SetUp();
    changed = ARAnchorController::OnAnchorChanged.Connect([this](engine::GameObject* anchor) {
      events.push_back(anchor != nullptr ? "changed" : "changed none");
    });
    set = ARAnchorController::OnAnchorSet.Connect([this](engine::GameObject*) { events.push_back("set"); });
  }
  static int Named(std::string_view name) {
    int n = 0;
    for (engine::GameObject* go : engine::World::Objects()) n += go->name == name && !go->IsDestroyed();
    return n;
  }

  std::vector<std::string> events;
  engine::Connection changed, set;
};

TEST_F(ArAnchoring, TheFirstTapPlacesAtTheFloorPointAndTheTickThenAnnouncesTheChange) {
  ReadyToPlace();
  events.clear();
  Tap(kFirstTap);
  ASSERT_NE(Controller()->previousAnchor(), nullptr);
  EXPECT_LT(glm::length(AnchorAt() - FloorAt(kFirstTap)), 1e-4f);
  EXPECT_EQ(events, std::vector<std::string>{"set"});
  engine::GameObject* stage = engine::World::Find("AnchorStage");
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->transform().parent(), &Controller()->previousAnchor()->transform());
  // The tick's show and hide come first.
  Lines({"@seconds 2"});
  EXPECT_EQ(events, (std::vector<std::string>{"set", "changed"}));
  Lines({"@anchor"});
  EXPECT_NE(Answers().find("@anchor "), std::string::npos);
  EXPECT_EQ(Answers().find("@anchor none"), std::string::npos);
}

TEST_F(ArAnchoring, ALaterTapOnlyArmsTheHoldAndAOneFingerHoldMovesTheAnchor) {
  ReadyToPlace();
  Tap(kFirstTap);
  Lines({"@seconds 2"});
  Enter(State::Stickers);
  const engine::Vec3 first = AnchorAt();
  Tap(kSecondTap);
  EXPECT_EQ(AnchorAt(), first);
  // Armed by a tap, then two fingers: the hold is dropped.
  Lines({"@tap 300 500", "@touches 2 0.6"});
  EXPECT_EQ(AnchorAt(), first);
  // Armed, then one finger held for half a second at a new point.
  Lines({"@tap 300 500"});
  Hold(kSecondTap, 0.6);
  Lines({"@frames 2"});
  EXPECT_LT(glm::length(AnchorAt() - FloorAt(kSecondTap)), 1e-4f);
  EXPECT_EQ(Named("Anchor"), 1);
}

TEST_F(ArAnchoring, StatesResetShowOrHideTheController) {
  struct Case {
    State state;
    bool resets;
    bool shownAfterASecond;
  };
  const Case cases[] = {{State::Games, true, false},    {State::GameInstructions, true, true},
                        {State::EverGreen, true, false}, {State::GameStarted, false, true},
                        {State::Stickers, false, true},  {State::Reposition, false, true},
                        {State::Packs, false, false},    {State::StickersInstructions, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(com::kelvane::glowtide::ApplicationStates::Name(c.state)));
    ReadyToPlace();
    if (Controller()->previousAnchor() == nullptr) Tap(kFirstTap);
    Lines({"@seconds 2"});
    ASSERT_NE(Controller()->previousAnchor(), nullptr);
    Enter(State::Sticker);
    events.clear();
    Enter(c.state);
    EXPECT_EQ(Controller()->previousAnchor() == nullptr, c.resets);
    EXPECT_EQ(events, c.resets ? std::vector<std::string>{"changed none"} : std::vector<std::string>{});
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
  EXPECT_EQ(Controller()->previousAnchor(), anchor);
  EXPECT_EQ(engine::World::Find("AnchorStage")->transform().parent(), &anchor->transform());
  EXPECT_TRUE(events.empty());
  Lines({"@ar anchors accept"});
  Tap(kSecondTap);
  EXPECT_LT(glm::length(AnchorAt() - FloorAt(kSecondTap)), 1e-4f);
}

TEST_F(ArAnchoring, ASecondStartedNotificationKeepsOneStateSubscription) {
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
  Enter(State::Init);
  EXPECT_FALSE(background->enabled());
  Enter(State::EverGreen);
  EXPECT_TRUE(background->enabled());
  EXPECT_NE(ApplicationController::Instance()->lightMain(), nullptr);
}

}  // namespace
