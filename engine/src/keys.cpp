// Keyboard keys, the primary pointer derived from the first touch, and the vibration motor.
#include <algorithm>
#include <array>
#include <cctype>

#include "engine/input.hpp"
#include "engine/runtime.hpp"

namespace engine::input {

namespace {

struct Keys {
  std::vector<KeyCode> pressed;    // device side, for the next frame
  std::vector<KeyCode> thisFrame;  // went down in this frame
  Vec2 pointer{0.0f};
  int vibrations = 0;
};

// The first call builds the one shared state and registers the hooks. The static flag keeps later
// calls from registering them again.
Keys& K() {
  static Keys keys;
  static const bool hooked = [] {
    // Before the touches are read: the keys of this frame.
    Runtime::AddHook(Phase::BeginFrame, [] {
      // A key pressed while a frame runs is reported in the next one, and for that frame alone,
      // since this assignment replaces the old list.
      keys.thisFrame = std::move(keys.pressed);
      // A moved-from vector has unspecified contents, so it is emptied before new presses are
      // queued.
      keys.pressed.clear();
    });
    // After: the primary pointer follows the first touch.
    Runtime::AddHook(Phase::Input, [] {
      // Without a touch the last position stays, so mousePosition() still answers after the finger
      // lifts.
      if (TouchCount() > 0) keys.pointer = GetTouch(0).position;
    });
    Runtime::AddResetHandler([] { keys = Keys{}; });
    return true;
  }();
  (void)hooked;
  return keys;
}

// Hooked before the first frame, so the pointer follows touches from the start.
[[maybe_unused]] const bool kHooked = (K(), true);

struct Named {
  const char* name;
  KeyCode key;
};
constexpr std::array<Named, 9> kNamedKeys{{{"Space", KeyCode::Space},
                                           {"Return", KeyCode::Return},
                                           {"Escape", KeyCode::Escape},
                                           {"Backspace", KeyCode::Backspace},
                                           {"Tab", KeyCode::Tab},
                                           {"Up", KeyCode::UpArrow},
                                           {"Down", KeyCode::DownArrow},
                                           {"Left", KeyCode::LeftArrow},
                                           {"Right", KeyCode::RightArrow}}};

// Looks at touch 0 alone; with no touches every button query is false.
bool FirstTouchIn(std::initializer_list<TouchPhase> phases) {
  if (TouchCount() == 0) return false;
  const TouchPhase phase = GetTouch(0).phase;
  return std::find(phases.begin(), phases.end(), phase) != phases.end();
}

}  // namespace

bool GetMouseButtonDown(int button) { return button == 0 && FirstTouchIn({TouchPhase::Began}); }

bool GetMouseButton(int button) {
  // Began counts as held too, so a new touch is both down and held in its first frame.
  return button == 0 && FirstTouchIn({TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary});
}

bool GetMouseButtonUp(int button) {
  return button == 0 && FirstTouchIn({TouchPhase::Ended, TouchPhase::Canceled});
}

Vec2 mousePosition() { return K().pointer; }

// One character is a digit or a letter of either case: 'c' becomes 'C', offset 2 from KeyCode::A.
// Longer names must match the table exactly, case included; an empty name matches nothing.
std::optional<KeyCode> ParseKeyName(std::string_view name) {
  if (name.size() == 1) {
    // The <cctype> functions are undefined for negative values, which a plain char may hold.
    const auto c = static_cast<unsigned char>(name[0]);
    if (std::isdigit(c)) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    if (std::isalpha(c))
      return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (std::toupper(c) - 'A'));
    return std::nullopt;
  }
  for (const auto& n : kNamedKeys)
    if (name == n.name) return n.key;
  return std::nullopt;
}

// Relies on the enumerator order: digits from value 0, then letters, then the rest. Value 7 gives
// "7". A key without a name gives "?", which ParseKeyName rejects.
std::string KeyName(KeyCode key) {
  const int k = static_cast<int>(key);
  if (key <= KeyCode::Alpha9) return std::string(1, static_cast<char>('0' + k));
  if (key <= KeyCode::Z) return std::string(1, static_cast<char>('A' + (k - static_cast<int>(KeyCode::A))));
  for (const auto& n : kNamedKeys)
    if (n.key == key) return n.name;
  return "?";
}

bool GetKeyDown(KeyCode key) {
  const auto& keys = K().thisFrame;
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Refers to the live list, which the next BeginFrame replaces; a key pressed twice appears twice.
const std::vector<KeyCode>& KeysDownThisFrame() { return K().thisFrame; }

void PressKey(KeyCode key) { K().pressed.push_back(key); }

void Vibrate() { ++K().vibrations; }

int VibrationCount() { return K().vibrations; }

}  // namespace engine::input
