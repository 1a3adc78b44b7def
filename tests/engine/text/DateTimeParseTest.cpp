/*
 * Checks a parser of US-style dates, month first with a 12- or 24-hour clock, that also takes
 * year-first dates. One table lists texts with the time they must give; the other lists texts that
 * must give no value at all.
 */
#include "engine/text/DateTimeParse.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

using namespace std::chrono;

// Turns the calendar date into days and adds the clock time, giving a local time with no time
// zone.
local_seconds At(int y, unsigned m, unsigned d, int h = 0, int min = 0, int s = 0) {
  return local_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

struct Readable {
  const char* text;
  local_seconds expected;
};

TEST(DateTimeParseTest, ReadsMonthFirstDatesWithEitherClock) {
  const Readable cases[] = {
      {"12/25/2026 10:00:00 AM", At(2026, 12, 25, 10)},
      {"6/15/2019 10:00:00 AM", At(2019, 6, 15, 10)},
      {"6/15/2019 10:30 PM", At(2019, 6, 15, 22, 30)},
      {"6/15/2019 12:00:00 AM", At(2019, 6, 15, 0)},   // midnight
      {"6/15/2019 12:05:09 PM", At(2019, 6, 15, 12, 5, 9)},  // just after noon
      {"6/15/2019 10:00:00 pm", At(2019, 6, 15, 22)},
      {"06/05/2019 22:15", At(2019, 6, 5, 22, 15)},
      {"2/29/2024", At(2024, 2, 29)},
      {"  1/15/2027 9:00:00 AM  ", At(2027, 1, 15, 9)},
      {"2019-06-15 10:00:00", At(2019, 6, 15, 10)},
      {"2019-06-15T10:00:00", At(2019, 6, 15, 10)},
  };
  for (const Readable& c : cases) {
    const auto parsed = ParseDateTimeEnUS(c.text);
    // An ASSERT, since the next line dereferences the result.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST(DateTimeParseTest, RefusesWhatIsNotAnEnUSDate) {
  // Near misses matter most here: 2025 has no February 29, and 13:00 cannot go with PM. Cut to a
  // byte, month 257 would become 1 and 268 would become 12, both of which look valid.
  for (const char* text : {"", "soon", "25/12/2026 10:00:00 AM", "2/30/2026", "2/29/2025", "13/1/2026",
                           "6/15/19", "6/15/2019 13:00 PM", "6/15/2019 0:00 AM", "6/15/2019 24:00",
                           "6/15/2019 10:60", "6/15/2019 10:00:00 AM extra", "6/15/2019 10", "2019-06-15T",
                           "6-15-2019", "6/15/2019 10:00:00 XM",
                           // a month or day beyond a byte wraps round in std::chrono unless checked
                           "257/15/2026 10:00:00 AM", "268/1/2026", "0/10/2026", "1/0/2026", "1/32/2026",
                           "2026-13-01", "2026-00-10"}) {
    EXPECT_FALSE(ParseDateTimeEnUS(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace engine
