#include "engine/storage/JsonNesting.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(JsonNestingTest, OnlyBracketsOutsideStringsCountTowardsTheLimit) {
  const struct {
    std::string text;
    int limit;
    bool within;
  } cases[] = {
      {"{}", 1, true},
      {"{\"a\": []}", 1, false},
      {"[[[]]]", 3, true},
      {"[[[[]]]]", 3, false},
      {"[\"[[[[[[\"]", 1, true},          // brackets in a string
      {"[\"\\\"[[[[\"]", 1, true},        // an escaped quote does not end the string
      {"[\"\\\\\", [[]]]", 2, false},     // an escaped backslash does, so the brackets after count
      {"]]]][[", 2, true},                // closing brackets never go below zero
      {"", 0, true},
  };
  for (const auto& c : cases) EXPECT_EQ(!JsonNestingProblem(c.text, c.limit).has_value(), c.within) << c.text;
}

TEST(JsonNestingTest, AParsedTextTooDeepIsDiscardedLikeMalformedJson) {
  EXPECT_TRUE(ParseNestingLimitedJson(std::string(65, '[') + std::string(65, ']')).is_discarded());
  EXPECT_EQ(ParseNestingLimitedJson(std::string(64, '[') + std::string(64, ']')).dump().size(), 128u);
  EXPECT_TRUE(ParseNestingLimitedJson("{").is_discarded());
}

}  // namespace
}  // namespace engine
