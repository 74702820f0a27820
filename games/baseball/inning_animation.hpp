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
// A plate and the words on it, faded as one: words at full strength over a plate still fading in did not
// read over a light camera picture.
using Graphics = std::vector<engine::Weak<engine::ui::Graphic>>;

class InningAnimation : public engine::Component {
 public:
  float transitionTime = 0.5f;
  float timeInInningMessage = 1.0f;
  float countDownTimePerNumber = 1.0f;
  engine::render::AnimationCurve scaleNumberCurve = engine::render::AnimationCurve::Linear(0, 1.5f, 1, 1);
  engine::Weak<engine::GameObject> inningGO;
  Graphics inningImages;
  engine::Weak<engine::ui::Image> countDown;
  engine::Weak<engine::ui::Image> catchIt;
  // The words on the catch-it plate, which fade with it.
  engine::Weak<engine::ui::Text> catchItWords;
  std::vector<SpriteRef> coundDownSprites;
  // The number being counted, written over the count-down picture, so the count reads on a plain plate.
  engine::Weak<engine::ui::Text> countDownNumber;
  engine::Event<> OnStartInningCountDown;

  engine::StepSequence NewInningAnimation();
  void DisableAll();
  static void ChangeImageAlpha(engine::ui::Graphic* image, float alpha);
  static void ChangeImageAlpha(const Graphics& images, float alpha);
  static engine::StepSequence FadeInRoutine(float time, Graphics images);
  static engine::StepSequence FadeOutRoutine(float time, Graphics images);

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
