/*
 * Turns the game's events and the state held in Common into what the player sees, and turns button
 * presses back into events. UIController, ScorePanel, AddedScoreUI and StepBackUI subscribe
 * through listening_ in OnEnable and drop those handlers in OnDisable. Several handlers carry no
 * payload and read score, time, lives or level from Common when they run, so Common has to be up
 * to date before the event is raised. Sequences that take time, such as the level announcement,
 * are coroutines that wait between their steps.
 */
#include "games/football/football_ui.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/log.hpp"
#include "engine/time.hpp"
#include "games/football/football_common.hpp"

namespace FootballGame {

using Events = FootballEvents<>;

namespace {
// An empty handle is skipped, so callers can drive panels that a scene leaves unset.
void Show(const engine::Weak<engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
void SetText(const engine::Weak<engine::ui::Text>& text, std::string value) {
  if (text) text->text = std::move(value);
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// ---- HitPointUI ----

void HitPointUI::Init(bool alive) {
  _image = gameObject().GetComponent<engine::ui::Image>();
  _animator = gameObject().GetComponent<engine::render::Animator>();
  // The animator is off while sprite and tint are set and comes back on only for a lost life, so a
  // kept life stays a still picture.
  if (_animator) _animator->SetEnabled(false);
  if (_image) {
    _image->sprite = alive ? healthSpr : deathSpr;
    _image->color = alive ? healthColour : deathColour;
  }
  if (_animator) _animator->SetEnabled(!alive);
}

// ---- UIController ----

void UIController::OnEnable() {
  listening_.Add(Events::updateScoreUI, *this, "UpdateScoreTxt", [this] { UpdateScoreTxt(); });
  listening_.Add(Events::updateScoreReplayUI, *this, "UpdateTotalScoreScreen",
                 [this] { UpdateTotalScoreScreen(); });
  listening_.Add(Events::updateTimeUI, *this, "UpdateTimeUI", [this] { UpdateTimeUI(); });
  listening_.Add(FootballEvents<float>::endSliderInput, *this, "EndSliderInput",
                 [this](float v) { EndSliderInput(v); });
  listening_.Add(Events::updateLevel, *this, "UpdateLevelUI", [this] { UpdateLevelUI(); });
  // Both life events redraw the whole row from the current count, so neither needs to say which
  // icon changed.
  listening_.Add(Events::takeDamage, *this, "UpdateLivesUI", [this] { UpdateLivesUI(); });
  listening_.Add(Events::setLives, *this, "UpdateLivesUI", [this] { UpdateLivesUI(); });
}

void UIController::OnDisable() { listening_.RemoveAll(); }

void UIController::Start() { Events::GameStartedFirstTime(); }

void UIController::OnTutorialPlay() {
  // The flag and the new state go out before StartGame is raised.
  Common::isSkiped = true;
  FootballEvents<int>::UpdateState(static_cast<int>(State::balling));
  Events::StartGame();
}

void UIController::OnClickPlayAgain() {
  Events::RestartGameAction();
  Events::GameReplayed();
}

std::string UIController::ScoreText(int score) {
  char buffer[32];
  // Three is a minimum width, not a limit: 7 gives "007" and 1234 gives "1234".
  std::snprintf(buffer, sizeof buffer, "%03d", score);
  return buffer;
}

std::string UIController::TimeText(float seconds) {
  // Tenths rounded to the nearest, halves to the even tenth.
  const double tenths = std::nearbyint(static_cast<double>(seconds) * 10.0);
  char buffer[32];
  // The width of 4 includes the decimal point: 7.25 s is 72.5 tenths, which rounds to 72 and
  // prints as "07.2", while 123.4 keeps all its digits.
  std::snprintf(buffer, sizeof buffer, "%04.1f", tenths / 10.0);
  return buffer;
}

void UIController::UpdateScoreTxt() { SetText(scoreCurrentTxt, ScoreText(Common::Score())); }

void UIController::UpdateTimeUI() { SetText(timeTxt, TimeText(Common::currentTime)); }

void UIController::UpdateLivesUI() {
  // With 2 lives left and three icons, icons 0 and 1 are drawn as kept and icon 2 as lost.
  for (std::size_t i = 0; i < livesImgList.size(); ++i)
    if (livesImgList[i]) livesImgList[i]->Init(static_cast<int>(i) < Common::CurrentLives());
}

void UIController::UpdateScoreReplayTxt() { SetText(scoreTimeOverTxt, std::to_string(Common::Score())); }

void UIController::InitLevelInfo(bool isLevelPanel, bool isLevelImg, bool isCountDownTxt, bool isLevelTxt) {
  Show(levelPanel, isLevelPanel);
  Show(levelImg, isLevelImg);
  if (countDownTxt) countDownTxt->SetEnabled(isCountDownTxt);
  if (levelTxt) levelTxt->SetEnabled(isLevelTxt);
}

engine::Routine UIController::SetTotalScoreScreen() {
  // The score is written before the panel appears; the play-again button then stays hidden until
  // the delay has passed.
  UpdateScoreReplayTxt();
  Show(scorePanel, true);
  Show(playAgainBtn, false);
  co_await engine::WaitForSeconds(totalScoreScreenDelay);
  Show(playAgainBtn, true);
}

engine::Routine UIController::ResetSlider() {
  // Each step moves the slider a growing share of its remaining way to zero: nothing at k = 0, 4%
  // at k = 1, 76% at k = 19. It reads the slider's present value, so it starts from wherever the
  // player left it.
  for (int k = 0; k < 20; ++k) {
    co_await engine::WaitForSeconds(0.0025);
    if (powerSlider) powerSlider->SetValue(Lerp(powerSlider->value(), 0.0f, 0.04f * static_cast<float>(k)));
  }
  // A small rebound follows: t climbs to 0.40 in eight steps and falls back to 0.30 in two, so the
  // slider peaks near 0.04 and comes to rest near 0.03, not at zero.
  float t = 0.0f;
  for (int k = 0; k < 10; ++k) {
    co_await engine::WaitForSeconds(0.001);
    t += k < 8 ? 0.05f : -0.05f;
    if (powerSlider) powerSlider->SetValue(Lerp(0.0f, 0.1f, t));
  }
}

engine::Routine UIController::ShowLevelInfo() {
  // Taken once, so the same level is used throughout the sequence even if the current one changes
  // during a wait.
  const Level level = Common::CurrentLevel();
  // Level index 0 has no result to show and goes straight to its announcement.
  if (level.levelIndex != 0) {
    Show(roundScorePanel, true);
    SetText(roundScoreNameTxt, level.levelName);
    SetText(roundScoreTxt, std::to_string(Common::Score()));
    co_await engine::WaitForSeconds(totalScoreScreenDelay);
    Show(roundScorePanel, false);
  }
  // Level name and picture come first, then the countdown text replaces both on the same panel.
  InitLevelInfo(true, true, false, true);
  SetText(levelTxt, level.levelName);
  co_await engine::WaitForSeconds(showLevelDelay);
  InitLevelInfo(true, false, true, false);
  for (const char* count : {"3", "2", "1"}) {
    SetText(countDownTxt, count);
    co_await engine::WaitForSeconds(1.0);
  }
  InitLevelInfo(false, false, false, false);
  // Raised only after the panel is hidden. With the default delays that is 4 seconds after the
  // start for level 0 and 9 seconds for later levels.
  Events::StartCountDown();
}

// ---- TutorialUI ----

void TutorialUI::OnEnable() {
  // The list is rebuilt from the children of pointParent at every enable, so entries put there
  // beforehand are lost. Dot order follows child order, and a child without an Image still takes a
  // slot, which keeps dots and pages aligned.
  tutorialPoints.clear();
  if (pointParent)
    for (engine::Transform* child : pointParent->transform().children())
      tutorialPoints.emplace_back(child->gameObject().GetComponent<engine::ui::Image>());
  if (rightBtn) rightBtn->onClick.Subscribe([this] { OnClickRightArrow(); });
  if (leftBtn) leftBtn->onClick.Subscribe([this] { OnClickLeftArrow(); });
  // A mismatch is only logged; SetIndex then limits paging to the shorter of the two lists.
  if (tutorialInfo.size() != tutorialPoints.size())
    engine::log::Error("ERROR: different number of list items!");
  SetIndex(0);
}

void TutorialUI::OnDisable() {
  tutorialPoints.clear();
  // Clear empties the button's whole click list, so handlers added elsewhere go too.
  if (rightBtn) rightBtn->onClick.Clear();
  if (leftBtn) leftBtn->onClick.Clear();
}

void TutorialUI::SetIndex(int value) {
  // An index must be valid in both lists, because UpdateCurrentItem uses it on each without a
  // check. With either list empty even 0 is rejected and the screen stays as it was.
  if (value < 0 || value >= static_cast<int>(tutorialInfo.size()) ||
      value >= static_cast<int>(tutorialPoints.size()))
    return;
  index_ = value;
  UpdateCurrentItem();
}

void TutorialUI::UpdateCurrentItem() {
  for (auto& dot : tutorialPoints)
    if (dot) dot->sprite = inactiveSprite;
  if (tutorialPoints[static_cast<std::size_t>(index_)])
    tutorialPoints[static_cast<std::size_t>(index_)]->sprite = activeSprite;
  if (tutorialTxt) tutorialTxt->text = tutorialInfo[static_cast<std::size_t>(index_)];
  // The arrows disappear at the ends: no left arrow on page 0, no right arrow on the last page.
  if (leftBtn) leftBtn->gameObject().SetActive(index_ != 0);
  if (rightBtn) rightBtn->gameObject().SetActive(index_ != static_cast<int>(tutorialInfo.size()) - 1);
}

void TutorialUI::OnClickRightArrow() {
  SetIndex(Common::UpdateSelectedIndexInList(index_, static_cast<int>(tutorialInfo.size()), true));
  Events::GameInstructionsToggling();
}

void TutorialUI::OnClickLeftArrow() {
  SetIndex(Common::UpdateSelectedIndexInList(index_, static_cast<int>(tutorialInfo.size()), false));
  Events::GameInstructionsToggling();
}

// ---- Small panels ----

void ScorePanel::OnEnable() {
  listening_.Add(Events::calculateScore, *this, "StartBounce", [this] { StartBounce(); });
}

void ScorePanel::OnDisable() { listening_.RemoveAll(); }

void ScorePanel::SetState(int state) {
  if (_animator) _animator->SetInteger(_key, state);
}

void AddedScoreUI::OnEnable() {
  // Starting at the limit keeps the panel hidden until points arrive.
  SetTimer(timeToHide);
  listening_.Add(FootballEvents<float>::showAddedScoreUI, *this, "ShowScore",
                 [this](float p) { ShowScore(p); });
}

void AddedScoreUI::OnDisable() { listening_.RemoveAll(); }

void AddedScoreUI::SetTimer(float value) {
  timer_ = value;
  Show(scorePanel, timer_ < timeToHide);
}

void AddedScoreUI::Update() {
  // Counting stops once the timer has passed timeToHide, so an idle panel is no longer updated
  // every frame.
  if (timer_ <= timeToHide) SetTimer(timer_ + static_cast<float>(engine::time::DeltaTime()));
}

void AddedScoreUI::ShowScore(float points) {
  if (points <= 0.0f) return;
  // Restarting from zero shows the panel again and gives new points the full display time, even if
  // earlier ones are still visible.
  SetTimer(0.0f);
  char buffer[32];
  // to_chars writes the shortest form that reads back as the same float, so 3.0 shows as "+3" and
  // 2.5 as "+2.5".
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, points);
  SetText(scoreTxt, "+" + (ec == std::errc() ? std::string(buffer, end) : std::string("0")));
}

void StepBackUI::OnEnable() {
  listening_.Add(FootballEvents<bool>::isStepBack, *this, "ChangePanelActivity",
                 [this](bool v) { ChangePanelActivity(v); });
}

void StepBackUI::OnDisable() { listening_.RemoveAll(); }

// isTimer is read only when the event arrives; a later change to it does not show or hide the
// panel.
void StepBackUI::ChangePanelActivity(bool value) { Show(stepBackPanel, value && Common::isTimer); }

void TotalScoreText::UpdateText() {
  if (!_txt) _txt = gameObject().GetComponent<engine::ui::Text>();
  if (_txt) _txt->text = Common::CurrentLives() <= 0 ? gameOver : finalScore;
}

}  // namespace FootballGame
