// The catching game placed at the anchor in the lobby scene and played through device sessions: what the
// host hears, the screens, the lives, innings and score, Play Again and the back button's report.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/loopback_server.hpp"
#include "content/application_data.hpp"
#include "engine/http.hpp"
#include "engine/image.hpp"
#include "engine/prefs.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "engine/world.hpp"
#include "games/baseball/balls.hpp"
#include "games/baseball/baseball_names.hpp"
#include "games/baseball/logo_handler.hpp"
#include "games/baseball/main_state_machine.hpp"
#include "games/game_round.hpp"
#include "screens/games_ui.hpp"
#include "screens/sponsor_logos.hpp"
#include "tests/ar/ar_scene_fixture.hpp"
#include "tests/support/frame_checks.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

namespace gt = com::kelvane::glowtide;
namespace bbnames = BaseballGame::names;
using ar_test::State;

// Each test starts with an anchor down and no game yet; Place brings the game in and the test then
// drives it with "@" lines and single frames. The host's messages gather in `out`, which Place
// empties, so what Tracked returns counts from the latest placement or the latest clearing.
class BaseballSession : public ar_test::ArScene {
 protected:
  void SetUp() override {
    ArScene::SetUp();
    Anchor();
  }
  // From the lobby (which switches the AR camera on) to an anchor placed and the games screen's started
  // state, where a selected game is placed.
  void Anchor() {
    Enter(State::EverGreen);
    Lines({"@frames 2"});
    ReadyToPlace();
    Tap({540, 960});
    Lines({"@seconds 2"});
    Enter(State::GameStarted);
  }
  // Selects the game the way the menu does, by the stored id and the raised event. The ASSERT
  // macros here return from this method only, so a test carries on after a failed placement.
  void Place() {
    engine::prefs::SetString(bbnames::kSelectedGameKey, "evergreen_baseball");
    auto meta = gt::ApplicationData::Shared().GetBundleMetaFromId("evergreen_baseball");
    ASSERT_TRUE(meta);
    // Emptied before the event is raised, so that the reports sent during loading belong to this
    // placement and older ones don't add to the counts.
    out.str("");
    gt::GamesUI::OnGameSelected.Raise(meta);
    // The game's root turns up some frames after the event. The loop stops on the first frame that
    // has it, and the cap of 600 turns a game that never loads into a failure instead of a hang.
    for (int k = 0; k < 600 && Root() == nullptr; ++k) device->RunFrames(1);
    ASSERT_NE(Root(), nullptr);
  }
  static engine::GameObject* Root() { return engine::World::Find(bbnames::kGameRootObject); }
  // Reads hidden panels too. A panel that doesn't exist gives -1, which fails the comparisons with
  // 0 and 1 instead of passing for a faded-out one.
  static float Alpha(const char* panel) {
    engine::GameObject* go = engine::World::FindIncludingInactive(panel);
    return go ? go->GetComponent<engine::ui::CanvasGroup>()->alpha : -1.0f;
  }
  // The host's "track" messages of that page, as their event texts.
  std::vector<std::string> Tracked(const std::string& page) const {
    // Goes through `out` line by line and keeps the second text of each matching message, in the
    // order sent. Lines that aren't JSON or carry another action are passed over, and nothing is
    // consumed, so a page can be asked for again later.
    std::vector<std::string> events;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      auto doc = engine::json::Document::Parse(line);
      if (!doc || doc->Root()["action"].AsText() != "track") continue;
      std::vector<std::string> data;
      for (const engine::json::Node& text : doc->Root()["data"].Elements()) data.push_back(text.AsText());
      // A track message counts only with exactly two entries, the page and the event text; one
      // with any other number is left out.
      if (data.size() == 2 && data[0] == page) events.push_back(data[1]);
    }
    return events;
  }
  // To be called right after Place: 1.5 s brings the start screen fully in, and the 9 s after Play
  // carry the game through the inning's intro.
  void PlayToPitching() { Lines({"@seconds 1.5", "@press Play", "@seconds 9"}); }
};

