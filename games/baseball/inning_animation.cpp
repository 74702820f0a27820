/*
 * Plays the introduction to an inning as one coroutine, and keeps a badge in step with the inning
 * number. The introduction chains shorter routines, each yielded and finished before the next
 * begins, and its fades and waits run on TimerRoutine. Scene objects are held weakly and tested
 * before use, so a missing picture is skipped. The badge works separately, through a subscription
 * to the shared innings data.
 */
#include "games/baseball/inning_animation.hpp"

#include <algorithm>
#include <string>

#include "engine/log.hpp"

namespace BaseballGame::UI {

using Helper::RoutineHelper;

namespace {
void SetActive(const engine::Weak<engine::ui::Image>& image, bool active) {
  if (image) image->gameObject().SetActive(active);
}
}  // namespace

void InningAnimation::DisableAll() {
  if (inningGO) inningGO->SetActive(false);
  SetActive(countDown, false);
  SetActive(catchIt, false);
}

void InningAnimation::ChangeImageAlpha(engine::ui::Graphic* image, float alpha) {
  if (image != nullptr) image->color.a = alpha;
}

void InningAnimation::ChangeImageAlpha(const Graphics& images, float alpha) {
  for (const auto& image : images) ChangeImageAlpha(image.get(), alpha);
}

engine::StepSequence InningAnimation::FadeInRoutine(float time, Graphics images) {
  auto fade = RoutineHelper::TimerRoutine(time, [images](float p) { ChangeImageAlpha(images, p); });
  co_yield std::move(fade);
  // The timer can end with its last progress short of 1, so the final alpha is set outright;
  // otherwise the images could stay slightly transparent.
  ChangeImageAlpha(images, 1.0f);
}

engine::StepSequence InningAnimation::FadeOutRoutine(float time, Graphics images) {
  // Progress is inverted: at 0.25 the alpha is 0.75.
  auto fade = RoutineHelper::TimerRoutine(time, [images](float p) { ChangeImageAlpha(images, 1.0f - p); });
  co_yield std::move(fade);
  ChangeImageAlpha(images, 0.0f);
}

engine::StepSequence InningAnimation::CountDownScaleRoutine(int value) {
  // Without the picture this step ends at once, so its number takes no time.
  if (!countDown) co_return;
  // An index with no sprite keeps the previous picture, while the number and the scaling still go
  // on.
  if (value >= 0 && static_cast<std::size_t>(value) < coundDownSprites.size()) {
    countDown->sprite = coundDownSprites[static_cast<std::size_t>(value)];
    countDown->SetNativeSize();
  }
  // Counts down to 1: the first of three sprites shows 3.
  if (countDownNumber) countDownNumber->text = std::to_string(std::max<int>(1, 3 - value));
  engine::Weak<engine::ui::Image> number = countDown;
  auto scale = RoutineHelper::TimerRoutine(countDownTimePerNumber, [this, number](float p) {
    if (number) number->transform().localScale = engine::Vec3(1.0f) * scaleNumberCurve.Evaluate(p);
  });
  co_yield std::move(scale);
}

// With the default times this lasts about seven seconds: two for the message, three for the
// numbers and two for the catch-it plate.
engine::StepSequence InningAnimation::NewInningAnimation() {
  if (inningGO) inningGO->SetActive(true);
  co_yield FadeInRoutine(transitionTime, inningImages);
  co_yield RoutineHelper::TimerRoutine(timeInInningMessage);
  co_yield FadeOutRoutine(transitionTime, inningImages);
  if (inningGO) inningGO->SetActive(false);
  OnStartInningCountDown.Raise();
  SetActive(countDown, true);
  for (int value = 0; value < 3; ++value) co_yield CountDownScaleRoutine(value);
  SetActive(countDown, false);
  SetActive(catchIt, true);
  const Graphics catchItImages{catchIt.get(), catchItWords.get()};
  co_yield FadeInRoutine(transitionTime, catchItImages);
  co_yield RoutineHelper::TimerRoutine(timeInInningMessage);
  co_yield FadeOutRoutine(transitionTime, catchItImages);
  SetActive(catchIt, false);
}

void ChangeInningUI::OnEnable() {
  // Start calls this again, so the connected test keeps one inning change from updating the badge
  // twice.
  if (inningsData && !connection_.Connected())
    connection_ = inningsData->OnInningChange.Connect([this](int n) { UpdateInning(n); });
}

void ChangeInningUI::Start() {
  OnEnable();
  if (inningsData) UpdateInning(inningsData->InningNumber());
}

void ChangeInningUI::UpdateInning(int inningNumber) {
  if (!inningImage) return;
  // The inning number is announced without a bounds check, so it is tested here; on failure the
  // old badge stays.
  if (inningNumber < 0 || static_cast<std::size_t>(inningNumber) >= inningSprites.size()) {
    engine::log::Error("=>ChangeInningUI::UpdateInning, no sprite for inning " + std::to_string(inningNumber));
    return;
  }
  inningImage->sprite = inningSprites[static_cast<std::size_t>(inningNumber)];
  inningImage->SetNativeSize();
  if (inningText) inningText->text = "Inning " + std::to_string(inningNumber + 1);
}

}  // namespace BaseballGame::UI
