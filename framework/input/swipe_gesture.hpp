#pragma once
// Swipe tracking for one pointer: samples with their times, the direction
// over the last averagingValue samples and an averaged speed. The component
// part (reading touch or mouse each frame, converting to world points through
// the reference camera, drawing debug lines) feeds the three Set*Variables
// calls with positions already converted and the scaled time of the frame.
#include <array>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "framework/utils/orvex_events.hpp"

namespace com::kelvane::input {

class SwipeGesture {
 public:
  static constexpr int kMaxTouches = 5;

  bool isEnabled = false;
  bool useMouseInput = false;
  bool isDebug = false;
  int averagingValue = 10;
  bool clampSpeed = false;
  float minSpeed = 0.0f;
  float maxSpeed = 0.0f;

  OrvexEvents::Vector3ArrayOrvexEvent OnTouchStart;  // startTouchPositions
  OrvexEvents::Vector3ArrayOrvexEvent OnTouchMove;   // currentTouchPositions
  OrvexEvents::Vector3ArrayOrvexEvent OnTouchEnd;    // endTouchPositions
  OrvexEvents::IntVector3FloatEvent OnSwipe;         // touch id, direction, speed

  // A start also drops samples left from an earlier gesture, so a gesture is
  // measured only over its own samples. Ids outside [0, kMaxTouches) are
  // logged and ignored.
  void SetInputStartVariables(int id, const glm::vec3& pos, float now);
  void SetInputCurrentVariables(int id, const glm::vec3& pos, float now);
  // Raises OnSwipe only when the gesture has a sample; then OnTouchEnd.
  void SetInputEndVariables(int id, const glm::vec3& pos, float now);

  // The sample averagingValue back (the oldest when there are fewer); none without samples.
  std::optional<glm::vec3> GetPreviousPosition() const;
  // Distance over time from one sample further back than the direction to the
  // newest; 0 with under two samples or no time between them.
  float CalculateAveragedSpeed(float now) const;

  const std::vector<glm::vec3>& previousPositions() const { return previousPositions_; }
  const std::array<bool, kMaxTouches>& touchStatuses() const { return touchStatuses_; }
  const std::array<float, kMaxTouches>& touchSpeeds() const { return touchSpeeds_; }
  const std::array<glm::vec3, kMaxTouches>& currentTouchPositions() const { return currentTouchPositions_; }

 private:
  bool ValidId(int id) const;
  void RecordSample(int id, const glm::vec3& pos, float now);

  std::vector<glm::vec3> previousPositions_;
  std::vector<float> previousPositionsTimes_;
  std::array<float, kMaxTouches> startTouchTimes_{};
  std::array<float, kMaxTouches> endTouchTimes_{};
  std::array<glm::vec3, kMaxTouches> startTouchPositions_{};
  std::array<glm::vec3, kMaxTouches> endTouchPositions_{};
  std::array<glm::vec3, kMaxTouches> previousTouchPositions_{};
  std::array<glm::vec3, kMaxTouches> currentTouchPositions_{};
  std::array<bool, kMaxTouches> touchStatuses_{};
  std::array<float, kMaxTouches> touchSpeeds_{};
};

}  // namespace com::kelvane::input
