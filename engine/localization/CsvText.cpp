#include "engine/localization/CsvText.h"

namespace engine {
namespace {

bool IsFieldEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }

// Length of a quoted field starting with the quote at `start`, closing quote included, or 0 when
// there is none. The inner text is a run of non-quote characters and doubled quotes, at least one,
// and the closing quote is the latest one that such a run can reach.
size_t QuotedLength(std::string_view line, size_t start) {
  size_t position = start + 1;
  size_t lastClosing = 0;
  while (position < line.size()) {
    if (line[position] != '"') {
      ++position;
      continue;
    }
    // A quote after at least one inner character may close the field.
    if (position > start + 1) lastClosing = position;
    if (position + 1 < line.size() && line[position + 1] == '"') {
      position += 2;  // a doubled quote belongs to the inner text
      continue;
    }
    break;  // a lone quote: the inner text cannot go further
  }
  return lastClosing == 0 ? 0 : lastClosing - start + 1;
}

std::string UndoubleQuotes(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
  }
  return result;
}

}  // namespace

std::vector<std::string> SplitCsvLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<std::string> fields;
  size_t position = 0;
  while (position < line.size()) {
    if (IsFieldEnd(line[position])) {
      fields.emplace_back();
      ++position;  // the comma, or a carriage return inside the line, which ends an empty field
      continue;
    }
    std::string_view field;
    if (size_t quoted = line[position] == '"' ? QuotedLength(line, position) : 0; quoted > 0) {
      field = line.substr(position + 1, quoted - 2);
      position += quoted;
    } else {
      size_t end = position;
      while (end < line.size() && !IsFieldEnd(line[end])) ++end;
      field = line.substr(position, end - position);
      position = end;
    }
    fields.push_back(UndoubleQuotes(field));
    if (position < line.size() && line[position] == ',') ++position;
  }
  return fields;
}

std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
  std::vector<std::vector<std::string>> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    lines.push_back(SplitCsvLine(line));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace engine
