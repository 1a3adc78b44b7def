/*
 * Expands composite format strings in one pass from left to right. FormatArgs copies literal text,
 * folds doubled braces and hands the inside of each placeholder to ParsePlaceholder; the argument
 * it names goes through FormatNumber and then Aligned into the result. Malformed pieces are logged
 * and copied as written, so the caller still gets a text.
 */
#include "engine/text/CompositeFormat.h"

#include "engine/log/Log.h"
#include "engine/text/NumberFormat.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace engine {

namespace {

struct Placeholder {
  std::size_t index = 0;
  int width = 0;  // > 0 right-aligns, < 0 left-aligns
  // A view into the caller's format string, valid only as long as that text is.
  std::string_view format;
};

// Reads the inside of "{...}": index[,width][:format].
std::optional<Placeholder> ParsePlaceholder(std::string_view inside) {
  Placeholder placeholder;
  std::size_t i = 0;
  auto skipSpaces = [&] {
    while (i < inside.size() && inside[i] == ' ') ++i;
  };
  skipSpaces();
  const std::size_t digitsStart = i;
  while (i < inside.size() && std::isdigit(static_cast<unsigned char>(inside[i]))) ++i;
  // At most six digits, so the conversion below cannot overflow; none at all is malformed.
  if (i == digitsStart || i - digitsStart > 6) return std::nullopt;
  placeholder.index = std::strtoul(std::string(inside.substr(digitsStart, i - digitsStart)).c_str(), nullptr, 10);
  skipSpaces();
  if (i < inside.size() && inside[i] == ',') {
    ++i;
    skipSpaces();
    bool negative = false;
    if (i < inside.size() && inside[i] == '-') {
      negative = true;
      ++i;
    }
    const std::size_t widthStart = i;
    while (i < inside.size() && std::isdigit(static_cast<unsigned char>(inside[i]))) ++i;
    // Four digits cap the padded size at 9999; a '-' must be followed directly by a digit.
    if (i == widthStart || i - widthStart > 4) return std::nullopt;
    placeholder.width = std::atoi(std::string(inside.substr(widthStart, i - widthStart)).c_str());
    if (negative) placeholder.width = -placeholder.width;
    skipSpaces();
  }
  if (i < inside.size()) {
    if (inside[i] != ':') return std::nullopt;
    // Everything after the colon is taken as it is, spaces included: "0,5:00" gives index 0, width
    // 5 and format "00".
    placeholder.format = inside.substr(i + 1);
  }
  return placeholder;
}

// Only pads, never cuts: "07" with width 5 gets three spaces in front, with -5 three behind, and
// with 1 it stays "07".
std::string Aligned(std::string text, int width) {
  const std::size_t size = static_cast<std::size_t>(std::abs(width));
  if (text.size() >= size) return text;
  const std::string padding(size - text.size(), ' ');
  return width > 0 ? padding + text : text + padding;
}

}  // namespace

std::string FormatArgs(std::string_view format, std::initializer_list<FormatArg> args) {
  std::string result;
  result.reserve(format.size() + 16);
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '}') {
      // "}}" is a literal brace; a lone one is kept as written.
      if (i + 1 < format.size() && format[i + 1] == '}') ++i;
      else Log::Error("Text format: unmatched '}}' in \"{}\"", format);
      result.push_back('}');
      ++i;
      continue;
    }
    if (c != '{') {
      result.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      result.push_back('{');
      i += 2;
      continue;
    }
    // The first '}' ends the placeholder, so in "{0:0}}}" the two braces left over become one
    // literal '}'.
    const std::size_t close = format.find('}', i + 1);
    if (close == std::string_view::npos) {
      Log::Error("Text format: unclosed '{{' in \"{}\"", format);
      result.append(format.substr(i));
      break;
    }
    const std::string_view whole = format.substr(i, close - i + 1);
    const std::optional<Placeholder> placeholder = ParsePlaceholder(format.substr(i + 1, close - i - 1));
    if (!placeholder) {
      Log::Error("Text format: bad placeholder {} in \"{}\"", whole, format);
      result.append(whole);
    } else if (placeholder->index >= args.size()) {
      Log::Error("Text format: no argument for {} in \"{}\" ({} given)", whole, format, args.size());
      result.append(whole);
    } else {
      result += Aligned(FormatNumber(args.begin()[placeholder->index], placeholder->format), placeholder->width);
    }
    i = close + 1;
  }
  return result;
}

}  // namespace engine
