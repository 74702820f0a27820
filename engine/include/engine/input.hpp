#pragma once
// Touch input as the device reports it: phases computed from the simulated fingers once per frame.
#include <vector>
#include "engine/math.hpp"

namespace engine::input {
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch {
  int fingerId = 0;
  Vec2 position{};
  Vec2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
};
int TouchCount();
Touch GetTouch(int index);
const std::vector<Touch>& Touches();
// The pointer: the first touch's position while a finger is down, else where the last touch was.
Vec2 MousePosition();

// Device side: changes take effect at the input phase of the next frame.
void FingerDown(int finger_id, Vec2 position);
void FingerMove(int finger_id, Vec2 position);
void FingerUp(int finger_id);
int FingersDown();
}  // namespace engine::input
