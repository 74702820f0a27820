#pragma once
// Follows one pointer (the first touch, or the primary button when reading the mouse) and reports the
// gesture: touch start, move and end with the positions, and at the end a swipe with its direction
// and an averaged speed. Positions are screen pixels, or world points one unit in front of the
// reference camera when one is set. Samples are taken in scaled time.
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.hpp"
#include "framework/utils/orvex_events.hpp"

namespace com::kelvane::input {

class SwipeGesture : public engine::Component {
 public:
  static constexpr int kMaxTouches = 5;
  // The camera's world point for a screen point (x, y) at depth z.
  using ScreenToWorld = std::function<glm::vec3(const glm::vec3& screen_point)>;

  bool isEnabled = false;
  bool useMouseInput = false;
  bool isDebug = false;
  int averagingValue = 10;
  ScreenToWorld referenceCamera;  // none: positions stay in screen pixels
  bool clampSpeed = false;
  float minSpeed = 0.0f;
  float maxSpeed = 0.0f;
  OrvexEvents::Vector3ArrayOrvexEvent OnTouchStart;  // startTouchPositions
  OrvexEvents::Vector3ArrayOrvexEvent OnTouchMove;   // currentTouchPositions
  OrvexEvents::Vector3ArrayOrvexEvent OnTouchEnd;    // endTouchPositions
  OrvexEvents::IntVector3FloatEvent OnSwipe;         // touch id, direction, speed

  std::vector<glm::vec3> previousPositions;
  std::vector<float> previousPositionsTimes;
  std::array<float, kMaxTouches> startTouchTimes{};
  std::array<float, kMaxTouches> endTouchTimes{};
  std::array<glm::vec3, kMaxTouches> startTouchPositions{};
  std::array<glm::vec3, kMaxTouches> endTouchPositions{};
  std::array<glm::vec3, kMaxTouches> previousTouchPositions{};
  std::array<glm::vec3, kMaxTouches> currentTouchPositions{};
  std::array<bool, kMaxTouches> touchStatuses{};
  std::array<float, kMaxTouches> touchSpeeds{};
  float currentDeltaTime = 0.0f;

  void ParseMouseInput();
  void ParseTouchInput();
  // Positions here are already converted. A start drops samples left over from an earlier gesture;
  // an end without any sample reports no swipe. Ids outside [0, kMaxTouches) are ignored.
  void SetInputStartVariables(int id, const glm::vec3& pos);
  void SetInputCurrentVariables(int id, const glm::vec3& pos);
  void SetInputEndVariables(int id, const glm::vec3& pos);
  glm::vec3 ConvertToWorldScreenSpace(const glm::vec3& screen_position) const;
  // The sample averagingValue back (the oldest when there are fewer); none without samples.
  std::optional<glm::vec3> GetPreviousPosition() const;
  // 0 with fewer than two samples or no time between the two measured.
  float CalculateAveragedSpeed() const;

  glm::vec2 TouchStartPosition() const { return glm::vec2(startTouchPositions[0]); }
  glm::vec2 TouchEndPosition() const { return glm::vec2(endTouchPositions[0]); }
  glm::vec2 TouchCurrentPosition() const { return glm::vec2(currentTouchPositions[0]); }

 protected:
  void Update() override;

 private:
  glm::vec3 Enter(const glm::vec2& screen) const;
  static bool Valid(int id);
};

}  // namespace com::kelvane::input
