/*
 * Checks hex parsing, clamped blending and the conversion between float colours and bytes. Parsed
 * colours are compared as Color32, so the expectations are whole bytes and not rounded fractions.
 */
#include "engine/math/Color.h"
#include "engine/math/Color32.h"

#include <gtest/gtest.h>

namespace engine {

TEST(Color, ParsesHexTextOrRejectsIt) {
  struct Case {
    const char* text;
    std::optional<Color32> expected;
  };
  // Six digits imply alpha 255; eight carry it, as hex 40 gives 64.
  const Case cases[] = {
      {"#FF8000", Color32{255, 128, 0, 255}},
      {"#ff800040", Color32{255, 128, 0, 64}},
      {"#000000", Color32{0, 0, 0, 255}},
      {"FF8000", std::nullopt},
      {"#FF80", std::nullopt},
      {"#FF800G", std::nullopt},
      {"#FF8000400", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Color> color = Color::FromHex(c.text);
    ASSERT_EQ(color.has_value(), c.expected.has_value()) << c.text;
    if (color) {
      EXPECT_EQ(Color32::FromColor(*color), *c.expected) << c.text;
    }
  }
}

TEST(Color, LerpClampsAndBytesRoundTrip) {
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);
  EXPECT_TRUE(Color::ApproxEqual(Color::Lerp(Color::black, Color::white, 0.25f), {0.25f, 0.25f, 0.25f, 1}));
  EXPECT_EQ(Color32::FromColor(Color::FromBytes(12, 34, 56, 78)), (Color32{12, 34, 56, 78}));
  // Channels are held to 0..1 and then rounded: 0.5 * 255 = 127.5 gives 128, where truncation
  // would give 127.
  EXPECT_EQ(Color32::FromColor({2.0f, -1.0f, 0.5f, 1.0f}), (Color32{255, 0, 128, 255}));
}

}  // namespace engine
