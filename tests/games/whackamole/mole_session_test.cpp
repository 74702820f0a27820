// The mole game driven as a device session drives it, with what the host hears: the loader's and the
// game's start, a round started and completed, the end on removal, the sponsor logo fetched once per run
// and a sponsor tap reported once.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/loopback_server.hpp"
#include "engine/http.hpp"
#include "engine/image.hpp"
#include "games/game_round.hpp"
#include "games/whackamole/mallet.hpp"
#include "games/whackamole/sponsor_manager.hpp"
#include "screens/sponsor_logos.hpp"
#include "tests/games/whackamole/mole_fixture.hpp"
#include "tests/support/frame_checks.hpp"

namespace {

using namespace mole_test;

// The answer of the last "@locate NAME" line, as a tap there.
std::string TapAtLocated(const std::string& answers, const std::string& name) {
  // The key ends in a space so that a name doesn't match a longer one beginning with it. Answers
  // pile up over a test, so the search runs from the back and takes the newest. With "@locate Mole
  // 540 960" as the last answer for "Mole", the result is "@tap 540 960".
  const std::string key = "@locate " + name + " ";
  const auto at = answers.rfind(key);
  if (at == std::string::npos) return "@tap 0 0";
  const auto end = answers.find('\n', at);
  // With no line end after the answer, the count passed to substr is far too large, and substr
  // stops at the end of the text.
  return "@tap " + answers.substr(at + key.size(), end - at - key.size());
}

TEST_F(MoleGame, ASessionPlaysARoundAndTheHostHearsItsStartAndEnd) {
  Place();
  Lines({"@seconds 3", "@press Play", "@seconds 3.1"});
  // A character up, found where the device shows it, then the bare board.
  RunUntil([&] { return engine::World::Find("WhackAMoleCharacterA(Clone)") || engine::World::Find("WhackAMoleCharacterB(Clone)"); }, 5);
  // A character that exists may still be too low to hit, and a tap on it then counts as a strike.
  // So the tap waits until some hole reports its target viable.
  RunUntil([&] {
    for (auto& hole : Board()->moleHoles)
      if (hole->targetViable) return true;
    return false;
  }, 2);
  std::string name;
  // With several characters up the last hole wins; with none the name stays empty and the
  // assertion below stops the test.
  for (auto& hole : Board()->moleHoles)
    if (hole->targetViable) name = hole->currentTarget->gameObject().name;
  ASSERT_FALSE(name.empty());
  Lines({"@locate " + name});
  // This needs a second call: the tap is built from the answer that the "@locate" line has just
  // added.
  Lines({TapAtLocated(Answers(), name), "@seconds 1"});
  EXPECT_EQ(Game()->score, 1);
  // A touch on the bare board is a strike and leaves the score alone, so the round ends with one
  // of each.
  TouchAt(BoardPoint(), "@seconds 1");
  EXPECT_EQ(Game()->strikes, 1);
  Lines({"@seconds 30"});
  ASSERT_EQ(Game()->fsm->State(), States::BetweenRounds);
  // Round 1 is over by now, so leaving between rounds is reported as an abandon that names round
  // 2.
  Enter(ar_test::State::Games);
  Lines({"@frames 2"});
  const auto tracks = Tracks();
  const std::vector<std::string> expected = {
      "RU Devo Interaction|{\"contentName\":\"RUDevo_evergreen_whackamole\"}",
      "RU Devo Interaction|{\"contentName\":\"RUDevo_Evergreen_Whack\"}",
      "RU Devo Round Started|{\"contentName\":\"RUDevo_evergreen_whack_round1\"}",
      "RU Devo Round Completed|{\"contentName\":\"RUDevo_evergreen_whack_round1\",\"score\":\"" +
          std::to_string(Game() ? Game()->score : gt::WhackAMoleRound().score) + "\"}",
      "RU Devo Game Ended|{\"contentName\":\"RUDevo_evergreen_whack_abandon\",\"round\":\"RUDevo_evergreen_whack_round2\","
      "\"score\":\"" + std::to_string(gt::WhackAMoleRound().score) + "\"}"};
  std::vector<std::string> game;
  // Other tracks may come in between. Comparing the whole filtered list checks the order of the
  // game's own reports and that there are no extra ones.
  for (const auto& t : tracks)
    if (t.rfind("RU Devo", 0) == 0) game.push_back(t);
  EXPECT_EQ(game, expected);
}

TEST_F(MoleGame, TheHolesAndACharacterUpAreDrawnWhereTheyStand) {
  PlaceAndWait();
  Play();
  RunUntil([&] {
    for (auto& hole : Board()->moleHoles)
      if (hole->targetViable) return true;
    return false;
  }, 6);
  test_support::Frame("mole_play");
  engine::GameObject* mallet = engine::World::Find(gt::scene_names::kMalletParentObject);
  ASSERT_NE(mallet, nullptr);
  // Only what the holes and targets draw counts: the mallet is taken out of the picture.
  mallet->SetActive(false);
  for (auto& hole : Board()->moleHoles) {
    SCOPED_TRACE(hole->gameObject().name);
    // A hole with a hittable character is checked by the character, at a point 0.05 up in the
    // character's own measure; the others are checked by the hole itself.
    if (hole->targetViable) {
      EXPECT_TRUE(test_support::DrawnAtItsPlace(hole->currentTarget->gameObject(),
                                                hole->currentTarget->transform().TransformPoint(engine::Vec3(0, 0.05f, 0))));
    } else {
      EXPECT_TRUE(test_support::DrawnAtItsPlace(hole->gameObject()));
    }
  }
  mallet->SetActive(true);
}

TEST_F(MoleGame, LeavingFromTheGameOverScreenReportsGameEnd) {
  PlaceAndWait();
  Play();
  // Two strikes are set by hand, so the next one is the third and ends the game.
  Game()->strikes = 2;
  Game()->AddStrike(nullptr);
  Enter(ar_test::State::Games);
  Lines({"@frames 2"});
  // The text stops after the content name, leaving the round and score that follow it open.
  EXPECT_EQ(CountTracks("RU Devo Game Ended|{\"contentName\":\"RUDevo_evergreen_whack_game end\""), 1);
}

// Gives the mole game a sponsor whose logo comes from a loopback server over the scratch
// directory. Placing the board is left to each test, so it can change settings or routes before
// the game asks for the logo.
class MoleSponsor : public MoleGame {
 protected:
  void SetUp() override {
    MoleGame::SetUp();
    std::filesystem::create_directories(scratch.path() / "web");
    // Two by two pixels of four bytes each make the 16 bytes.
    auto png = engine::image::EncodePng({2, 2, std::vector<std::uint8_t>(16, 200)});
    std::ofstream(scratch.path() / "web" / "logo.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    server = std::make_unique<glowtide::app::LoopbackServer>(scratch.path() / "web");
    ASSERT_NE(server->Start(), 0);
    // The port is known only once the server has started, so the sponsor's settings are written
    // after that.
    const std::string origin = "127.0.0.1:" + std::to_string(server->Port());
    engine::http::SetPlainHttpOrigin(origin);
    engine::prefs::SetString("whackamoleSponsorImage", "//" + origin + "/logo.png");
    engine::prefs::SetString("whackamoleSponsorUrl", "https://sponsor.example/offer");
    engine::prefs::SetString("whackamoleSponsorTitle", "Fizz");
    // The app's sponsor screen where the scene has one, else a holder with a logo of its own.
    SponsorParent* holder = SponsorParent::Find();
    if (holder == nullptr) holder = engine::World::Create("Sponsor LOGO Cam")->AddComponent<SponsorParent>();
    if (!holder->sponsoredLogoUI) holder->sponsoredLogoUI = holder->gameObject().AddComponent<gt::SponsoredLogoUI>();
    logoUI = holder->sponsoredLogoUI;
  }
  void TearDown() override {
    server->Stop();
    MoleGame::TearDown();
  }
  void WaitForLogo() {
    // The loader object's absence is the sign that the fetch is over. It says nothing of success,
    // and it holds at once when no loader was made.
    RunUntil([] { return engine::World::Find("DynamicTuneIn Image Loader") == nullptr; }, 3);
    Lines({"@frames 2"});
  }
  std::unique_ptr<glowtide::app::LoopbackServer> server;
  engine::Weak<gt::SponsoredLogoUI> logoUI;
};

TEST_F(MoleSponsor, TwoGamesInOneRunFetchTheLogoOnce) {
  Place();
  WaitForLogo();
  EXPECT_NE(engine::World::Find("SponsorLogoImage"), nullptr);
  Enter(ar_test::State::Games);
  Lines({"@frames 2"});
  Anchor();
  Place();
  WaitForLogo();
  EXPECT_NE(engine::World::Find("SponsorLogoImage"), nullptr);
  // One entry after two placements shows that the second game took the logo from the first one's
  // fetch.
  EXPECT_EQ(server->RequestLog(), std::vector<std::string>{"/logo.png"});
}

TEST_F(MoleSponsor, ASponsorTapIsReportedOnceAndTheRemovalAddsNoEnd) {
  Place();
  WaitForLogo();
  Lines({"@press SponsorLogoImage", "@frames 3"});
  EXPECT_EQ(logoUI->sponsorClickthroughURL.value_or(""), "https://sponsor.example/offer");
  // The mallet stops reacting at once; the game is hidden until the sponsor screen is left.
  EXPECT_EQ(engine::World::FindFirst<Tessaloom::Whack_A_Mole::Mallet>(true), nullptr);
  EXPECT_EQ(CountTracks("Ad Sponsor Logo Tapped|{\"contentName\":\"whackamole_Fizz\"}"), 1);
  EXPECT_FALSE(engine::World::Find("WhackAMoleGame(Clone)"));
  Enter(ar_test::State::Games);
  Lines({"@frames 2"});
  // The first count takes an end for whatever reason, the second only the one caused by the tap.
  // Both being 1 means that the removal added none.
  EXPECT_EQ(CountTracks("RU Devo Game Ended"), 1);
  EXPECT_EQ(CountTracks("RU Devo Game Ended|{\"contentName\":\"RUDevo_evergreen_whack_adclicked\""), 1);
}

TEST_F(MoleSponsor, AShortGameIdGivesTheTitleWithoutAPrefix) {
  Place();
  WaitForLogo();
  // Changed only after the logo is in, so the tap's report is what meets the short id. The
  // underscore stays even though the prefix is gone.
  engine::prefs::SetString("selectedGame", "whack");
  Lines({"@press SponsorLogoImage", "@frames 3"});
  EXPECT_EQ(CountTracks("Ad Sponsor Logo Tapped|{\"contentName\":\"_Fizz\"}"), 1);
}

TEST_F(MoleSponsor, ALogoArrivingAfterTheGameHasGoneReachesNobody) {
  server->SetRoute("/logo.png", {.hold = true});
  Place();
  Lines({"@frames 2"});
  // The request must be waiting at the server before the game goes, or the test would pass without
  // a late answer.
  ASSERT_TRUE(server->WaitForRequest("/logo.png"));
  Enter(ar_test::State::Games);
  Lines({"@frames 2"});
  server->Release("/logo.png");
  WaitForLogo();
  // The flag is static, so it can be read after the game has gone, and the late answer still sets
  // it.
  EXPECT_TRUE(Tessaloom::Whack_A_Mole::DynamicTuneIn::ready);
}

TEST_F(MoleSponsor, WithoutASponsorNothingIsFetchedAndTheLogoStaysHidden) {
  engine::prefs::SetString("whackamoleSponsorImage", "");
  Place();
  WaitForLogo();
  EXPECT_TRUE(server->RequestLog().empty());
  EXPECT_EQ(engine::World::Find("SponsorLogo"), nullptr);
}

}  // namespace
