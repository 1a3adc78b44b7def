#include "engine/math/LazyAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace engine {
namespace {

// Directions on the ground at `degrees` from forward, some scaled and tilted a little, as the drivers
// compare flattened headings; the shortcut answers must be those of comparing Vector3::Angle.
TEST(LazyAngle, ComparisonsAgreeWithTheExactAngleAcrossEveryLimit) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> scale(0.01f, 50.0f), tilt(-0.2f, 0.2f);
  const Vector3 forward(0, 0, 1);
  int nearLimit = 0;
  for (float limitDegrees : {0.5f, 1.0f, 55.0f, 75.0f, 105.0f, 179.0f, 179.5f}) {
    const AngleLimit limit(limitDegrees);
    for (double d = limitDegrees - 3.0; d <= limitDegrees + 3.0; d += 0.0007) {
      const double r = d * 3.14159265358979323846 / 180.0;
      const float s = scale(random);
      const Vector3 to(static_cast<float>(std::sin(r)) * s, tilt(random), static_cast<float>(std::cos(r)) * s);
      const float exact = Vector3::Angle(forward, to);
      LazyAngle a(forward, to), b(forward, to);
      ASSERT_EQ(a.Below(limit), exact < limitDegrees) << limitDegrees << " at " << d;
      ASSERT_EQ(b.Above(limit), exact > limitDegrees) << limitDegrees << " at " << d;
      EXPECT_EQ(a.degrees(), exact);
      if (std::fabs(exact - limitDegrees) < 0.01f) ++nearLimit;
    }
  }
  EXPECT_GT(nearLimit, 100);  // the sweep did cross the limits closely
}

TEST(LazyAngle, NoDirectionIsNoAngle) {
  LazyAngle none(Vector3(0, 0, 0), Vector3(1, 0, 0));
  EXPECT_TRUE(none.Below(AngleLimit(55.0f)));
  EXPECT_FALSE(none.Above(AngleLimit(0.5f)));
  EXPECT_EQ(none.degrees(), 0.0f);
  LazyAngle opposite(Vector3(0, 0, 2), Vector3(0, 0, -3));
  EXPECT_TRUE(opposite.Above(AngleLimit(179.5f)));
  EXPECT_FLOAT_EQ(opposite.degrees(), 180.0f);
}

}  // namespace
}  // namespace engine
