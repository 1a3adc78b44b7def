/*
 * Pins down the scalar helpers at their edges: ties in rounding, factors outside 0..1, the sign of
 * zero, angles across the wrap, and damping. The functions are called with plain values; only
 * SmoothDamp carries state from call to call, in a velocity that its caller keeps.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

namespace engine {

TEST(Mathf, RoundingGoesToEvenOnTies) {
  struct Case {
    float input;
    int expected;
  };
  // Both 1.5 and 2.5 give 2. The inputs just beside 2.5 show that only an exact tie is treated
  // this way.
  const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
                        {2.4999f, 2}, {2.5001f, 3}, {-2.6f, -3}, {7.0f, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.input), c.expected) << c.input;
    EXPECT_EQ(Mathf::RoundToEven(c.input), static_cast<float>(c.expected)) << c.input;
  }
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(Mathf, ClampsLerpsAndSign) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Mathf::Lerp(10, 20, 1.5f), 20.0f);
  EXPECT_EQ(Mathf::Lerp(10, 20, -1.0f), 10.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25.0f);
  EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
  // An empty range gives 0 instead of a division by 10 - 10.
  EXPECT_EQ(Mathf::InverseLerp(10, 10, 30), 0.0f);
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(Mathf, AnglesWrapTheShortWay) {
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180.0f);
  // The result is not wrapped back: 350 plus half of the 20 degree difference is 360, not 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 360), 359.0f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(725.0f, 360), 5.0f);
  // With length 2 the pattern repeats every 4: 3 is on the way back, at 4 - 3 = 1, and 5 is on the
  // way up again, at 5 - 4 = 1.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 4), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 40), -10.0f);
}

TEST(Mathf, SmoothDampRespectsMaxSpeedAndSettles) {
  float value = 0, velocity = 0;
  value = Mathf::SmoothDamp(value, 100, velocity, 0.1f, 5.0f, 0.1f);
  EXPECT_LE(value, 0.5f + 1e-4f);  // max speed 5 over 0.1 s
  // Goes on with the velocity left by the capped step; 2000 steps of 0.02 s are 40 s, many times
  // the smoothing time of 0.1 s.
  for (int i = 0; i < 2000; ++i) value = Mathf::SmoothDamp(value, 1, velocity, 0.1f, Mathf::Infinity, 0.02f);
  EXPECT_NEAR(value, 1.0f, 1e-4f);
}

}  // namespace engine
