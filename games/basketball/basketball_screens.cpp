/*
 * Draws the lives, the countdown and the end scores from shared integer variables. The lives views
 * poll theirs every frame, so a change made elsewhere shows without a call. The countdown also
 * writes its variable, once a second, and raises an event at the end. The end screens read the
 * score when enabled and count up to it from zero, so the final score has to be stored before they
 * are shown.
 */
#include "games/basketball/basketball_screens.hpp"

#include "bridge/native_bridge.hpp"
#include "bridge/zizedarurer.hpp"
#include "engine/log.hpp"
#include "engine/timed_calls.hpp"
#include "framework/utils/timer_utils.hpp"

namespace {
constexpr float kPopSmall = 0.1f;
constexpr float kPopSeconds = 1.0f;
constexpr float kCountSeconds = 2.0f;
constexpr const char* kLoseTime = "LoseTime";
constexpr const char* kReplayGame = "evergreen_basketball";

// An unset variable counts as 0, which means no lives showing and a countdown that ends on its
// first tick.
int ValueOf(const basketball_screens::IntVarRef& var) { return var ? var->Value : 0; }

template <typename T>
void Write(const engine::Weak<T>& text, const std::string& value) {
  if (text) text->text = value;
}
}  // namespace

namespace basketball_screens {
std::string PadDigits(int value, int digits) {
  std::string text = std::to_string(value);
  // Longer numbers are kept whole: with 2 digits, 7 gives 07 and 123 stays 123.
  if (static_cast<int>(text.size()) < digits)
    text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
  return text;
}
}  // namespace basketball_screens

void Lives::Update() {
  const int left = ValueOf(lifeCount);
  // The index is compared as an int, since against an unsigned one a count of -1 would turn huge
  // and light every icon. With 2 lives, icons 0 and 1 show.
  for (std::size_t i = 0; i < lives.size(); ++i)
    if (lives[i]) lives[i]->gameObject().SetActive(static_cast<int>(i) < left);
}

void LivesDisplay::ShowDisplay() {
  // Stops a hide still running, which would otherwise pull the same scale the other way.
  engine::tween::Kill(gameObject());
  transform().localScale = engine::Vec3(kPopSmall);
  engine::tween::LocalScale(transform(), 1.0f, kPopSeconds).SetEase(engine::Ease::OutElastic);
}

void LivesDisplay::HideDisplay() {
  engine::tween::Kill(gameObject());
  engine::tween::LocalScale(transform(), kPopSmall, kPopSeconds).SetEase(engine::Ease::InBack);
}

void LivesDisplay::UpdateDisplay() { Write(livesText, basketball_screens::PadDigits(ValueOf(livesVar), 2)); }

void LivesDisplay::SetLifeCount(int val) {
  if (livesVar) livesVar->SetValue(val);
  UpdateDisplay();
}

namespace com::kelvane::glowtide {

void CountDownTimer::Awake() {
  // InvokeRepeating and CancelInvoke refer to the tick by this name, so it has to be registered
  // before StartTimer runs.
  engine::RegisterCall(*this, kLoseTime, [this] { LoseTime(); });
}

void CountDownTimer::StartTimer() {
  if (isTimerStarted) {
    engine::log::Info("Timer already started");
    return;
  }
  if (countdownTimerValue) countdownTimerValue->Reset();
  Show();
  isTimerStarted = true;
  // The first tick comes after a full second, so a count of 3 shows 3, 2, 1, 0 and ends three
  // seconds after the start.
  engine::InvokeRepeating(*this, kLoseTime, 1.0, 1.0);
}

void CountDownTimer::LoseTime() {
  if (countdownTimerValue) countdownTimerValue->SetValue(countdownTimerValue->Value - 1);
  Show();
  if (ValueOf(countdownTimerValue) <= 0) StopTimer();
}

void CountDownTimer::StopTimer() {
  // Flag and tick are cleared before the event, so a listener may start the timer again at once;
  // cancelling afterwards would stop the new run.
  isTimerStarted = false;
  engine::CancelInvoke(*this, kLoseTime);
  OnTimerEnded.Raise();
}

float CountDownTimer::GetRemainingTime() const { return static_cast<float>(ValueOf(countdownTimerValue)); }

void CountDownTimer::Show() {
  Write(timerText, com::kelvane::TimerUtils::FormatTimeMinutesSeconds(ValueOf(countdownTimerValue), ":"));
}

void CountDownTimer::OnDestroy() {
  if (isTimerStarted) StopTimer();
}

}  // namespace com::kelvane::glowtide

void EvergreenBasketballEndScreen::OnEnable() {
  engine::log::Info("Basketball score: " + std::to_string(ValueOf(scoreVar)));
  SetScore(ValueOf(scoreVar));
  SetHighScoreValue();
}

void EvergreenBasketballEndScreen::WriteScore(int count) {
  const std::string text = basketball_screens::PadDigits(count, 2);
  Write(scoreText, text);
  Write(scoreTextSTD, text);
}

void EvergreenBasketballEndScreen::SetScore(int score) {
  // Ends a count left from an earlier showing, so that two counts don't write the same labels in
  // turn.
  count_.Kill();
  if (score <= 0) {
    WriteScore(0);
  } else {
    WriteScore(0);
    count_ = engine::tween::ValueInt(0, score, kCountSeconds, [this](int count) {
               WriteScore(count);
             }).SetTarget(gameObject());
  }
  SetHighScoreValue();
}

void EvergreenBasketballEndScreen::SetHighScoreValue() {
  const std::string text = basketball_screens::PadDigits(ValueOf(highScore), 2);
  Write(highScoreText, text);
  Write(hiScoreTextSTD, text);
}

void EvergreenBasketballEndScreen::ReplayButtonClicked() {
  if (auto* tracker = com::kelvane::glowtide::Zizedarurer::Instance()) tracker->ReplayGame(kReplayGame);
}

void DOSBasketballEndScreen::OnEnable() {
  if (GameScore) SetScore(GameScore->Value);
}

void DOSBasketballEndScreen::SetScore(int score) {
  count_.Kill();
  // Shows 000 before the count begins, so an old score isn't left standing; 42 then runs up to
  // 042.
  Write(scoreText, basketball_screens::PadDigits(0, 3));
  count_ = engine::tween::ValueInt(0, score, kCountSeconds, [this](int count) {
             Write(scoreText, basketball_screens::PadDigits(count, 3));
           }).SetTarget(gameObject());
}

void DOSBasketballEndScreen::GoToFeedButtonClicked() {
  if (auto* bridge = NativeBridge::Instance()) bridge->CloseCameraApp();
}