// The event text shared by the interaction, instruction and replay reports: the selected game's id
// behind "RUDevo_". It is compared as a whole string, so a change in spacing or key order would
// fail the tests.
const std::string kInteraction = R"({"contentName":"RUDevo_evergreen_baseball"})";

TEST_F(BaseballSession, PlacementShowsTheStartScreenAfterItsPauseAndPitchesNothingBeforePlay) {
  Place();
  // The loader's report, the flow's start report and, on the first launch, the first-launch report.
  Lines({"@seconds 0.4"});
  // The two checks bracket the pause and the fade: nothing to be seen 0.4 s after placement, fully
  // opaque at 1.6 s.
  EXPECT_EQ(Alpha("StartGame"), 0.0f);
  Lines({"@seconds 1.2"});
  EXPECT_EQ(Alpha("StartGame"), 1.0f);
  EXPECT_EQ(Tracked("RU Devo Interaction"), (std::vector<std::string>{kInteraction, kInteraction, kInteraction}));
  ASSERT_NE(engine::World::Find(gt::scene_names::kMittObject), nullptr);
  // The mitt hangs under the main camera, so it moves with the phone and has to be removed
  // separately from the game's root.
  EXPECT_EQ(engine::World::Find(gt::scene_names::kMittObject)->transform().parent()->gameObject().name,
            std::string(gt::scene_names::kMainCameraObject));
  // Ten idle seconds on the start screen: with no press of Play, no inning may be reported and no
  // ball hit.
  Lines({"@seconds 10"});
  EXPECT_TRUE(Tracked("RU Devo Round Started").empty());
  EXPECT_EQ(engine::audio::PlayCount("BaseballHit"), 0);
  // The round already reads 1 on the start screen, before an inning has begun; it falls back to 0
  // once the game is left.
  EXPECT_EQ(gt::BaseballRound().round, 1);
  EXPECT_EQ(gt::BaseballRound().score, 0);
  // A tutorial arrow turns the page and reports the toggle.
  Lines({"@press TutorialNext", "@frames 2"});
  EXPECT_EQ(Tracked("RU Devo Instruction Toggle"), std::vector<std::string>{kInteraction});
  EXPECT_EQ(engine::World::Find("TutorialText")->GetComponent<engine::ui::Text>()->text,
            "Keep your phone up: a ball caught too low costs a life.");

  // A later placement reports the interaction twice only.
  Enter(State::Games);
  Lines({"@frames 2"});
  // The search includes inactive objects, so a mitt that was only hidden would fail here as well.
  EXPECT_EQ(engine::World::FindIncludingInactive(gt::scene_names::kMittObject), nullptr);
  EXPECT_EQ(gt::BaseballRound().round, 0);
  Anchor();
  Place();
  Lines({"@seconds 1"});
  // Place emptied `out`, so these two belong to the second placement alone; the third report of
  // the first placement was the first-launch one.
  EXPECT_EQ(Tracked("RU Devo Interaction").size(), 2u);
}

