/*
 * Checks the process-wide quality level: stepping it down, the ordering of the settings behind
 * each level, and turning names into levels and back.
 */
#include "engine/render/RenderQuality.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RenderQualityTest, LoweringStepsDownToLowAndStopsThere) {
  RenderQuality::Set(QualityLevel::High);
  const QualityLevel expected[] = {QualityLevel::Medium, QualityLevel::Low};
  for (QualityLevel level : expected) {
    EXPECT_TRUE(RenderQuality::Lower());
    EXPECT_EQ(RenderQuality::Level(), level);
  }
  // At the lowest level the call reports false and leaves the level as it was, so a caller can
  // tell that nothing is left to give up.
  EXPECT_FALSE(RenderQuality::Lower());
  EXPECT_EQ(RenderQuality::Level(), QualityLevel::Low);
  // The level outlives the test, so it is put back to High for whatever runs next in this process.
  RenderQuality::Set(QualityLevel::High);
}

TEST(RenderQualityTest, EachLevelDrawsLessThanTheOneAbove) {
  const RenderQualitySettings& low = RenderQuality::SettingsOf(QualityLevel::Low);
  const RenderQualitySettings& medium = RenderQuality::SettingsOf(QualityLevel::Medium);
  const RenderQualitySettings& high = RenderQuality::SettingsOf(QualityLevel::High);
  // Pairs of pointers let one loop compare low with medium and medium with high without copying
  // the settings.
  for (auto [less, more] : {std::pair{&low, &medium}, std::pair{&medium, &high}}) {
    EXPECT_LT(less->shadowMapSize, more->shadowMapSize);  // low: none
    EXPECT_LT(less->sceneryDensity, more->sceneryDensity);
    EXPECT_LT(less->drawDistance, more->drawDistance);
  }
  EXPECT_EQ(high.sceneryDensity, 1.0f);
  EXPECT_FALSE(low.highlights);
  EXPECT_TRUE(high.highlights);
}

TEST(RenderQualityTest, NamesReadBackAndOthersAreRefused) {
  for (QualityLevel level : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High})
    EXPECT_EQ(RenderQuality::Parse(RenderQuality::Name(level)), level);
  // Matching is exact: a capital letter or a trailing space is enough for refusal.
  for (const char* name : {"", "High", "ultra", "low "}) EXPECT_FALSE(RenderQuality::Parse(name)) << name;
}

}  // namespace
}  // namespace engine
