/*
 * Checks the easing curves by calling Easing::Evaluate directly, with no engine running: first
 * their values at chosen points, then the rules they share, which are fixed ends, clamping and no
 * step backwards.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(EaseTest, CurvesAtChosenInstants) {
  struct Case {
    Ease ease;
    float t;
    float value;
  };
  // The halves of an in-out curve mirror each other: InOutCubic gives 0.0625 at 0.25 and 1 -
  // 0.0625 = 0.9375 at 0.75.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.5f, 0.5f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Easing::Evaluate(c.ease, c.t), c.value) << int(c.ease) << " at " << c.t;
}

TEST(EaseTest, EveryCurveRunsFromZeroToOneAndClampsOutside) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                 Ease::InOutCubic}) {
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, 0.0f), 0.0f) << int(e);
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, 1.0f), 1.0f) << int(e);
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, -1.0f), 0.0f) << int(e);
    EXPECT_FLOAT_EQ(Easing::Evaluate(e, 2.0f), 1.0f) << int(e);
    // Starting from 0 also rejects a negative first sample; equal neighbours pass, only a fall
    // fails.
    float previous = 0.0f;
    for (int i = 1; i <= 100; ++i) {
      const float v = Easing::Evaluate(e, i / 100.0f);
      EXPECT_GE(v, previous) << int(e) << " falls at " << i;
      previous = v;
    }
  }
}

}  // namespace
}  // namespace engine