TEST_F(BaseballSession, ParticlesPlayOnlyAtAReleaseAndACatchAndCoverLittleOfTheScreen) {
  Place();
  auto* catchEffect = engine::World::FindIncludingInactive("CatchEffect")->GetComponent<engine::render::ParticleSystem>();
  auto* release = engine::World::FindIncludingInactive("HitParticles")->GetComponent<engine::render::ParticleSystem>();
  // True when neither effect has a live particle. It looks at the particles, not the emitters,
  // because particles outlast the moment they are emitted.
  const auto none = [&] { return catchEffect->particleCount() + release->particleCount() == 0; };
  // Gives the frame check one switch that hides the system and one that shows it again. Only the
  // renderer is toggled, so the particles themselves stay.
  const auto covered = [](engine::render::ParticleSystem* system) {
    return test_support::ShareCoveredBy([system] { system->renderer.enabled = false; },
                                        [system] { system->renderer.enabled = true; });
  };
  Lines({"@seconds 1.5"});
  EXPECT_TRUE(none());
  EXPECT_FALSE(catchEffect->isEmitting());
  EXPECT_FALSE(release->isEmitting());
  Lines({"@press Play"});
  // The release comes at no fixed second, so the game is stepped until the first particle exists,
  // which also puts the picture right at the start of the burst.
  for (int k = 0; k < 1200 && release->particleCount() == 0; ++k) device->RunFrames(1);
  ASSERT_GT(release->particleCount(), 0);
  test_support::Frame("baseball_release");
  // The ball has only just left the machine, so the catch effect must still be empty.
  EXPECT_EQ(catchEffect->particleCount(), 0);
  EXPECT_LT(covered(release), 0.02);
  // Stops on the frame of the first catch, which is why the score must be exactly 1 below.
  for (int k = 0; k < 600 && catchEffect->particleCount() == 0; ++k) device->RunFrames(1);
  ASSERT_GT(catchEffect->particleCount(), 0);
  test_support::Frame("baseball_catch");
  EXPECT_EQ(gt::BaseballRound().score, 1);
  // Measured once and kept, so both bounds judge the same value: some sparks must be visible, yet
  // on less than a twentieth of the screen.
  const double sparks = covered(catchEffect);
  EXPECT_GT(sparks, 0.0);
  EXPECT_LT(sparks, 0.05);
  // Long enough for both innings to run out, so the last check also proves that no effect lingers
  // behind the end screen.
  Lines({"@seconds 120"});
  EXPECT_EQ(Alpha("EndGame"), 1.0f);
  EXPECT_TRUE(none());
}

TEST_F(BaseballSession, TheMittTheMachineAndABallInFlightAreDrawnWhereTheyStand) {
  Place();
  // Held up level, as a player holds the phone to catch.
  Lines({"@seconds 1.5", "@ar camera 0 1.4 0 0 0", "@press Play"});
  engine::GameObject* ball = nullptr;
  // Picks the first ball whose screen place has a y above 0 and stores it in `ball`, or stores
  // null when there is none. Since each call sets the pointer afresh, it can't keep pointing at a
  // ball from an earlier frame.
  const auto flying = [&] {
    for (auto* flight : engine::World::FindAll<BaseballGame::BallsGenerator::Ball>())
      if (test_support::ScreenPlace(flight->gameObject()).y > 0) return ball = &flight->gameObject();
    return ball = nullptr;
  };
  for (int k = 0; k < 1200 && !flying(); ++k) device->RunFrames(1);
  ASSERT_NE(ball, nullptr);
  // Eight more frames carry the ball away from its release point. It is then looked up again,
  // because the earlier pointer need not fit the ball now in flight.
  for (int k = 0; k < 8; ++k) device->RunFrames(1);
  ASSERT_TRUE(flying());
  test_support::Frame("baseball_play");
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*ball));
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*engine::World::Find(gt::scene_names::kMittObject)));
  // The machine's body, which stands on the floor above the game's origin.
  engine::GameObject* machine = engine::World::Find("PitchingMachine");
  ASSERT_NE(machine, nullptr);
  // The point is given in the machine's own space, 1.45 above its origin, so it follows the
  // machine wherever the game was placed.
  EXPECT_TRUE(test_support::DrawnAtItsPlace(*machine, machine->transform().TransformPoint(engine::Vec3(0.0f, 1.45f, 0.0f))));
}

TEST_F(BaseballSession, TheInningIntroCountsThreeTwoOneThenCallsCatchItOnColouredPlates) {
  Place();
  Lines({"@seconds 1.5", "@press Play"});
  // What the intro's pictures say, frame by frame, each change kept once.
  std::vector<std::string> shown;
  // 60 * 14 = 840 single frames, enough for the whole intro. Stepping one frame at a time means
  // that a caption shown only briefly is still seen.
  for (int frame = 0; frame < 60 * 14; ++frame) {
    device->RunFrames(1);
    for (const char* name : {"CountDown", "CatchIt"}) {
      engine::GameObject* plate = engine::World::FindIncludingInactive(name);
      ASSERT_NE(plate, nullptr) << name;
      // A hidden plate is skipped because its caption may hold text that the player doesn't see.
      if (!plate->activeInHierarchy()) continue;
      const engine::Color colour = plate->GetComponent<engine::ui::Image>()->color;
      // Fails only when all three channels are 1, so any tint passes.
      EXPECT_FALSE(colour.r == 1.0f && colour.g == 1.0f && colour.b == 1.0f) << name << " is a white box";
      const std::string text =
          engine::World::FindIncludingInactive(std::string(name) + "Caption")->GetComponent<engine::ui::Text>()->text;
      // Only a repeat of the latest entry is dropped: "3" held for many frames gives one entry,
      // while 3, 2, 3 would give three. The comparison below therefore also catches a count that
      // starts over.
      if (shown.empty() || shown.back() != text) shown.push_back(text);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "Catch it!"}));
}

