/*
 * Checks how Format fills numbered placeholders, each with an optional width and number pattern,
 * from its arguments. Good formats are compared by their text; malformed ones must also log one
 * error and stay in the text as written.
 */
#include "engine/text/CompositeFormat.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace engine {

TEST(CompositeFormat, TimeLayoutsFromIntegerPieces) {
  struct Case {
    int minutes, seconds, hundredths;
    const char* expected;
  };
  // Format pads each piece but carries nothing between them: 60 minutes stay 60:00.00.
  const Case cases[] = {{0, 59, 99, "0:59.99"}, {1, 5, 7, "1:05.07"}, {60, 0, 0, "60:00.00"}, {123, 4, 50, "123:04.50"}};
  for (const Case& c : cases)
    EXPECT_EQ(Format("{0:0}:{1:00}.{2:00}", c.minutes, c.seconds, c.hundredths), c.expected);
  EXPECT_EQ(Format("{0:0}:{1:00}:{2:00}.{3:00}", 1, 2, 5, 50), "1:02:05.50");
  EXPECT_EQ(Format("{0:00}.{1:00}", 3, 9), "03.09");
}

TEST(CompositeFormat, MixedArgumentsAndPlainPlaceholders) {
  const std::string name = "Coast";
  EXPECT_EQ(Format("{0} {1} {2} {3}", 4, 2.5f, 0.1, name), "4 2.5 0.1 Coast");
  EXPECT_EQ(Format("{1}-{0}-{1}", "a", std::string("b")), "b-a-b");
  EXPECT_EQ(Format("{0:0.0} km/h", 187.25f), "187.3 km/h");
  EXPECT_EQ(Format("{0:F1}s", 12.25), "12.3s");
  EXPECT_EQ(Format("no placeholders"), "no placeholders");
  EXPECT_EQ(Format("{{{0}}}", 5), "{5}");
  // A positive width aligns right and a negative one left.
  EXPECT_EQ(Format("[{0,4}][{0,-4}]", 7), "[   7][7   ]");
  EXPECT_EQ(Format("{0:0.#}", 2.0f), "2");
}

TEST(CompositeFormat, MalformedPlaceholdersAreLoggedAndKept) {
  Log::SetConsole(false);
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"{1} and {0}", "{1} and 8"},  // missing argument
      {"{x}", "{x}"},
      {"{0", "{0"},
      {"a}b", "a}b"},
      {"{0:00", "{0:00"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the count of one line belongs to that format alone. In the
    // first case {0} is still filled although {1} has no argument.
    LogCapture capture;
    EXPECT_EQ(Format(c.format, 8), c.expected) << c.format;
    ASSERT_EQ(capture.Lines().size(), 1u) << c.format;
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error) << c.format;
  }
}

}  // namespace engine
