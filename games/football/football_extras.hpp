#pragma once
// The goal-kicking game's sounds, sponsor logo and banner, analytics and debug keys.
#include <memory>
#include <string>

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/graphic.hpp"
#include "games/football/football_events.hpp"

namespace FootballGame {

class AudioManager : public engine::Component {
 public:
  std::shared_ptr<engine::AudioClip> hitGoalPost, hitTarget, gameOver, crowdCheer, highScoreCheer,
      kickMediumPower, countDown;
  engine::Weak<engine::AudioSource> audioSource;
  void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Listening listening_;
};

// The stored sponsor settings of the game, and the address of its image: "https:" in front of the stored
// one unless the content gives its own.
namespace sponsor_keys {
inline constexpr std::string_view kImage = "footballSponsorImage";
inline constexpr std::string_view kUrl = "footballSponsorUrl";
inline constexpr std::string_view kTitle = "footballSponsorTitle";
inline constexpr std::string_view kSelectedGame = "selectedGame";
}  // namespace sponsor_keys
std::string SponsorImageAddress(std::string& downloadLink);

class SponsorManager : public engine::Component {
 public:
  engine::Weak<engine::GameObject> parentLogo;
  engine::Weak<engine::ui::Image> logoImage;
  std::string downloadLink;
  bool isTextured = false;
  // The placed game's root, deactivated after a sponsor tap.
  std::string gameRootName;

  void UpdateUI(int state);
  void GotToSponsorLink();
  void RemoveFootball();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  Listening listening_;
};

class BannerManager : public engine::Component {
 public:
  engine::Weak<engine::render::MeshRenderer> meshRenderer;
  std::string downloadLink;

 protected:
  void Start() override;
};

class FootballAnalytics : public engine::Component {
 public:
  void GameStartedFirstTime();
  void GameRoundStarted(int roundNumber);
  void GameRoundCompleted(int finalScore, int roundNumber);
  void GameExited(const std::string& reasonString, int roundNumber, int finalScore);
  void GameReplayed();
  void GameInstructionsToggling();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Listening listening_;
};

class DebugTool : public engine::Component {
 public:
  engine::Weak<engine::GameObject> editorCam, mobileCam;

 protected:
  void OnEnable() override;
  void Update() override;
};

class DynamicTuneIn : public engine::Component {};

}  // namespace FootballGame