TEST_F(BaseballSession, PlayPressedTwiceDuringTheFadeStartsOneGameOnceTheFadeHasEnded) {
  Place();
  // At 0.9 s the start screen is still fading in, as the alpha check below confirms. Both presses
  // fall inside the fade, three frames apart.
  Lines({"@seconds 0.9", "@press Play", "@frames 3", "@press Play", "@frames 3"});
  EXPECT_LT(Alpha("StartGame"), 1.0f);
  // No crowd sound yet: a press during the fade is held back until the fade has ended.
  EXPECT_EQ(engine::audio::PlayCount("BaseballCrowd"), 0);
  Lines({"@seconds 1"});
  // Exactly one, although Play was pressed twice. The single Round Started report below checks the
  // same for the game itself.
  EXPECT_EQ(engine::audio::PlayCount("BaseballCrowd"), 1);
  Lines({"@seconds 1.5"});
  EXPECT_EQ(Tracked("RU Devo Round Started"),
            std::vector<std::string>{R"({"contentName":"RUDevo_evergreen_baseball_round1"})"});
}

TEST_F(BaseballSession, HoldingStillCatchesEveryBallThroughBothInningsToTheFinalScore) {
  Place();
  PlayToPitching();
  EXPECT_EQ(engine::audio::PlayCount("BaseballIntro"), 1);
  // Reads the caption anew on each call, so one lambda serves both innings.
  const auto badge = [] { return engine::World::Find("InningCaption")->GetComponent<engine::ui::Text>()->text; };
  EXPECT_EQ(badge(), "Inning 1");
  Lines({"@seconds 60"});
  // The ten catches of the first inning give the score, which is sent as a text, not as a number.
  EXPECT_EQ(Tracked("RU Devo Round Completed"),
            std::vector<std::string>{R"({"contentName":"RUDevo_evergreen_baseball_round1","score":"10"})"});
  // The round has moved on to 2 by now, while the report above still names round 1, the inning
  // that was completed.
  EXPECT_EQ(gt::BaseballRound().round, 2);
  EXPECT_EQ(badge(), "Inning 2");
  Lines({"@seconds 60"});
  EXPECT_EQ(Tracked("RU Devo Round Started").size(), 2u);
  EXPECT_EQ(Tracked("RU Devo Round Completed").size(), 2u);
  // The two raw strings join into one JSON text with no break between them. The score runs on over
  // both innings, 10 + 10 = 20.
  EXPECT_EQ(Tracked("RU Devo Game Ended"),
            std::vector<std::string>{R"({"contentName":"RUDevo_evergreen_baseball_game end",)"
                                     R"("round":"RUDevo_evergreen_baseball_round2","score":"20"})"});
  EXPECT_EQ(Alpha("EndGame"), 1.0f);
  // Only one of the two endings may be active: FinalScore after both innings, GameOver when the
  // lives run out.
  EXPECT_TRUE(engine::World::Find("FinalScore"));
  EXPECT_FALSE(engine::World::Find("GameOver"));
  EXPECT_EQ(engine::audio::PlayCount("BaseballCatch"), 20);
  EXPECT_EQ(gt::BaseballRound().score, 20);

  // Play Again: the replay report, the start report again, the counters reset and the start screen back.
  out.str("");
  Lines({"@press PlayAgain", "@seconds 2.7"});
  EXPECT_EQ(Tracked("RU Devo Replay"), std::vector<std::string>{kInteraction});
  EXPECT_EQ(Tracked("RU Devo Interaction"), std::vector<std::string>{kInteraction});
  EXPECT_EQ(gt::BaseballRound().round, 1);
  EXPECT_EQ(gt::BaseballRound().score, 0);
  EXPECT_EQ(Alpha("EndGame"), 0.0f);
  EXPECT_EQ(Alpha("StartGame"), 1.0f);
}

