#pragma once
// The medal menu's score bar: the user's points, the user level and the bar towards the next level,
// counting up from the total last shown ("previousUserXp") to the current one ("currentUserXp").
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"

class ScoreBarHeaderUI : public engine::Component {
 public:
  // The count-up assumes this many frames a second.
  static constexpr int kCountUpFramesPerSecond = 25;

  engine::Weak<engine::ui::Image> scoreBarFill;
  engine::Weak<engine::ui::Text> levelText;
  engine::Weak<engine::ui::Text> xpText;
  int previousUserXp = 0;
  int currentUserXp = 0;
  int currentUserLevel = 0;
  bool isAddingXp = false;
  int addedUserXp = 0;
  int incrementUserXp = 0;
  float elapsedTimeAddXp = 0.0f;
  float maxTimeToAddXp = 1.0f;
  float timeToAddXp = 1.0f;
  engine::Weak<engine::GameObject> levelGO;
  float pulseSpeed = 1.0f;
  float duration = 1.0f;
  engine::Vec3 minScale{1.0f};
  engine::Vec3 maxScale{1.2f};

  void SetupScoreBar();
  // The stored total, its level and fill as they stand, with no count-up: the medal menu's count-up is left
  // to come.
  void ShowStanding();
  void IncreaseXP(int amount);
  void CalculateLevel();
  void CalculateBarFill();
  // Level pulses started so far (each level change during a count-up starts one).
  int PulsesStarted() const { return pulsesStarted_; }

 protected:
  void Update() override;

 private:
  void ShowTotal(int total);
  void PrepareCountUp(int amount);
  engine::Routine LevelPulse();
  engine::Routine ScaleHalf(engine::Vec3 from, engine::Vec3 to);
  int pulsesStarted_ = 0;
};

namespace engine::render {
class ParticleSystem;
}

// The score bar's burst: every listed particle system cleared and played again.
class ScoreParticles : public engine::Component {
 public:
  std::vector<engine::Weak<engine::render::ParticleSystem>> particles;

  void Fire();
};

namespace com::kelvane::glowtide {

// A holder of medal rows without behaviour.
class MedalScrollableList : public engine::Component {
 public:
  std::string medalRowTemplate;
  engine::Weak<engine::GameObject> medalListContent;
  std::vector<engine::Weak<engine::GameObject>> medalList;
};

}  // namespace com::kelvane::glowtide
