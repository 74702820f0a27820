#include "framework/utils/timer_utils.hpp"

namespace com::kelvane::TimerUtils {

std::string FormatTimeMinutesSeconds(int val, std::string_view separator) {
  const int minutes = val / 60;
  const int seconds = val - 60 * minutes;
  std::string out = AddLeadingZero(minutes);
  out += separator;
  out += AddLeadingZero(seconds);
  return out;
}

std::string AddLeadingZero(int val) {
  // Compared both ways rather than through abs(), which overflows on the smallest int.
  if (val > 9 || val < -9) return std::to_string(val);
  // Appended rather than "0" + ...: g++ 12 at -O3 reports a false -Wrestrict on the operator form.
  std::string out = "0";
  out += std::to_string(val);
  return out;
}

}  // namespace com::kelvane::TimerUtils
