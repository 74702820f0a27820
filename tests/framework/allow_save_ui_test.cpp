// The save-permission screens, driven as the capture screen drives them, on the booted device.
#include "engine/android.hpp"
#include "framework/state/state_machine.hpp"
#include "tests/app/boot_fixture.hpp"

using com::kelvane::utils::State;
using com::kelvane::utils::StateMachine;

namespace {

// Plays scripted lines into the booted app; the tests compare the whole answer text, so one extra
// state change or button line fails them.
class AllowSaveTest : public app_test::BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    Lines({"@permission camera granted", "@seconds 1", "@watch"});
    // Emptied last, so that the exact comparisons begin with the test's own first state change.
    answers.str("");
  }
  void Enter(State s) {
    StateMachine::Instance()->ChangeState(s);
    // ChangeState only asks for the change; the frame run here lets it take effect before the
    // caller's next scripted line.
    Lines({"@frames 1"});
  }
};

}  // namespace

TEST_F(AllowSaveTest, WithThePermissionBothChecksGoOnWithoutShowingAnything) {
  Lines({"@permission storage granted"});
  Enter(State::AllowSaveCheck);
  Lines({"@frames 2", "@buttons"});
  Enter(State::AllowSaveCheckForVideo);
  Lines({"@frames 2", "@buttons"});
  // No @button line stands between the states, so neither check put up a screen on its way to
  // PictureStart or VideoConfirmSave.
  EXPECT_EQ(Answers(),
            "@changed AllowSaveCheck\n@changed PictureStart\n@changed AllowSaveCheckForVideo\n@changed VideoConfirmSave\n");
}

TEST_F(AllowSaveTest, FirstVideoSavePassesThePhotoGrabThenTheGrantConfirmsTheVideo) {
  Enter(State::AllowSaveCheckForVideo);
  Lines({"@frames 1"});
  Enter(State::AllowSaveAsk);  // the capture screen's answer to PicturePreCache
  Lines({"@frames 5", "@buttons", "@press Continue", "@seconds 1"});
  EXPECT_EQ(Answers(),
            "@changed AllowSaveCheckForVideo\n@changed PicturePreCache\n@changed AllowSaveAsk\n"
            "@button Continue\n@button Cancel\n@changed VideoConfirmSave\n");
  EXPECT_EQ(engine::prefs::GetInt("HasAskedSavePermission"), 1);
}

TEST_F(AllowSaveTest, ARefusalGoesBackToTheStickerAndTheNextCheckShowsTheErrorScreen) {
  Lines({"@permission storage denied"});
  Enter(State::AllowSaveCheck);
  Lines({"@frames 1"});
  Enter(State::AllowSaveAsk);
  Lines({"@frames 5", "@press Continue", "@seconds 1"});
  EXPECT_EQ(Answers(), "@changed AllowSaveCheck\n@changed PicturePreCache\n@changed AllowSaveAsk\n@changed Sticker\n");

  // The same boot goes on after the refusal, so this check leads to AllowSaveError instead of
  // PicturePreCache. Clearing the text keeps the first round out of the comparison.
  answers.str("");
  Enter(State::AllowSaveCheck);
  // The lost and regained focus plays the trip to the settings page and back. The second @buttons
  // must list the same two buttons, which shows that the error screen is still up.
  Lines({"@frames 8", "@buttons", "@press Settings", "@permission storage granted", "@focus false", "@focus true",
         "@seconds 1", "@buttons"});
  EXPECT_EQ(engine::android::StartedActivities().size(), 1u);
  // The grant in the settings page does not continue the save by itself.
  EXPECT_EQ(Answers(),
            "@changed AllowSaveCheck\n@changed AllowSaveError\n@button Settings\n@button Cancel\n"
            "@button Settings\n@button Cancel\n");
  Lines({"@press Cancel", "@seconds 1"});
  EXPECT_TRUE(StateMachine::Instance()->IsCurrentState(State::Sticker));
}
