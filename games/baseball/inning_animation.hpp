#pragma once
// The introduction of each inning (its message, a three-step count-down, a catch-it image) and the inning
// badge that follows the inning number.
#include <memory>
#include <vector>

#include "engine/event.hpp"
#include "engine/object.hpp"
#include "engine/render/animation_curve.hpp"
#include "engine/step_sequence.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "games/baseball/game_parameters.hpp"

namespace BaseballGame::UI {

using SpriteRef = std::shared_ptr<engine::ui::Sprite>;
using Images = std::vector<engine::Weak<engine::ui::Image>>;

class InningAnimation : public engine::Component {
 public:
  float transitionTime = 0.5f;
  float timeInInningMessage = 1.0f;
  float countDownTimePerNumber = 1.0f;
  engine::render::AnimationCurve scaleNumberCurve = engine::render::AnimationCurve::Linear(0, 1.5f, 1, 1);
  engine::Weak<engine::GameObject> inningGO;
  Images inningImages;
  engine::Weak<engine::ui::Image> countDown;
  engine::Weak<engine::ui::Image> catchIt;
  std::vector<SpriteRef> coundDownSprites;
  // The number being counted, written over the count-down picture, so the count reads on a plain plate.
  engine::Weak<engine::ui::Text> countDownNumber;
  engine::Event<> OnStartInningCountDown;

  engine::StepSequence NewInningAnimation();
  void DisableAll();
  static void ChangeImageAlpha(engine::ui::Image* image, float alpha);
  static void ChangeImageAlpha(const Images& images, float alpha);
  static engine::StepSequence FadeInRoutine(float time, Images images);
  static engine::StepSequence FadeOutRoutine(float time, Images images);

 private:
  engine::StepSequence CountDownScaleRoutine(int value);
};

class ChangeInningUI : public engine::Component {
 public:
  std::shared_ptr<GameParameters::InningsData> inningsData;
  engine::Weak<engine::ui::Image> inningImage;
  std::vector<SpriteRef> inningSprites;
  // The inning written on the badge, counted from 1, so it reads on a plain plate.
  engine::Weak<engine::ui::Text> inningText;
  void UpdateInning(int inningNumber);

 protected:
  void OnEnable() override;
  // Shows the inning as it stands once its fields are set.
  void Start() override;
  void OnDisable() override { connection_.Reset(); }

 private:
  engine::Connection connection_;
};

}  // namespace BaseballGame::UI