TEST_F(BaseballSession, TurningAwayMissesAndTheLastLifeLostMidInningEndsTheGameWithoutARoundCompleted) {
  Place();
  PlayToPitching();
  // Only the last value differs from a camera looking down at the field: the turn of 90 takes the
  // mitt out of the balls' way.
  Lines({"@ar camera 0 1.4 0 35 90", "@seconds 30"});
  EXPECT_TRUE(Tracked("RU Devo Round Completed").empty());
  EXPECT_EQ(Tracked("RU Devo Game Ended"),
            std::vector<std::string>{R"({"contentName":"RUDevo_evergreen_baseball_game end",)"
                                     R"("round":"RUDevo_evergreen_baseball_round1","score":"0"})"});
  // Three misses use up the lives in the middle of the first inning, so there is a Game Ended
  // report but none for a completed round.
  EXPECT_EQ(engine::audio::PlayCount("BaseballMiss"), 3);
  EXPECT_TRUE(engine::World::Find("GameOver"));
  EXPECT_FALSE(engine::World::Find("FinalScore"));
}

TEST_F(BaseballSession, ACameraUnderTheWarningHeightShowsTheWarningOnlyWhilePlaying) {
  Place();
  // The camera is already low while the start screen is up, which must not bring the warning.
  Lines({"@seconds 1.5", "@ar camera 0 0.6 0 35 0", "@frames 2"});
  EXPECT_FALSE(engine::World::Find(bbnames::kWarningScreen));
  // Raised again before Play, so the game starts at a normal height; the 9.5 s take it past the
  // intro before the camera drops.
  Lines({"@ar camera 0 1.4 0 35 0", "@press Play", "@seconds 9.5", "@ar camera 0 0.6 0 35 0", "@frames 2"});
  EXPECT_TRUE(engine::World::Find(bbnames::kWarningScreen));
  // 0.6 shows the warning and 0.7 clears it, so the limit lies between these two heights.
  Lines({"@ar camera 0 0.7 0 35 0", "@frames 2"});
  EXPECT_FALSE(engine::World::Find(bbnames::kWarningScreen));
}

TEST_F(BaseballSession, TheSponsorTapReportsTheTitleRemovesTheMittAndHidesTheGame) {
  Place();
  Lines({"@seconds 1.5"});
  // No stored image: the logo stays hidden.
  EXPECT_FALSE(engine::World::Find("SponsorLogo"));
  // The hidden logo's component can still be reached and called directly, which stands in for the
  // tap.
  auto* logo = engine::World::FindIncludingInactive("SponsorLogo")->GetComponent<BaseballGame::UI::LogoHandler>();
  engine::prefs::SetString(bbnames::kSponsorUrlKey, "https://sponsor.example/");
  engine::prefs::SetString(bbnames::kSponsorTitleKey, "Acme");
  // Without the sponsor screen the tap does nothing.
  if (engine::GameObject* holder = engine::World::FindIncludingInactive(bbnames::kSponsorLogoCamObject)) {
    engine::World::Destroy(holder);
    Lines({"@frames 1"});
  }
  logo->GotToSponsorLink();
  EXPECT_TRUE(Tracked("Ad Sponsor Logo Tapped").empty());
  EXPECT_TRUE(Root());
  // Builds the smallest sponsor screen the handler can find: an object of the expected name whose
  // SponsorParent points at the screen.
  engine::GameObject* cam = engine::World::Create(std::string(bbnames::kSponsorLogoCamObject));
  auto* screen = cam->AddComponent<gt::SponsoredLogoUI>();
  cam->AddComponent<SponsorParent>()->sponsoredLogoUI = screen;
  logo->GotToSponsorLink();
  EXPECT_EQ(screen->sponsorClickthroughURL, "https://sponsor.example/");
  // The content name is the game id without "evergreen_", an underscore and the stored title:
  // "baseball" and "Acme" give "baseball_Acme".
  EXPECT_EQ(Tracked("Ad Sponsor Logo Tapped"), std::vector<std::string>{R"({"contentName":"baseball_Acme"})"});
  // The root is looked for one frame after the tap, not in the same frame.
  Lines({"@frames 1"});
  EXPECT_FALSE(Root());
  EXPECT_EQ(engine::World::FindIncludingInactive(gt::scene_names::kMittObject), nullptr);

  // A game id too short to hold the prefix names no game.
  Enter(State::Games);
  Anchor();
  Place();
  // Set after Place, because Place writes the full id itself. "baseball" has 8 characters and
  // "evergreen_" has 10, so the name part comes out empty and "_Acme" is left.
  engine::prefs::SetString(bbnames::kSelectedGameKey, "baseball");
  engine::World::FindIncludingInactive("SponsorLogo")->GetComponent<BaseballGame::UI::LogoHandler>()->GotToSponsorLink();
  EXPECT_EQ(Tracked("Ad Sponsor Logo Tapped"), std::vector<std::string>{R"({"contentName":"_Acme"})"});
}

