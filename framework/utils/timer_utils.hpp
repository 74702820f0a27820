#pragma once
// Countdown texts: minutes and seconds, each at least two characters.
#include <string>
#include <string_view>

namespace com::kelvane::TimerUtils {

// minutes = val / 60 (towards zero), seconds = the rest; e.g. 75, ":" -> "01:15".
std::string FormatTimeMinutesSeconds(int val, std::string_view separator);
// Pads one-digit values with a leading "0", in front of any sign: -5 -> "0-5".
std::string AddLeadingZero(int val);

}  // namespace com::kelvane::TimerUtils
