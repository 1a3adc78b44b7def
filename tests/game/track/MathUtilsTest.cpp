/*
 * Fixes the text format of race times: minutes, seconds and truncated hundredths, with hours added
 * only beyond 3600 seconds, and a zero time for values that are not finite.
 */
#include "game/track/MathUtils.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {

TEST(MathUtils, FloatToTimeString) {
  struct Case {
    float seconds;
    const char* expected;
  };
  // 3725.5 s is 1 h, 2 min and 5.5 s; minutes get a leading zero only behind an hour.
  const Case cases[] = {
      {59.999f, "0:59.99"},     // hundredths truncate, never round up to a full minute
      {83.456f, "1:23.45"},
      {3600.0f, "60:00.00"},    // exactly an hour stays in minutes
      {3600.5f, "1:00:00.50"},
      {3725.5f, "1:02:05.50"},
      {0.0f, "0:00.00"},
      {0.07f, "0:00.07"},
      {600.0f, "10:00.00"},
      {36000.25f, "10:00:00.25"},
  };
  for (const Case& c : cases) EXPECT_EQ(MathUtils::FloatToTimeString(c.seconds), c.expected) << c.seconds;
}

TEST(MathUtils, NonFiniteTimeIsLoggedAndReadsZero) {
  engine::Log::SetConsole(false);
  engine::LogCapture capture;
  EXPECT_EQ(MathUtils::FloatToTimeString(std::numeric_limits<float>::quiet_NaN()), "0:00.00");
  EXPECT_EQ(MathUtils::FloatToTimeString(std::numeric_limits<float>::infinity()), "0:00.00");
  // One line for each of the two bad values.
  EXPECT_EQ(capture.Lines().size(), 2u);
  EXPECT_TRUE(capture.Contains("FloatToTimeString: inf is not a time"));
}

}  // namespace game
