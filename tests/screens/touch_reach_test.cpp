// What a touch reaches where the user sees a button: mid-game back buttons under the games' labels and
// icons, and a popup's button over the lobby that opened it.
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world.hpp"
#include "framework/state/state_machine.hpp"
#include "scenes/scene_names.hpp"
#include "tests/app/demo_server_fixture.hpp"

namespace {

using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;
namespace names = com::kelvane::glowtide::scene_names;

class TouchReachTest : public app_test::DemoServerFixture {
 protected:
  void Configure(const std::string& games) {
    Lines({"@permission camera granted", "@seconds 1",
           R"({"action":"config","data":{"games":[)" + games + R"(],"packs":[]}})", "@frames 3", "@press Continue",
           "@seconds 1.5"});
  }
  static State Current() { return StateMachine::Instance()->currentState(); }
  // The centre of the active object of that name.
  static engine::Vec2 CentreOf(std::string_view name) {
    engine::GameObject* go = engine::World::Find(name);
    return go != nullptr ? engine::ui::RectTransform::Of(*go)->ScreenRect().center() : engine::Vec2(-1.0f);
  }
  // The object a touch at the centre of `name` reaches first, or "" for none.
  static std::string TopAtCentreOf(std::string_view name) {
    const auto hits = engine::ui::RaycastAll(CentreOf(name));
    return hits.empty() ? "" : hits.front().gameObject->name;
  }
  void TapCentreOf(std::string_view name) {
    const engine::Vec2 at = CentreOf(name);
    Lines({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@seconds 1"});
  }
  // A tap on the button of that name once a touch at its centre reaches it (several screens reuse a name),
  // waiting up to 10 s for its screen to come up.
  void TapPressable(std::string_view name) {
    for (int wait = 0; wait < 20; ++wait) {
      for (engine::ui::Button* b : engine::World::FindAll<engine::ui::Button>()) {
        if (b->name() != name || !b->IsActiveAndEnabled()) continue;
        const engine::Vec2 at = b->rectTransform().ScreenRect().center();
        const auto hits = engine::ui::RaycastAll(at);
        if (hits.empty() || hits.front().gameObject.get() != &b->gameObject()) continue;
        Lines({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), "@seconds 1"});
        return;
      }
      Lines({"@seconds 0.5"});
    }
    ADD_FAILURE() << "no pressable button " << name;
  }
  bool Sent(const std::string& part) const { return out.str().find(part) != std::string::npos; }
};

struct MidGame {
  const char* id;
  // What the user presses after placement to be in play, and the label or icon then over the back button.
  std::vector<const char*> toPlay;
  const char* over;
};

// In play, the game's score label (mole) or first life icon (basketball) lies over the back button's
// corner; the touch still reaches the button, and leaving ends the game with its report.
TEST_F(TouchReachTest, TheBackButtonLeavesMidGameThroughTheGamesLabelsAndIcons) {
  for (const MidGame& g : {MidGame{"evergreen_whackamole", {"Play"}, "ScoreText"},
                           MidGame{"evergreen_basketball", {"BasketballTutorialNext"}, "LifeIcon0"}}) {
    SCOPED_TRACE(g.id);
    Configure(std::string(R"({"id":")") + g.id + R"("})");
    Lines({R"({"action":"state","data":{"id":"screen_games"}})", "@seconds 1", std::string("@press Start_") + g.id,
           "@seconds 1", "@press " + std::string(names::kEvergreenIntroOkay), "@seconds 1", "@ar floor found",
           "@seconds 1.2", "@tap 540 700", "@seconds 2"});
    ASSERT_EQ(Current(), State::GameStarted);
    for (const char* step : g.toPlay) TapPressable(step);
    Lines({"@seconds 2"});
    ASSERT_NE(engine::World::Find(g.over), nullptr);
    EXPECT_EQ(TopAtCentreOf(names::kGamesBackButton), names::kGamesBackButton);

    TapCentreOf(names::kGamesBackButton);
    EXPECT_EQ(Current(), State::Games);
    EXPECT_TRUE(Sent("Game Ended")) << out.str();
    Lines({"@seconds 1"});
  }
}

// The debug menu's award from the lobby: the popup comes up over the lobby, its continue button is what a
// touch at its centre reaches (not the lobby tile under it), and the tap closes the popup.
TEST_F(TouchReachTest, TheAwardPopupsContinueButtonIsPressableOverTheLobby) {
  Configure("");
  Lines({R"({"action":"state","data":{"id":"menu"}})", "@seconds 2", R"({"action":"showdebug","data":{}})",
         "@seconds 1", "@press DebugToggle", "@seconds 0.5", "@press DebugAward3DSticker", "@seconds 2"});
  ASSERT_EQ(Current(), State::EverGreen);
  const auto pressable = engine::ui::EventSystem::PressableButtons();
  EXPECT_NE(std::find(pressable.begin(), pressable.end(), "AwardContinueButton"), pressable.end());
  EXPECT_EQ(TopAtCentreOf("AwardContinueButton"), "AwardContinueButton");

  TapCentreOf("AwardContinueButton");
  Lines({"@seconds 1"});
  EXPECT_NE(Current(), State::DayOfShowIntro);
  EXPECT_EQ(engine::World::Find("AwardContinueButton"), nullptr);
}

}  // namespace
