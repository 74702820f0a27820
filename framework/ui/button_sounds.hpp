#pragma once
// Where the buttons' feedback sounds go: the app's sound player unless replaced. A player that is gone
// or fails is silent, never an error for the button.
#include <functional>
#include <string>

namespace com::kelvane::animation {

inline constexpr const char* kButtonPressSound = "BUTTON_PRESS";
inline constexpr const char* kButtonReleaseSound = "BUTTON_RELEASE";

using ButtonSoundPlayer = std::function<void(const std::string& soundID)>;

// Returns the previous player; an empty one silences the buttons.
ButtonSoundPlayer SetButtonSoundPlayer(ButtonSoundPlayer player);
void PlayButtonSound(const std::string& soundID);

}  // namespace com::kelvane::animation
