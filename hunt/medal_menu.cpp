/*
 * Drives the score bar, whose points text, level number and fill all follow from currentUserXp.
 * SetupScoreBar compares the two stored totals and either shows the result at once or prepares a
 * count-up, which Update spends step by step while isAddingXp is set. The level has to be worked
 * out before the fill, which is measured from it. A level change during the count starts a pulse
 * of the badge.
 */
#include "hunt/medal_menu.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include "content/data_manager.hpp"
#include "content/user_level_config.hpp"
#include "engine/prefs.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/time.hpp"
#include "hunt/medals.hpp"
#include "hunt/medals_keys.hpp"

namespace {
namespace hunt_keys = com::kelvane::glowtide::hunt_keys;
namespace medal_levels = com::kelvane::glowtide::medal_levels;

const std::vector<com::kelvane::glowtide::UserLevelConfig>& UserLevels() {
  static const std::vector<com::kelvane::glowtide::UserLevelConfig> none;
  auto* dm = com::kelvane::glowtide::DataManager::Instance();
  // The static empty list keeps the returned reference valid while there is no data manager.
  return dm != nullptr ? dm->configUserLevels : none;
}

// Points per frame for `amount` over `seconds` at the assumed frame rate; no time adds all at once.
int StepFor(long long amount, float seconds) {
  const double frames = static_cast<double>(seconds) * ScoreBarHeaderUI::kCountUpFramesPerSecond;
  // Rounds down, so a count-up can outlast its time: 1030 points over 1 s give 41 a frame and need
  // a 26th frame for the last 5. Ten points give 0, raised to 1 below so the count still moves.
  long long step = frames > 0.0 ? static_cast<long long>(static_cast<double>(amount) / frames) : amount;
  if (step == 0) step = 1;
  return static_cast<int>(std::clamp<long long>(step, 1, INT_MAX));
}
}  // namespace

void ScoreBarHeaderUI::ShowTotal(int total) {
  if (engine::ui::Text* text = xpText.get()) text->text = std::to_string(total) + " POINTS";
}

void ScoreBarHeaderUI::CalculateLevel() {
  const auto& levels = UserLevels();
  currentUserLevel = medal_levels::UserLevelIndex(levels, currentUserXp);
  // Without configured levels the bar reads level 1.
  if (engine::ui::Text* text = levelText.get()) text->text = std::to_string(std::max(currentUserLevel, 0) + 1);
}

void ScoreBarHeaderUI::CalculateBarFill() {
  if (engine::ui::Image* fill = scoreBarFill.get())
    fill->SetFillAmount(medal_levels::UserBarFill(UserLevels(), currentUserXp, currentUserLevel));
}

void ScoreBarHeaderUI::SetupScoreBar() {
  const int previous = engine::prefs::GetInt(hunt_keys::kPreviousUserXp);
  const int total = engine::prefs::GetInt(hunt_keys::kCurrentUserXp);
  previousUserXp = previous;
  isAddingXp = false;
  // A pulse cut short when the menu last closed left the badge part-way grown.
  if (engine::GameObject* badge = levelGO.get()) badge->transform().localScale = minScale;
  // With nothing new to count, the total shows at once and the stored values stay untouched.
  if (previous >= total) {
    currentUserXp = total;
    ShowTotal(total);
    CalculateLevel();
    CalculateBarFill();
    return;
  }
  currentUserXp = previous;
  ShowTotal(previous);
  CalculateLevel();
  CalculateBarFill();
  const auto& levels = UserLevels();
  int reaching = 0;
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (levels[i].requiredXp >= total) {
      reaching = static_cast<int>(i);
      break;
    }
  const int crossed = reaching - currentUserLevel;
  // Each further level crossed adds another maxTimeToAddXp: going from index 1 to 3 makes crossed
  // 2 and, at the default 1 s, the count-up 3 s.
  timeToAddXp = crossed >= 1 ? maxTimeToAddXp * static_cast<float>(crossed + 1) : maxTimeToAddXp;
  PrepareCountUp(static_cast<int>(std::min<long long>(static_cast<long long>(total) - previous, INT_MAX)));
}

void ScoreBarHeaderUI::ShowStanding() {
  isAddingXp = false;
  currentUserXp = engine::prefs::GetInt(hunt_keys::kCurrentUserXp);
  ShowTotal(currentUserXp);
  CalculateLevel();
  CalculateBarFill();
}

void ScoreBarHeaderUI::IncreaseXP(int amount) {
  if (amount <= 0) return;
  PrepareCountUp(amount);
}

void ScoreBarHeaderUI::PrepareCountUp(int amount) {
  addedUserXp = amount;
  incrementUserXp = StepFor(amount, timeToAddXp);
  isAddingXp = true;
}

void ScoreBarHeaderUI::Update() {
  if (!isAddingXp) return;
  // The last step shrinks to what is left, so the count never overshoots.
  const int step = std::min(incrementUserXp, addedUserXp);
  addedUserXp -= step;
  currentUserXp = medal_levels::SaturatingAdd(currentUserXp, step);
  ShowTotal(currentUserXp);
  const int before = currentUserLevel;
  CalculateLevel();
  if (currentUserLevel != before) {
    ++pulsesStarted_;
    StartRoutine(LevelPulse(), "LevelPulse");
  }
  CalculateBarFill();
  if (addedUserXp <= 0) {
    isAddingXp = false;
    // Written only at the end, so a count-up from SetupScoreBar that is cut short plays again next
    // time. Setting both keys also stores points that came through IncreaseXP.
    engine::prefs::SetInt(hunt_keys::kPreviousUserXp, currentUserXp);
    engine::prefs::SetInt(hunt_keys::kCurrentUserXp, currentUserXp);
    engine::prefs::Save();
  }
}

engine::Routine ScoreBarHeaderUI::ScaleHalf(engine::Vec3 from, engine::Vec3 to) {
  float t = 0.0f;
  while (true) {
    // A half takes duration / pulseSpeed seconds; a duration of zero or less counts as 1, which
    // avoids dividing by zero.
    t += static_cast<float>(engine::time::DeltaTime()) * pulseSpeed / (duration > 0.0f ? duration : 1.0f);
    if (engine::GameObject* badge = levelGO.get()) badge->transform().localScale = from + (to - from) * std::min(t, 1.0f);
    co_await engine::NextFrame{};
    // Tested after the wait, so the full end scale stands for a frame before the next half begins.
    if (t >= 1.0f) co_return;
  }
}

engine::Routine ScoreBarHeaderUI::LevelPulse() {
  engine::Routine up = ScaleHalf(minScale, maxScale);
  co_await up;
  engine::Routine down = ScaleHalf(maxScale, minScale);
  co_await down;
}

void ScoreParticles::Fire() {
  for (const auto& system : particles)
    if (engine::render::ParticleSystem* p = system.get()) {
      p->Clear();
      p->Play();
    }
}