TEST_F(BaseballSession, TheStoredLogoIsFetchedOverHttpsAndAFailedFetchHidesIt) {
  glowtide::testing::ScratchDir web;
  engine::image::Texture picture;
  picture.width = 4;
  picture.height = 2;
  // Four bytes for each of the 4 * 2 pixels, 32 in all. The unequal sides let the checks below
  // notice a swapped width and height.
  picture.pixels.assign(4 * 2 * 4, 200);
  web.Write("logo.png", engine::image::EncodePng(picture));
  glowtide::app::LoopbackServer server(web.path());
  ASSERT_GT(server.Start(), 0);
  const std::string origin = "127.0.0.1:" + std::to_string(server.Port());
  // The loopback server speaks plain http behind the "https:" the game puts in front of the stored address.
  engine::http::SetPlainHttpOrigin(origin);
  struct Case {
    const char* file;
    bool shown;
  };
  for (const Case c : {Case{"/logo.png", true}, Case{"/missing.png", false}}) {
    SCOPED_TRACE(c.file);
    // The log is emptied for each case, so the comparison below proves that one request was made
    // and no second try.
    server.ResetStats();
    engine::prefs::SetString(bbnames::kSponsorImageKey, "//" + origin + c.file);
    Place();
    auto* logo = engine::World::FindIncludingInactive("SponsorLogo")->GetComponent<BaseballGame::UI::LogoHandler>();
    // Either outcome ends the wait, a sprite on the image or a logo that has switched itself off.
    // Waiting for the sprite alone would use up all the frames in the failing case.
    auto settled = [&] { return (logo->logoImage && logo->logoImage->sprite) || !logo->gameObject().activeSelf(); };
    for (int k = 0; k < 1200 && !settled(); ++k) device->RunFrames(1);
    EXPECT_EQ(logo->downloadLink, "https://" + origin + c.file);
    EXPECT_EQ(server.RequestLog(), std::vector<std::string>{c.file});
    EXPECT_EQ(logo->gameObject().activeSelf(), c.shown);
    if (c.shown) {
      ASSERT_TRUE(logo->logoImage->sprite);
      EXPECT_EQ(logo->logoImage->sprite->width, 4);
      EXPECT_EQ(logo->logoImage->sprite->height, 2);
    }
    // The old game has to go before the next case: Place waits only while there is no root, so a
    // leftover one would end its wait at once, with the old logo.
    Enter(State::Games);
    Lines({"@frames 2"});
    Anchor();
  }
  // The origin is set for the whole engine, so it is cleared here and doesn't reach the tests that
  // run later in this process.
  engine::http::SetPlainHttpOrigin("");
}

}  // namespace
