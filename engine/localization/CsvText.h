#pragma once
// The comma-separated text of the localisation table. A line is split into fields one after the
// other, each one of:
//   - empty, when a comma (or a carriage return or line feed) follows at once;
//   - a double-quoted string, whose inner text is the field: commas are allowed inside and a doubled
//     quote stands for one quote (a quoted string never spans lines);
//   - a run of characters other than comma, carriage return and line feed;
// each followed by at most one comma. A line's trailing carriage return is dropped, so files with
// CRLF line ends read the same as LF files. Every doubled quote in a field becomes one quote.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::vector<std::string> SplitCsvLine(std::string_view line);

// The text split at every line feed (a final line feed therefore gives a last, empty line), each line
// split into fields.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text);

}  // namespace engine
