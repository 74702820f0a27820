#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <string>

#include "engine/log.hpp"
#include "engine/runtime.hpp"
#include "engine/world.hpp"
#include "framework/boot/global_element.hpp"
#include "framework/boot/scene_navigation.hpp"
#include "framework/state/state_machine.hpp"
#include "framework/ui/animator_utils.hpp"
#include "framework/ui/scale_animator.hpp"

namespace gt = com::kelvane::glowtide;
using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

namespace {

// A screen of the test scenes: it notes every state it hears, and shows its panel in EverGreen only.
class NotingScreen : public engine::Component {
 public:
  std::vector<State> heard;
  engine::GameObject* panel = nullptr;

 protected:
  void Awake() override {
    connection_ = StateMachine::OnStateChange.Connect(Life(), [this](State s) {
      heard.push_back(s);
      if (panel == nullptr) return;
      if (s == State::EverGreen)
        com::kelvane::animation::AnimatorUtils::ShowAnimatonsInObject(panel, nullptr);
      else
        com::kelvane::animation::AnimatorUtils::HideAnimationsInObject(panel, nullptr);
    });
  }

 private:
  engine::Connection connection_;
};

class SceneNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::log::SetSink(sink);
    for (const char* path : {"T/Start", "T/Lobby", "T/Markers", "T/Dos", "T/Idle"})
      engine::Scenes::Register(path, [path] {
        auto* content = engine::World::Create(std::string(path) + " content");
        // A panel shown without a reset of its own: it counts as shown until it hears otherwise.
        engine::GameObject* panel = engine::World::Create("Panel", content);
        panel->AddComponent<com::kelvane::animation::ScaleAnimator>();
        content->AddComponent<NotingScreen>()->panel = panel;
      });
    engine::Scenes::Load("T/Start");
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::log::SetSink(nullptr);
  }
  // The navigation and the state machine on an object kept across loads, as in the boot scene.
  void Make(std::shared_ptr<gt::SceneList> list) {
    auto* go = engine::World::Create("Managers");
    go->AddComponent<com::kelvane::utils::GlobalElement>();
    machine = go->AddComponent<StateMachine>();
    go->AddComponent<gt::SceneNavigation>(std::move(list));
  }
  static std::shared_ptr<gt::SceneList> List() {
    auto list = std::make_shared<gt::SceneList>();
    list->mainScene = "T/Start";
    list->everGreenScene = "T/Lobby";
    list->markersScene = "T/Markers";
    list->dayOfShowScene = "T/Dos";
    list->idleScence = "T/Idle";
    return list;
  }
  // The state change at the end of this frame, the load completing on the next.
  // A screen on an object kept across loads, there before any state.
  NotingScreen* Kept() {
    auto* go = engine::World::Create("Kept screen");
    go->AddComponent<com::kelvane::utils::GlobalElement>();
    return go->AddComponent<NotingScreen>();
  }
  void Enter(State s) {
    machine->ChangeState(s);
    engine::Runtime::Steps(3);
  }

  std::shared_ptr<engine::CaptureSink> sink = std::make_shared<engine::CaptureSink>();
  StateMachine* machine = nullptr;
};

}  // namespace

TEST_F(SceneNavigationTest, StatesPickTheirScenesAndTheSameSceneIsNotLoadedAgain) {
  Make(List());
  struct Row {
    State state;
    const char* scene;
    bool loads;
  };
  const Row rows[] = {
      {State::EverGreen, "T/Lobby", true},
      {State::Games, "T/Lobby", false},
      {State::StickersInstructions, "T/Lobby", false},
      {State::Packs, "T/Lobby", false},
      {State::EvergreenIntro, "T/Lobby", false},
      {State::DayOfShowIntro, "T/Lobby", false},
      {State::DayOfShowStarted, "T/Dos", true},
      {State::DayOfShow, "T/Dos", false},
      {State::Sticker, "T/Dos", false},  // every other state keeps the scene
      {State::AllowCameraCheck, "T/Dos", false},
      {State::HTHLoad, "T/Markers", true},
      {State::HTHLoad, "T/Markers", false},
      {State::Iddle, "T/Idle", true},
      {State::EverGreen, "T/Lobby", true},
      {State::Init, "T/Lobby", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(gt::ApplicationStates::Name(row.state)));
    const int loads = engine::Scenes::LoadCount();
    Enter(row.state);
    EXPECT_EQ(engine::Scenes::ActivePath(), row.scene);
    EXPECT_EQ(engine::Scenes::LoadCount(), loads + (row.loads ? 1 : 0));
    EXPECT_NE(engine::World::Find(std::string(row.scene) + " content"), nullptr);
  }
  // The markers scene's path is logged before its load, and again when it is already active.
  EXPECT_EQ(sink->Count("=>SceneNavigation::ChangeScene: T/Markers"), 2);
  EXPECT_EQ(engine::World::FindAll<gt::SceneNavigation>().size(), 1u);
}

