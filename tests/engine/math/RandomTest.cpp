/*
 * Checks that a sequence follows from its seed alone and that ranges keep to their bounds. Each
 * instance has its own state, so two with the same seed stay in step only while they make the same
 * draws in the same order. The shared default instance is seeded again before each draw here.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace engine {

TEST(Random, SameSeedSameSequenceAndIndependentInstances) {
  Random a{42}, b{42}, c{7};
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const float fa = a.Value();
    EXPECT_EQ(fa, b.Value());
    // One difference in 50 draws is enough, as two seeds may agree on a single value by chance.
    differs |= fa != c.Value();
  }
  EXPECT_TRUE(differs);
  a.Seed(3);
  b.Seed(3);
  EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(Random, IntRangeExcludesTheTopAndFloatRangeStaysInside) {
  Random r{1};
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    const float f = r.Range(5.0f, 6.0f);
    ASSERT_GE(f, 5.0f);
    ASSERT_LE(f, 6.0f);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(9, 4), 9);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
  EXPECT_LE(r.InsideUnitSphere().sqrMagnitude(), 1.0f);
}

TEST(Random, DefaultInstanceIsSeedable) {
  Random::Default().Seed(11);
  const float first = Random::Default().Value();
  Random::Default().Seed(11);
  EXPECT_EQ(Random::Default().Value(), first);
  EXPECT_EQ(Random{11}.Value(), first);
}

}  // namespace engine
