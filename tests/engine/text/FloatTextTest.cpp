/*
 * Checks the conversions between numbers and text in both directions. Floats are written with up
 * to seven significant digits, then parsed back; the parsers are also given junk, which they must
 * refuse without touching the output.
 */
#include "engine/text/FloatText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {

TEST(FloatText, GeneralFormHasSevenSignificantDigits) {
  struct Case {
    float value;
    const char* expected;
  };
  // Values below 0.0001, or too large for seven whole digits, take an exponent: 0.0001 stays plain
  // while 0.00001 becomes 1E-05, and 1234567 stays while 12345678 becomes 1.234568E+07. Negative
  // zero loses its sign.
  const Case cases[] = {
      {1e-5f, "1E-05"},
      {0.0001f, "0.0001"},
      {0.00012345f, "0.00012345"},
      {1.5e-6f, "1.5E-06"},
      {12345678.0f, "1.234568E+07"},
      {1234567.0f, "1234567"},
      {9999999.0f, "9999999"},
      {1.9999999f, "2"},  // rounding to 7 digits carries
      {99999999.0f, "1E+08"},
      {0.0000123f, "1.23E-05"},
      {-3.0f, "-3"},
      {12.5f, "12.5"},
      {0.1f, "0.1"},
      {100.0f, "100"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {1.0f / 3.0f, "0.3333333"},
      {-123.456f, "-123.456"},
      {3.4028235e38f, "3.402823E+38"},
      {1e-45f, "1.401298E-45"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToGeneralString(c.value), c.expected) << c.value;
}

TEST(FloatText, ParsesWhatItWritesBackToTheSameText) {
  const float values[] = {1e-5f, 12345678.0f, -3.0f, 12.5f, 0.1f, 100.0f, 0.3333333f, -7.654321e-12f, 6.02e23f};
  for (float v : values) {
    float parsed = 0.0f;
    ASSERT_TRUE(ParseFloat(FloatToGeneralString(v), parsed)) << v;
    EXPECT_EQ(FloatToGeneralString(parsed), FloatToGeneralString(v));
    // Seven digits do not always identify a float, so the value may be off by a millionth part
    // while its text must match exactly.
    EXPECT_NEAR(parsed, v, std::fabs(v) * 1e-6f);
  }
}

TEST(FloatText, ParseAcceptsBothFormsAndRejectsJunk) {
  struct Case {
    const char* text;
    bool ok;
    float expected;
  };
  const Case cases[] = {
      {"12.5", true, 12.5f},      {"-3", true, -3.0f},     {"+4", true, 4.0f},      {"1E-05", true, 1e-5f},
      {"1.234568E+07", true, 1.234568e7f}, {"2.5e3", true, 2500.0f}, {".5", true, 0.5f}, {"  7.25\r\n", true, 7.25f},
      {"", false, 0},             {"   ", false, 0},       {"abc", false, 0},       {"1.2.3", false, 0},
      {"12,5", false, 0},         {"5x", false, 0},        {"--5", false, 0},       {"1e", false, 0},
      {"0x1A", false, 0},         {"inf", false, 0},       {"1e39", false, 0},      {"-", false, 0},
  };
  for (const Case& c : cases) {
    // A marker that no case expects: a refused text must leave it in place.
    float out = -42.0f;
    EXPECT_EQ(ParseFloat(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.expected : -42.0f) << '"' << c.text << '"';
  }
  float out = 0;
  // The full word is accepted here although the short form inf is refused above.
  EXPECT_TRUE(ParseFloat("-Infinity", out));
  EXPECT_EQ(out, -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(ParseFloat("NaN", out));
  EXPECT_TRUE(std::isnan(out));
}

TEST(FloatText, ParseInt) {
  struct Case {
    const char* text;
    bool ok;
    int expected;
  };
  // 9999999999 has valid digits but does not fit an int, so it is refused rather than wrapped or
  // clamped.
  const Case cases[] = {{"42", true, 42},  {"-7", true, -7},  {" +3 ", true, 3},   {"", false, 0},
                        {"4.0", false, 0}, {"9999999999", false, 0}, {"12a", false, 0}, {"+-1", false, 0}};
  for (const Case& c : cases) {
    int out = -42;
    EXPECT_EQ(ParseInt(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.expected : -42) << '"' << c.text << '"';
  }
}

}  // namespace engine
