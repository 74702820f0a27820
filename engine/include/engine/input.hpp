#pragma once
// Touch input as the device reports it: phases computed from the simulated fingers once per frame.
#include <optional>
#include <string>
#include <string_view>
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
// Fingers lifted on the device whose lift the app has not yet been told of.
int LiftsUnreported();

// The primary pointer, as the phone engines derive it from the first touch: button 0 is down while
// the first touch lasts; the position is the first touch's, kept after it ends.
bool GetMouseButtonDown(int button);
bool GetMouseButton(int button);
bool GetMouseButtonUp(int button);
Vec2 mousePosition();

// Keyboard keys (a device keyboard or the debug session's @key).
enum class KeyCode {
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Space, Return, Escape, Backspace, Tab, UpArrow, DownArrow, LeftArrow, RightArrow,
};
// "0".."9", "A".."Z" (either case), "Space", "Return", "Escape", "Backspace", "Tab", "Up", "Down",
// "Left", "Right"; none for anything else.
std::optional<KeyCode> ParseKeyName(std::string_view name);
std::string KeyName(KeyCode key);
// The key went down in this frame.
bool GetKeyDown(KeyCode key);
// This frame's keys that went down, in the order they were pressed.
const std::vector<KeyCode>& KeysDownThisFrame();
// Device side: the key goes down in the next frame and is up again in the one after.
void PressKey(KeyCode key);

// The device's vibration motor: each call is counted.
void Vibrate();
int VibrationCount();
}  // namespace engine::input
