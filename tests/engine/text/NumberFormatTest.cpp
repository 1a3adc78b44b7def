/*
 * Checks how FormatNumber writes one value under a number format, either a digit pattern such as
 * 0.00 or a letter with a precision such as F2. Tables of value, format and expected text go
 * through Check, which names the format on failure. Much of it pins rounding, which works on the
 * decimal digits of a value rather than on its binary form.
 */
#include "engine/text/NumberFormat.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {

namespace {
struct Case {
  FormatArg value;
  const char* format;
  const char* expected;
};

void Check(const Case& c) {
  EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << "format \"" << c.format << "\"";
}
}  // namespace

TEST(NumberFormat, CustomDigitPatterns) {
  // A float is first taken to seven significant digits and then rounded, halves away from zero. So
  // 1.005f, slightly below 1.005 in binary, becomes 1.005000 and then 1.01, while 0.004999f stays
  // under the half and gives 0.00.
  const Case cases[] = {
      {7, "0", "7"},
      {7, "00", "07"},
      {123, "00", "123"},
      {0, "00", "00"},
      {59.999f, "0", "60"},
      {2.5f, "0", "3"},  // half away from zero, not to even
      {-2.5f, "0", "-3"},
      {3.14159f, "0.0", "3.1"},
      {3.15f, "0.0", "3.2"},  // 3.1499999 in binary, 3.150000 as a float's decimal
      {12.5f, "0.00", "12.50"},
      {1.005f, "0.00", "1.01"},
      {0.005f, "0.00", "0.01"},
      {0.004999f, "0.00", "0.00"},
      {0.125, "0.00", "0.13"},
      {2.0005f, "0.000", "2.001"},
      {1.25f, "0.#", "1.3"},
      {1.0f, "0.#", "1"},  // optional digit: no trailing point
      {1.04f, "0.#", "1"},
      {0.0f, "0.#", "0"},
      {0.5f, "#.00", ".50"},
      {1234567, "#,##0", "1,234,567"},
      {0.256f, "0%", "26%"},
      {120, "0 km/h", "120 km/h"},
      {5, "'#'0", "#5"},
      {99.95f, "0.0", "100.0"},  // carry across the point
      {123456789.0, "0.00", "123456789.00"},
      {123456789.0f, "0", "123456800"},  // a float holds 7 significant digits
      {1e10f, "0", "10000000000"},
      {1.005, "0.00", "1.01"},  // a double rounds on its 15-digit decimal too
      {2.675, "0.00", "2.68"},
      {0.35f, "0.0", "0.4"},  // 0.34999999 in binary
      {59.999f, "00", "60"},
      {59.999f, "0.00", "60.00"},
      {59.999f, "0.000", "59.999"},
      {59.994f, "0.00", "59.99"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(NumberFormat, NegativesNeverReadMinusZero) {
  // The sign is decided after rounding: -0.004 becomes 0.00 without a minus, but -0.006 keeps it
  // as -0.01. The minus does not count as a digit, so -3 under 000 gives -003.
  const Case cases[] = {
      {-0.004f, "0.00", "0.00"}, {-0.4f, "0", "0"},    {-0.0f, "0.0", "0.0"}, {-0.006f, "0.00", "-0.01"},
      {-12, "00", "-12"},        {-3, "000", "-003"},  {-0.04f, "F1", "0.0"}, {-1.25f, "F1", "-1.3"},
      {-0.0f, "", "0"},          {-0.0, "F2", "0.00"}, {-7, "D3", "-007"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(NumberFormat, StandardFormats) {
  const Case cases[] = {
      {3.14159f, "F1", "3.1"},   {3.14159f, "F2", "3.14"},   {2.675f, "F2", "2.68"},       {10, "F2", "10.00"},
      {5.5f, "F0", "6"},         {5.5f, "F", "5.50"},        {1234.5f, "N1", "1,234.5"},   {42, "D5", "00042"},
      {255, "X2", "FF"},         {255, "x4", "00ff"},        {1234.5678, "G6", "1234.57"}, {0.0001234f, "G", "0.0001234"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(NumberFormat, DefaultsDependOnTheValueKind) {
  // The lowest 64-bit integer is a case of its own, because its positive counterpart does not fit
  // the type and simple negation would overflow. A third shows the default precision: 7 digits for
  // a float, 15 for a double.
  const Case cases[] = {
      {123, "", "123"},
      {std::numeric_limits<std::int64_t>::min(), "", "-9223372036854775808"},
      {0.1f, "", "0.1"},
      {0.1, "", "0.1"},
      {1.0f / 3.0f, "", "0.3333333"},
      {1.0 / 3.0, "", "0.333333333333333"},
      {true, "", "True"},
      {"text", "0.00", "text"},  // a text ignores number formats
      {std::numeric_limits<float>::infinity(), "0.00", "Infinity"},
      {-std::numeric_limits<double>::infinity(), "", "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "F2", "NaN"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(NumberFormat, StandardFormatThatCannotApplyIsLoggedAndWrittenInGeneralForm) {
  Log::SetConsole(false);
  LogCapture capture;
  EXPECT_EQ(FormatNumber(2.5f, "D2"), "2.5");
  EXPECT_EQ(FormatNumber(2.5f, "Q"), "2.5");
  // One line for each of the two calls, checked before the first is indexed. D is refused for 2.5
  // because it applies to whole numbers, as in 42 under D5 above.
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(capture.Contains("Text format: \"D2\" does not apply to 2.5"));
}

}  // namespace engine
