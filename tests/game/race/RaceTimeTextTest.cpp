/*
 * Checks the exact texts made from race times and gaps, mostly by tables whose failures print the
 * input value.
 */
#include "game/race/RaceTimeText.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct TimeCase {
  float value;
  const char* text;
};

// Hundredths are cut, not rounded: 83.456 reads 1:23.45. Exactly 3600 still reads 60:00.00; hours
// show in the cases above it.
TEST(RaceTimerText, MinutesUpToAnHourThenHours) {
  const TimeCase cases[] = {
      {0.0f, "0:00.00"},          {59.994f, "0:59.99"},         {60.0f, "1:00.00"},
      {83.456f, "1:23.45"},       {3599.99f, "59:59.99"},       {3600.0f, "60:00.00"},
      {3725.5f, "1:02:05.50"},    {7384.25f, "2:03:04.25"},     {36000.5f, "10:00:00.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(RaceTimerText(c.value), c.text) << c.value;
}

// Gaps stay in seconds however long they are, so 65 is not split into minutes.
TEST(TimeGapText, SignTellsBehindOrAheadAndZeroReadsAhead) {
  const TimeCase cases[] = {
      {1.5f, "+ 1.50"}, {-1.5f, "- 1.50"}, {0.0f, "- 0.00"}, {1.25f, "+ 1.25"},
      {12.345f, "+ 12.34"}, {-0.07f, "- 0.07"}, {65.0f, "+ 65.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeGapText(c.value), c.text) << c.value;
}

TEST(ResultGapText, TwoDigitSecondsAndHundredths) {
  const TimeCase cases[] = {
      {5.0f, "05.00"}, {0.0f, "00.00"}, {1.5f, "01.50"}, {12.345f, "12.34"}, {125.5f, "125.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultGapText(c.value), c.text) << c.value;
}

// The gap's zero keeps its minus sign here too.
TEST(RaceTimeText, NonFiniteValuesReadAsZero) {
  EXPECT_EQ(RaceTimerText(std::numeric_limits<float>::quiet_NaN()), "0:00.00");
  EXPECT_EQ(TimeGapText(std::numeric_limits<float>::infinity()), "- 0.00");
}

}  // namespace
}  // namespace game
