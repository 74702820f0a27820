#pragma once
// The mole-whacking game placed at an anchor in the lobby scene, as the games menu places it, with helpers
// to wait for its states, tap its holes and board, and read what the host heard.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/bundle_meta.hpp"
#include "engine/camera.hpp"
#include "engine/prefs.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "games/whackamole/game_board.hpp"
#include "games/whackamole/game_manager.hpp"
#include "games/whackamole/mallet.hpp"
#include "games/whackamole/targets.hpp"
#include "scenes/scene_names.hpp"
#include "screens/games_ui.hpp"
#include "tests/ar/ar_scene_fixture.hpp"

namespace mole_test {

namespace mole = Tessaloom::Whack_A_Mole;
namespace gt = com::kelvane::glowtide;
using States = mole::GameManager::States;

class MoleGame : public ar_test::ArScene {
 protected:
  void SetUp() override {
    ArScene::SetUp();
    Anchor();
  }
  // The floor found and tapped: the anchor a game is placed at. Leaving a game takes it away.
  void Anchor() {
    Enter(ar_test::State::EverGreen);
    ReadyToPlace();
    Tap({540, 960});
    Lines({"@seconds 2"});
  }
  // The games menu's part: the chosen id stored, the game's record handed to the content loader.
  void Place() {
    Enter(ar_test::State::GameStarted);
    engine::prefs::SetString("selectedGame", "evergreen_whackamole");
    auto game = std::make_shared<gt::BundleMeta>();
    game->id = "evergreen_whackamole";
    game->contentType = static_cast<int>(gt::Content::ContentTypes::Interactive);
    game->type = static_cast<int>(gt::Content::Types::Game);
    game->objectTemplate = std::string(gt::scene_names::kWhackAMoleTemplate);
    gt::GamesUI::OnGameSelected.Raise(game);
    device->RunFrames(1);
  }
  // Placed, through the holes' appearance, waiting for Play.
  void PlaceAndWait() {
    Place();
    Lines({"@seconds 3"});
    ASSERT_EQ(mole::GameManager::GameState(), States::BetweenRounds);
  }
  // Play pressed and the Ready-Set-Go sequence over: the mallet takes taps.
  void Play() {
    Lines({"@press Play", "@seconds 3.2"});
    ASSERT_EQ(mole::GameManager::GameState(), States::GamePlay);
    ASSERT_EQ(Mallet()->State(), mole::Mallet::States::Idle);
  }
  void RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = engine::time::Time() + seconds;
    while (!done() && engine::time::Time() < end) device->RunFrames(1);
  }
  static mole::GameManager* Game() { return mole::GameManager::Instance(); }
  static mole::GameBoard* Board() { return mole::GameBoard::Instance(); }
  static mole::Mallet* Mallet() { return engine::World::FindFirst<mole::Mallet>(true); }
  static mole::MoleHole* Hole(int i) { return Board()->moleHoles[static_cast<std::size_t>(i)].get(); }
  static engine::Vec2 OnScreen(engine::Vec3 world) {
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  // A touch that begins and ends, answered by the frames that follow.
  void TouchAt(engine::Vec2 at, const std::string& then = "@frames 2") {
    Lines({"@tap " + std::to_string(at.x) + " " + std::to_string(at.y), then});
  }
  void TapHole(int i, const std::string& then = "@frames 2") { TouchAt(OnScreen(Hole(i)->PointToHit()), then); }
  // A point of the board between the first two holes of the front row.
  engine::Vec2 BoardPoint() const {
    return OnScreen((Hole(6)->transform().position() + Hole(7)->transform().position()) * 0.5f);
  }
  // A character placed in hole i as a pop would place it.
  mole::Target* PopInto(int i, std::string_view templateName = "WhackAMoleCharacterA") {
    mole::MoleHole* hole = Hole(i);
    engine::GameObject* placed = engine::Templates::Instantiate(std::string(templateName), &hole->gameObject());
    auto* target = placed->GetComponent<mole::Target>();
    placed->transform().localPosition = engine::Vec3(0, target->startDepth, 0);
    hole->currentTarget = target;
    hole->holeActive = true;
    target->Activate(hole, 1.0f, 5.0f);
    return target;
  }
  // The "track" lines the host received, as "page|parameters".
  std::vector<std::string> Tracks() const {
    std::vector<std::string> tracks;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      auto doc = engine::json::Document::Parse(line);
      if (!doc || doc->Root()["action"].AsText() != "track") continue;
      std::string joined;
      for (const auto& text : doc->Root()["data"].Elements()) joined += (joined.empty() ? "" : "|") + text.AsText();
      tracks.push_back(joined);
    }
    return tracks;
  }
  int CountTracks(const std::string& text) const {
    int n = 0;
    for (const auto& t : Tracks()) n += t.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
};

}  // namespace mole_test