TEST_F(SceneNavigationTest, MissingListSceneOrBuildLeaveTheCurrentScene) {
  auto list = List();
  list->dayOfShowScene.clear();
  list->idleScence = "T/NotInTheBuild";
  Make(list);
  Enter(State::DayOfShow);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "Scene not set"));
  Enter(State::Iddle);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "T/NotInTheBuild"));
  EXPECT_EQ(engine::Scenes::ActivePath(), "T/Start");
  EXPECT_TRUE(machine->IsCurrentState(State::Iddle));  // the state change stands

  engine::Runtime::Reset();
  sink->Clear();
  engine::Scenes::Load("T/Start");
  Make(nullptr);
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "sceneList not set"));
  Enter(State::EverGreen);
  EXPECT_EQ(engine::Scenes::ActivePath(), "T/Start");
}

// The screens a load creates hear, once and in order, the states announced from the one that started the
// load until the scene was built; the screens that were there already hear nothing twice. A panel that is
// not in its state is hidden from the scene's first drawn frame on, with no hide animation.
TEST_F(SceneNavigationTest, AScenesNewScreensHearTheStatesTheyMissedOnceAndStartInThem) {
  Make(List());
  NotingScreen* kept = Kept();
  machine->ChangeState(State::EverGreen);
  machine->ChangeState(State::Packs);
  engine::Runtime::Steps(1);
  EXPECT_EQ(engine::Scenes::ActivePath(), "T/Start");
  machine->ChangeState(State::HuntTheHint);
  // Built at the end of this frame, and set up there before anything draws it or a touch reaches it.
  engine::Runtime::Steps(1);
  ASSERT_EQ(engine::Scenes::ActivePath(), "T/Lobby");
  EXPECT_EQ(engine::Scenes::LoadCount(), 2);  // the boot scene and one lobby load
  NotingScreen* lobby = engine::World::Find("T/Lobby content")->GetComponent<NotingScreen>();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(lobby->heard, (std::vector<State>{State::EverGreen, State::Packs, State::HuntTheHint}));
  EXPECT_FALSE(lobby->panel->activeSelf());
  engine::Runtime::Steps(1);  // the scene's first frame hears nothing again
  EXPECT_EQ(lobby->heard, (std::vector<State>{State::EverGreen, State::Packs, State::HuntTheHint}));
  EXPECT_EQ(kept->heard, (std::vector<State>{State::EverGreen, State::Packs, State::HuntTheHint}));
  EXPECT_FALSE(lobby->panel->activeSelf());
  EXPECT_EQ(lobby->panel->transform().localScale, engine::Vec3(0.5f));

  // From then on the new screens hear every change as it comes.
  machine->ChangeState(State::EverGreen);
  engine::Runtime::Steps(2);
  EXPECT_EQ(lobby->heard.size(), 4u);
  EXPECT_TRUE(lobby->panel->activeSelf());
  EXPECT_LT(lobby->panel->transform().localScale.x, 1.0f);  // showing, animated
  engine::Runtime::Steps(60);
  EXPECT_EQ(lobby->panel->transform().localScale, engine::Vec3(1.0f));
  EXPECT_EQ(kept->heard.size(), 4u);
}
