/*
 * Pins the exact text of minute and second formatting and of two-digit padding, above all at the
 * edges: an hour and more, an empty separator and negative input.
 */
#include <gtest/gtest.h>

#include <climits>

#include "framework/utils/timer_utils.hpp"

namespace {

namespace T = com::kelvane::TimerUtils;

TEST(TimerUtils, FormatTimeMinutesSeconds) {
  struct Case {
    int seconds;
    const char* separator;
    const char* expected;
  };
  const Case cases[] = {
      {75, ":", "01:15"},   {600, ":", "10:00"},  {0, ":", "00:00"},   {5999, ":", "99:59"},
      {6000, ":", "100:00"}, {9, ":", "00:09"},   {59, " - ", "00 - 59"}, {61, "", "0101"},
      // Negative times truncate towards zero and pad in front of the sign.
      {-5, ":", "00:0-5"},  {-75, ":", "0-1:-15"},
  };
  for (const auto& c : cases) EXPECT_EQ(T::FormatTimeMinutesSeconds(c.seconds, c.separator), c.expected) << c.seconds;
}

TEST(TimerUtils, AddLeadingZero) {
  EXPECT_EQ(T::AddLeadingZero(0), "00");
  EXPECT_EQ(T::AddLeadingZero(9), "09");
  EXPECT_EQ(T::AddLeadingZero(10), "10");
  // Padding goes by magnitude: -9 to 9 get a zero in front, sign included, while -10 is already
  // left alone.
  EXPECT_EQ(T::AddLeadingZero(-5), "0-5");
  EXPECT_EQ(T::AddLeadingZero(-9), "0-9");
  EXPECT_EQ(T::AddLeadingZero(-10), "-10");
  // The magnitude of INT_MIN does not fit in an int, so a digit test that negates its input would
  // overflow here.
  EXPECT_EQ(T::AddLeadingZero(INT_MIN), "-2147483648");
}

}  // namespace
