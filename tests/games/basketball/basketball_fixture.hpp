#pragma once
// The lobby scene with a floor 1.4 m below a camera at height 0: the games menu's hand-over is played as it
// plays it (an anchor placed in the game instructions, the game announced to the content loader, then
// GameStarted), and the camera levels out to shoot once the board has risen.
#include <memory>
#include <string>
#include <string_view>

#include "content/application_data.hpp"
#include "engine/audio.hpp"
#include "engine/world.hpp"
#include "games/basketball/basketball_game.hpp"
#include "games/basketball/basketball_names.hpp"
#include "screens/games_ui.hpp"
#include "tests/ar/ar_scene_fixture.hpp"

namespace basketball_test {

namespace gt = com::kelvane::glowtide;
namespace names = gt::basketball_names;
using ar_test::State;

class BasketballFixture : public ar_test::ArScene {
 protected:
  // The evergreen game, or its day-of-show variant (announced like a game of the menu).
  void Place(bool dayOfShow = false) {
    Lines({"@ar floor found -1.4", "@ar camera 0 0 0 35 0"});
    Enter(State::GameInstructions);
    Lines({"@seconds 1.1"});
    Tap({540, 960});
    Lines({"@seconds 1"});
    ASSERT_NE(Controller()->previousAnchor(), nullptr);
    gt::GamesUI::OnGameSelected.Raise(Meta(dayOfShow));
    Enter(State::GameStarted);
    // The game's bundle loads behind its preloader.
    for (int k = 0; k < 600 && game == nullptr; ++k) {
      device->RunFrames(1);
      game = engine::World::FindFirst<BasketballGame>();
    }
    ASSERT_NE(game, nullptr);
    Lines({"@seconds 2", "@ar camera 0 0 0 0 0", "@frames 1"});
    pool = game->ballManager.get();
  }
  static gt::BundleMetaRef Meta(bool dayOfShow) {
    const auto& model = gt::ApplicationData::Shared();
    if (!dayOfShow) {
      for (const auto& meta : model.gamesList)
        if (meta->id == "evergreen_basketball") return meta;
      return nullptr;
    }
    auto meta = std::make_shared<gt::BundleMeta>(*model.dayOfShowList.front());
    meta->contentType = static_cast<int>(gt::Content::ContentTypes::Interactive);
    return meta;
  }
  // Through the tutorial's arrows: the last one starts the round.
  void FinishTutorial(int steps) {
    for (int i = 0; i < steps; ++i) Lines({"@press " + std::string(names::kTutorialNext), "@frames 2"});
    ASSERT_TRUE(game->isGameStarted());
  }
  // Waits for the held ball to settle at the bottom of the view, then shoots it.
  void Shoot(float force) {
    Lines({"@seconds 1"});
    ASSERT_TRUE(game->canShoot());
    game->Shoot(force);
  }
  static int Played(std::string_view sound) { return engine::audio::PlayCount(sound); }
  bool Sent(const std::string& line) const { return out.str().find(line) != std::string::npos; }
  static engine::GameObject* Named(std::string_view name) {
    return engine::World::FindIncludingInactive(name);
  }

  BasketballGame* game = nullptr;
  gt::BallManager* pool = nullptr;
};

}  // namespace basketball_test
