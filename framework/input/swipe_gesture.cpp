#include "framework/input/swipe_gesture.hpp"

#include <algorithm>
#include <string>

#include "engine/log.hpp"

namespace com::kelvane::input {
namespace {

glm::vec3 NormalizedOrZero(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 0.0f ? v / len : glm::vec3(0.0f);
}

}  // namespace

bool SwipeGesture::ValidId(int id) const {
  if (id >= 0 && id < kMaxTouches) return true;
  engine::log::Error("=>SwipeGesture, touch id out of range[" + std::to_string(id) + "]");
  return false;
}

void SwipeGesture::SetInputStartVariables(int id, const glm::vec3& pos, float now) {
  if (!ValidId(id)) return;
  previousPositions_.clear();
  previousPositionsTimes_.clear();
  startTouchTimes_[id] = now;
  startTouchPositions_[id] = pos;
  touchStatuses_[id] = true;
  RecordSample(id, pos, now);
  OnTouchStart.Raise(startTouchPositions_);
}

void SwipeGesture::SetInputCurrentVariables(int id, const glm::vec3& pos, float now) {
  if (!ValidId(id)) return;
  RecordSample(id, pos, now);
}

void SwipeGesture::RecordSample(int id, const glm::vec3& pos, float now) {
  previousTouchPositions_[id] = currentTouchPositions_[id];
  previousPositions_.push_back(pos);
  previousPositionsTimes_.push_back(now);
  currentTouchPositions_[id] = pos;
  float speed = CalculateAveragedSpeed(now);
  if (clampSpeed) speed = std::min(std::max(speed, minSpeed), maxSpeed);
  touchSpeeds_[id] = speed;
  if (isDebug) engine::log::Info("Current speed: " + std::to_string(speed));
  OnTouchMove.Raise(currentTouchPositions_);
}

void SwipeGesture::SetInputEndVariables(int id, const glm::vec3& pos, float now) {
  if (!ValidId(id)) return;
  endTouchTimes_[id] = now;
  endTouchPositions_[id] = pos;
  touchStatuses_[id] = false;
  // A release whose press was never seen has nothing to measure against.
  if (const auto from = GetPreviousPosition()) OnSwipe.Raise(0, NormalizedOrZero(pos - *from), touchSpeeds_[id]);
  OnTouchEnd.Raise(endTouchPositions_);
  previousPositions_.clear();
  previousPositionsTimes_.clear();
}

std::optional<glm::vec3> SwipeGesture::GetPreviousPosition() const {
  const int n = static_cast<int>(previousPositions_.size());
  if (n == 0) return std::nullopt;
  // Clamped both ways so an averagingValue of 0 or below stays inside the samples.
  const long long i = std::clamp<long long>(static_cast<long long>(n) - averagingValue, 0, n - 1);
  return previousPositions_[static_cast<std::size_t>(i)];
}

float SwipeGesture::CalculateAveragedSpeed(float now) const {
  const int n = static_cast<int>(previousPositions_.size());
  if (n < 2) return 0.0f;
  const auto a = static_cast<std::size_t>(std::clamp<long long>(static_cast<long long>(n) - averagingValue - 1, 0, n - 1));
  const float dt = now - previousPositionsTimes_[a];
  if (!(dt > 0.0f)) return 0.0f;
  return glm::distance(previousPositions_[static_cast<std::size_t>(n - 1)], previousPositions_[a]) /
         dt;
}

}  // namespace com::kelvane::input
