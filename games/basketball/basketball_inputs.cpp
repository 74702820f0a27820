/*
 * Turns slider movement into shots and walks the player through the tutorial texts. The slider's
 * value is stored as the force while a shot is possible; on release the stored force goes to the
 * game and the slider returns to rest. In the tutorial, `currentInstruction` selects the text,
 * event and timing of a step. Next and previous change it first and then refresh, while an
 * automatic advance waits and takes the same path as next.
 */
#include "games/basketball/basketball_inputs.hpp"

#include "bridge/zizedarurer.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "framework/audio/audio_manager.hpp"
#include "framework/copy/application_copy.hpp"
#include "games/basketball/basketball_game.hpp"

namespace {
constexpr float kSlideInOffset = 100.0f;
constexpr float kSlideSeconds = 1.0f;
constexpr const char* kTutorialGame = "evergreen_basketball";

std::string Text(const engine::Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}  // namespace

void CatapultTests::Start() {
  bBallGame = gameObject().GetComponent<BasketballGame>();
  if (mainSlider) {
    _sliderTransform = &mainSlider->rectTransform();
    const engine::Vec2 p = _sliderTransform->anchoredPosition();
    _initialSliderPos = engine::Vec3(p.x, p.y, 0.0f);
  }
  engine::log::Info("init pos: " + Text(_initialSliderPos));
  engine::log::Info("anchored pos: " + Text(_initialSliderPos));
}

void CatapultTests::Update() {
  if (!mainSlider || !bBallGame) return;
  mainSlider->SetEnabled(bBallGame->isGameStarted());
  if (!bBallGame->canShoot()) mainSlider->SetValue(kRestValue);
}

void CatapultTests::OnTouchMove(float value) {
  // Values that arrive while no ball can be shot are dropped, so the resets in `Update` leave the
  // force unchanged.
  if (bBallGame && bBallGame->canShoot()) force = value;
}

void CatapultTests::Movement() {
  if (!bBallGame || !bBallGame->canShoot()) return;
  // The force is passed on before the slider resets, so a value reported by that reset cannot
  // alter this shot.
  bBallGame->Shoot(force);
  if (mainSlider) mainSlider->SetValue(kRestValue);
}

void CatapultTests::ShowSlider() {
  if (!_sliderTransform) return;
  // The target is the position saved in `Start`, not the current one, so repeated calls do not
  // drift.
  const engine::Vec2 rest(_initialSliderPos.x, _initialSliderPos.y);
  _sliderTransform->SetAnchoredPosition(rest + engine::Vec2(kSlideInOffset, 0.0f));
  engine::tween::AnchorPos(*_sliderTransform, rest, kSlideSeconds).SetEase(engine::Ease::OutBack);
}

namespace com::kelvane::glowtide {

std::string UnescapeCopy(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    switch (next) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        // Any other escaped character loses its backslash: two backslashes and an n give one
        // backslash and an n, not a line break.
        out += next;
        break;
    }
  }
  return out;
}

void TutorialPanel::Start() { RefreshInstruction(); }

engine::Routine TutorialPanel::AutoAdvance(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  ShowNextInstruction();
}

void TutorialPanel::RefreshInstruction() {
  const int steps = static_cast<int>(instructionsVariables.size());
  if (autoNext) {
    if (previousButton) previousButton->SetActive(false);
    if (nextButton) nextButton->SetActive(false);
    // A step without its own timing starts no advance and stays up.
    if (currentInstruction < steps && currentInstruction < static_cast<int>(autoTimings.size()))
      StartRoutine(AutoAdvance(autoTimings[static_cast<std::size_t>(currentInstruction)]), "AutoAdvance");
  } else if (previousButton) {
    previousButton->SetActive(currentInstruction > 0);
  }
  if (currentInstruction < 0 || currentInstruction >= steps) return;
  const std::size_t step = static_cast<std::size_t>(currentInstruction);
  ShowInstructionText();
  if (step < InstructionEvents.size() && InstructionEvents[step]) {
    InstructionEvents[step]->Raise();
    engine::log::Info("Trigger instruction: " + std::to_string(currentInstruction));
  }
}

void TutorialPanel::ShowInstructionText() {
  if (!instructionsText || currentInstruction < 0 ||
      currentInstruction >= static_cast<int>(instructionsVariables.size()))
    return;
  const std::string& key = instructionsVariables[static_cast<std::size_t>(currentInstruction)];
  const std::string* copy = ApplicationCopy::Copy().Find(key);
  if (copy == nullptr) engine::log::Error("TutorialPanel: no copy text under [" + key + "]");
  // A missing text empties the label, so the previous step's words do not linger.
  instructionsText->text = copy != nullptr ? UnescapeCopy(*copy) : std::string();
}

void TutorialPanel::Toggled() {
  if (auto* tracker = Zizedarurer::Instance()) tracker->ToggleGameInstruction(kTutorialGame);
  if (auto* audio = AudioManager::Instance()) audio->ButtonClick();
}

void TutorialPanel::ShowNextInstruction() {
  ++currentInstruction;
  // With three steps, next on index 2 makes it 3, which completes the tutorial instead of
  // refreshing.
  if (currentInstruction >= static_cast<int>(instructionsVariables.size()))
    CompleteTutorial();
  else
    RefreshInstruction();
  Toggled();
}

void TutorialPanel::ShowPreviousInstruction() {
  // On the first step this returns early, with no tracking or click sound.
  if (currentInstruction <= 0) return;
  --currentInstruction;
  RefreshInstruction();
  Toggled();
}

void TutorialPanel::CompleteTutorial() {
  engine::log::Info("* * * * * *COMPLETE TUTORIAL METHOD CALLED");
  // Listeners run before the panel is hidden.
  OnTutorialComplete.Raise();
  if (hideOnComplete) gameObject().SetActive(false);
}

// Moves only the height; x and z keep their values from the moment of the call.
void TutorialPanel::SlideVertically(float posY) {
  if (_panelRectTransform)
    engine::tween::LocalMove(_panelRectTransform->transform(),
                             {_panelRectTransform->transform().localPosition.x, posY,
                              _panelRectTransform->transform().localPosition.z},
                             1.0f)
        .SetEase(engine::Ease::OutBack);
}

}  // namespace com::kelvane::glowtide
