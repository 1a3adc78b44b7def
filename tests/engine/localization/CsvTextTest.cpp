#include "engine/localization/CsvText.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Fields = std::vector<std::string>;

struct LineCase {
  const char* line;
  Fields fields;
};

class SplitCsvLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SplitCsvLineTest, GivesTheFieldsOfTheLine) {
  EXPECT_EQ(SplitCsvLine(GetParam().line), GetParam().fields) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SplitCsvLineTest,
    ::testing::Values(
        // A quoted field keeps its commas and its doubled quotes become one quote.
        LineCase{"key,\"a \"\"quoted\"\", text\",,last", {"key", "a \"quoted\", text", "", "last"}},
        LineCase{"a,b,c", {"a", "b", "c"}},
        LineCase{",a", {"", "a"}},
        LineCase{"a,,", {"a", ""}},  // the last comma closes the empty field, no field follows it
        LineCase{"", {}},
        // CRLF files read like LF files.
        LineCase{"key,en\r", {"key", "en"}},
        LineCase{"a,\"x\"\r", {"a", "x"}},
        // A quoted field may be followed by more text before the comma: the text is a new field.
        LineCase{"\"ab\"cd,x", {"ab", "cd", "x"}},
        // No closing quote: the quote is an ordinary character of a plain field.
        LineCase{"\"open,b", {"\"open", "b"}},
        // An empty quoted pair is not a quoted field; as plain text its doubled quote is one quote.
        LineCase{"\"\",b", {"\"", "b"}},
        LineCase{"\"\"\"a\"", {"\"a"}},
        // The closing quote is the last one a run of characters and doubled quotes can reach.
        LineCase{"\"a\"\"", {"a", "\""}},
        // Doubled quotes are undone in plain fields too.
        LineCase{"say \"\"hi\"\"", {"say \"hi\""}},
        // A carriage return inside a line ends the field like a comma would.
        LineCase{"a\rb", {"a", "", "b"}},
        // Texts in the shipped languages are bytes to the splitter: UTF-8 passes through.
        LineCase{"k,Kereta anda,\"Mobil, baru\"", {"k", "Kereta anda", "Mobil, baru"}}));

TEST(ParseCsvTest, SplitsAtEveryLineFeed) {
  auto lines = ParseCsv("a,b\nc\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], (Fields{"a", "b"}));
  EXPECT_EQ(lines[1], (Fields{"c"}));
  EXPECT_TRUE(lines[2].empty());
}

TEST(ParseCsvTest, QuotesDoNotSpanLines) {
  auto lines = ParseCsv("\"a\nb\",c");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (Fields{"\"a"}));
  EXPECT_EQ(lines[1], (Fields{"b\"", "c"}));
}

}  // namespace
}  // namespace engine
