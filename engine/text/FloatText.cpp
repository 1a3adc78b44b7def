/*
 * Writes and reads numbers as text. Writing hands the value to FormatNumber with an empty format.
 * Both parsers trim the text, deal with the sign forms that from_chars does not take, and then
 * require from_chars to use up everything that is left. The caller's out is assigned only once a
 * value has been accepted.
 */
#include "engine/text/FloatText.h"

#include "engine/text/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {

namespace {

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

std::string FloatToGeneralString(float value) { return FormatNumber(value, ""); }

bool ParseFloat(std::string_view text, float& out) {
  text = TrimSpaces(text);
  if (text == "NaN") {
    out = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  if (text == "Infinity" || text == "+Infinity" || text == "-Infinity") {
    out = text.front() == '-' ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return true;
  }
  bool negative = false;
  // The sign is taken off by hand because from_chars rejects a leading '+'. The check below then
  // wants a digit or a point, so "+-3" fails.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Only digits, one point and an exponent: from_chars alone would also take "inf" and "nan" spellings.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) return false;
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The end check turns down trailing text such as "12abc", and the error check turns down values
  // like 1E+60 that a float cannot hold.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  out = negative ? -value : value;
  return true;
}

bool ParseInt(std::string_view text, int& out) {
  text = TrimSpaces(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars accepts a minus itself, so without this check "+-5" would be read as -5.
    if (text.empty() || text.front() == '-') return false;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

}  // namespace engine
