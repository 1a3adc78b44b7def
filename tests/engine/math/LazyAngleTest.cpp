#include "engine/math/LazyAngle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>

namespace engine {
namespace {

// A direction at `degrees` from a forward of random length, scaled and tilted a little as the drivers'
// flattened headings are, asked both ways against `limit` by fresh angles (a first answer may keep the
// exact angle); with the exact angle they must agree with.
struct Probe {
  float exact;
  bool below, above;
  float degrees;  // what the angle itself says after answering
};
Probe ProbeAt(double degrees, const AngleLimit& limit, std::uniform_real_distribution<float>& scale,
              std::mt19937& random) {
  std::uniform_real_distribution<float> tilt(-0.2f, 0.2f);
  const double r = degrees * 3.14159265358979323846 / 180.0;
  const float s = scale(random);
  const Vector3 forward(0, 0, scale(random));
  const Vector3 to(static_cast<float>(std::sin(r)) * s, tilt(random), static_cast<float>(std::cos(r)) * s);
  LazyAngle a(forward, to), b(forward, to);
  const bool below = a.Below(limit), above = b.Above(limit);
  return {Vector3::Angle(forward, to), below, above, a.degrees()};
}

// Directions on the ground at `degrees` from forward, some scaled and tilted a little, as the drivers
// compare flattened headings; the shortcut answers must be those of comparing Vector3::Angle. Closely
// around each limit (where a margin too thin would answer wrongly) and coarsely over every angle (where
// the cosine and the limit's cosine may have either sign).
TEST(LazyAngle, ComparisonsAgreeWithTheExactAngleAcrossEveryLimit) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> scale(0.01f, 50.0f);
  int nearLimit = 0;
  for (float limitDegrees : {0.5f, 1.0f, 55.0f, 75.0f, 105.0f, 179.0f, 179.5f}) {
    const AngleLimit limit(limitDegrees);
    struct Sweep {
      double from, to, step;
    };
    for (const Sweep& sweep : {Sweep{limitDegrees - 3.0, limitDegrees + 3.0, 0.0007}, Sweep{0.0, 180.0, 0.01}}) {
      for (double d = sweep.from; d <= sweep.to; d += sweep.step) {
        const Probe probe = ProbeAt(d, limit, scale, random);
        ASSERT_EQ(probe.below, probe.exact < limitDegrees) << limitDegrees << " at " << d;
        ASSERT_EQ(probe.above, probe.exact > limitDegrees) << limitDegrees << " at " << d;
        EXPECT_EQ(probe.degrees, probe.exact);
        if (std::fabs(probe.exact - limitDegrees) < 0.01f) ++nearLimit;
      }
    }
  }
  EXPECT_GT(nearLimit, 100);  // the sweep did cross the limits closely
}

// Directions whose angle rounds to the limit itself, from either side of it: only a true margin keeps
// the shortcut from answering for them.
TEST(LazyAngle, AnAngleThatRoundsToTheLimitIsNeitherBelowNorAbove) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> offset(-5e-6, 5e-6);
  std::uniform_real_distribution<float> scale(0.5f, 2.0f);
  for (float limitDegrees : {55.0f, 75.0f, 105.0f}) {
    const AngleLimit limit(limitDegrees);
    int onLimit = 0;
    for (int i = 0; i < 20000; ++i) {
      const Probe probe = ProbeAt(limitDegrees + offset(random), limit, scale, random);
      ASSERT_EQ(probe.below, probe.exact < limitDegrees) << limitDegrees << " at " << probe.exact;
      ASSERT_EQ(probe.above, probe.exact > limitDegrees) << limitDegrees << " at " << probe.exact;
      if (probe.exact == limitDegrees) ++onLimit;
    }
    EXPECT_GT(onLimit, 10) << limitDegrees;  // the directions did land on the limit
  }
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

// Lengths whose product's root lies either side of 1e-15: under it there is no direction, over it the
// opposite directions are half a turn apart.
TEST(LazyAngle, BarelyADirectionIsTheThresholdOfVector3Angle) {
  for (const auto& [length, degrees] : {std::pair{3.08e-8f, 0.0f}, std::pair{3.3e-8f, 180.0f}}) {
    LazyAngle opposite(Vector3(0, 0, length), Vector3(0, 0, -length));
    EXPECT_EQ(opposite.Below(AngleLimit(55.0f)), degrees == 0.0f) << length;
    EXPECT_FLOAT_EQ(opposite.degrees(), degrees) << length;
  }
}

}  // namespace
}  // namespace engine
