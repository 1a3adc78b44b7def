/*
 * Renders one value as text. FormatNumber answers texts, bools and non-finite values at once,
 * turns every other number into a DecimalNumber, and picks the general, standard or custom writer
 * by the shape of the format. The writers round decimal digits, not binary values, and each takes
 * its own copy of the decimal. That is why Standard can still fall back to the unrounded number
 * when a format does not apply.
 */
#include "engine/text/NumberFormat.h"

#include "engine/log/Log.h"
#include "engine/text/DecimalNumber.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

namespace engine {

namespace {

constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

struct Number {
  DecimalNumber decimal;
  int generalDigits = 0;  // significant digits of the general form; 0 for integers (all digits)
  bool isInteger = false;
  // Kept beside the decimal because hexadecimal output works on the bits of the integer.
  std::int64_t integer = 0;
};

// Expects bare digits without a sign. A comma goes in front of a digit when the number of digits
// from there to the end is a multiple of three: "1234567" gets commas at i = 1 (6 left) and i = 4
// (3 left), giving 1,234,567.
std::string WithGroups(const std::string& digits) {
  std::string result;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) result.push_back(',');
    result.push_back(digits[i]);
  }
  return result;
}

std::string Signed(bool negative, std::string text) { return negative ? "-" + text : text; }

// The general form: fixed while the exponent of the scientific form is above -5 and below the
// precision, so 0.0001 stays fixed and 0.00001 reads 1E-05.
std::string General(DecimalNumber d, int precision) {
  // A precision of 0 means all digits: nothing is rounded and the exponent form is never chosen.
  // Rounding comes first because a carry can raise the exponent that the choice below depends on.
  if (precision > 0) d.RoundToSignificant(precision);
  if (d.IsZero()) return "0";
  // The decimal point sits exponent places after the start of digits, so the scientific exponent
  // is one less: 1234.5 is "12345" with exponent 4, and 3 in scientific form.
  const int scientific = d.exponent - 1;
  std::string text;
  if (precision > 0 && (scientific < -4 || scientific >= precision)) {
    text.push_back(d.digits[0]);
    if (d.digits.size() > 1) text.append(1, '.').append(d.digits, 1);
    const int magnitude = std::abs(scientific);
    text += scientific < 0 ? "E-" : "E+";
    if (magnitude < 10) text.push_back('0');
    text += std::to_string(magnitude);
  } else {
    const std::string integerPart = d.IntegerDigits();
    text = integerPart.empty() ? "0" : integerPart;
    // Digits left over after the integer part: "12345" with exponent 4 leaves 1, and 0.05 ("5"
    // with exponent -1) needs 2 places. Zero or less means a whole number, written without a
    // point.
    const int fractionCount = static_cast<int>(d.digits.size()) - d.exponent;
    if (fractionCount > 0) text.append(1, '.').append(d.FractionDigits(fractionCount));
  }
  return Signed(d.negative, text);
}

std::string Fixed(DecimalNumber d, int decimals, bool groups) {
  // Rounding must come before the split so that a carry reaches the integer part: 9.996 with 2
  // decimals becomes 10.00.
  d.RoundToFraction(decimals);
  std::string integerPart = d.IntegerDigits();
  if (integerPart.empty()) integerPart.push_back('0');
  if (groups) integerPart = WithGroups(integerPart);
  std::string text = integerPart;
  if (decimals > 0) text.append(1, '.').append(d.FractionDigits(decimals));
  return Signed(d.negative, text);
}

// Negative values show their 64-bit two's complement, so -1 gives sixteen F digits. Digits are
// collected lowest first, which makes padding a plain append before the final reversal, and the
// do-while still yields one digit for 0.
std::string Hexadecimal(std::int64_t value, int minDigits, bool upper) {
  const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::uint64_t bits = static_cast<std::uint64_t>(value);
  std::string reversed;
  do {
    reversed.push_back(alphabet[bits & 0xF]);
    bits >>= 4;
  } while (bits != 0);
  while (static_cast<int>(reversed.size()) < minDigits) reversed.push_back('0');
  return std::string(reversed.rbegin(), reversed.rend());
}

std::string GeneralOf(const Number& n) { return General(n.decimal, n.generalDigits); }

// Standard formats are one letter and an optional precision of up to two digits.
bool IsStandard(std::string_view format) {
  // Any lone letter counts as a standard format, even one Standard does not know, while "F2x" or a
  // longer text goes to Custom.
  if (format.empty() || format.size() > 3 || !std::isalpha(static_cast<unsigned char>(format[0]))) return false;
  for (std::size_t i = 1; i < format.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(format[i]))) return false;
  return true;
}

std::string Standard(const Number& n, std::string_view format) {
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
  // IsStandard has ensured that one or two digits follow the letter, so stoi cannot throw and the
  // precision lies within 0 to 99.
  const std::optional<int> precision =
      format.size() > 1 ? std::optional<int>(std::stoi(std::string(format.substr(1)))) : std::nullopt;
  switch (kind) {
    case 'F':
      return Fixed(n.decimal, precision.value_or(2), false);
    case 'N':
      return Fixed(n.decimal, precision.value_or(2), true);
    case 'G':
      if (n.isInteger && !precision) return General(n.decimal, 0);
      // "G0" acts like a plain "G". An integer with a precision is rounded like the rest: 123456
      // with "G5" gives 1.2346E+05.
      return General(n.decimal, precision.value_or(0) > 0 ? *precision : n.generalDigits);
    case 'D':
      if (n.isInteger) {
        std::string digits = n.decimal.IntegerDigits();
        if (digits.empty()) digits.push_back('0');
        const int width = precision.value_or(0);
        // The width counts digits only and the sign is added afterwards, so -5 with "D3" gives
        // -005.
        if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
        return Signed(n.decimal.negative, digits);
      }
      break;
    case 'X':
      // The case of the format letter selects the case of the hex digits, hence format[0] and not
      // the uppercased kind.
      if (n.isInteger) return Hexadecimal(n.integer, precision.value_or(0), format[0] == 'X');
      break;
    default:
      break;
  }
  // Reached by unknown letters and by D or X on a float or double.
  Log::Error("Text format: \"{}\" does not apply to {}", format, GeneralOf(n));
  return GeneralOf(n);
}

// A custom pattern split into the pieces that matter for the number.
struct Pattern {
  enum class Kind { Literal, Zero, Hash, Point, Group, Percent };
  struct Item {
    Kind kind;
    char literal = 0;
  };
  std::vector<Item> items;
};

Pattern ParsePattern(std::string_view format) {
  Pattern pattern;
  using Kind = Pattern::Kind;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      std::size_t end = format.find(c, i + 1);
      // A quote that is never closed takes the rest of the format as literal text. The search is
      // for the same quote character, so the other kind may appear inside.
      if (end == std::string_view::npos) end = format.size();
      for (std::size_t j = i + 1; j < end; ++j) pattern.items.push_back({Kind::Literal, format[j]});
      i = end;
    } else if (c == '\\' && i + 1 < format.size()) {
      pattern.items.push_back({Kind::Literal, format[++i]});
    } else if (c == '0') {
      pattern.items.push_back({Kind::Zero});
    } else if (c == '#') {
      pattern.items.push_back({Kind::Hash});
    } else if (c == '.') {
      pattern.items.push_back({Kind::Point});
    } else if (c == ',') {
      pattern.items.push_back({Kind::Group});
    } else if (c == '%') {
      pattern.items.push_back({Kind::Percent});
    } else {
      pattern.items.push_back({Kind::Literal, c});
    }
  }
  return pattern;
}

// Works in two passes over the items: the first counts placeholders to learn how to round and pad,
// the second writes. For 1234.5 with "#,##0.0#" the counts are integerMin 1, fractionMin 1 and
// fractionMax 2 with groups on; the fraction "50" is trimmed to "5" and the result is 1,234.5.
std::string Custom(const Number& n, std::string_view format) {
  using Kind = Pattern::Kind;
  const Pattern pattern = ParsePattern(format);
  const auto& items = pattern.items;
  auto isDigit = [](Kind k) { return k == Kind::Zero || k == Kind::Hash; };

  // items.size() stands for "no point", which leaves the fraction loop below with nothing to do.
  // Only the first point counts; later ones are dropped when writing.
  std::size_t point = items.size();
  bool percent = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == Kind::Point && point == items.size()) point = i;
    if (items[i].kind == Kind::Percent) percent = true;
  }
  // Integer digits: every placeholder from the first '0' before the point is required.
  int integerMin = 0;
  bool seenZero = false;
  bool groups = false;
  int integerPlaceholders = 0;
  for (std::size_t i = 0; i < point; ++i) {
    if (!isDigit(items[i].kind)) continue;
    ++integerPlaceholders;
    if (items[i].kind == Kind::Zero) seenZero = true;
    if (seenZero) ++integerMin;
  }
  // A comma groups thousands when it sits between two integer placeholders.
  {
    bool digitBefore = false;
    for (std::size_t i = 0; i < point; ++i) {
      if (isDigit(items[i].kind)) {
        digitBefore = true;
      } else if (items[i].kind == Kind::Group && digitBefore) {
        // Both neighbours are needed: "0,0" groups, but "0," and ",0" do not. A comma itself is
        // never written by the output loop.
        for (std::size_t j = i + 1; j < point; ++j)
          if (isDigit(items[j].kind)) groups = true;
      }
    }
  }
  int fractionMax = 0;
  int fractionMin = 0;
  for (std::size_t i = point; i < items.size(); ++i) {
    if (!isDigit(items[i].kind)) continue;
    ++fractionMax;
    // The last '0' sets the minimum, including any '#' before it: "0.#0#" gives a fractionMin of 2
    // and a fractionMax of 3.
    if (items[i].kind == Kind::Zero) fractionMin = fractionMax;
  }

  DecimalNumber d = n.decimal;
  // Moving the point two places multiplies by 100 exactly. It has to precede the rounding: 0.125
  // with "0%" becomes 12.5 and then 13%.
  if (percent && !d.IsZero()) d.exponent += 2;
  d.RoundToFraction(fractionMax);

  std::string integerDigits = d.IntegerDigits();
  // Without a required digit the integer part may stay empty, so 0.5 with "#.##" reads .5.
  if (static_cast<int>(integerDigits.size()) < integerMin)
    integerDigits.insert(0, integerMin - integerDigits.size(), '0');
  if (groups) integerDigits = WithGroups(integerDigits);
  std::string fraction = d.FractionDigits(fractionMax);
  while (static_cast<int>(fraction.size()) > fractionMin && fraction.back() == '0') fraction.pop_back();

  std::string text;
  if (d.negative) text.push_back('-');
  bool integerWritten = false;
  std::size_t fractionIndex = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Pattern::Item& item = items[i];
    if (i < point && isDigit(item.kind)) {
      // The first placeholder writes the whole integer part and the others add nothing, so a
      // number longer than its pattern loses no digits.
      if (!integerWritten) text += integerDigits;
      integerWritten = true;
    } else if (i == point) {
      // A pattern that starts at the point, such as ".00", has no placeholder for the integer
      // part, so it is written here: 12.5 gives 12.50.
      if (integerPlaceholders == 0 && !integerWritten) text += integerDigits;
      integerWritten = true;
      // The point disappears with an empty fraction: 3 with "0.#" reads 3.
      if (!fraction.empty()) text.push_back('.');
    } else if (i > point && isDigit(item.kind)) {
      if (fractionIndex < fraction.size()) text.push_back(fraction[fractionIndex++]);
    } else if (item.kind == Kind::Literal) {
      text.push_back(item.literal);
    } else if (item.kind == Kind::Percent) {
      text.push_back('%');
    }
  }
  return text;
}

// Checked before the conversion to decimal, since these values have no digits. The requested
// format is ignored for them.
std::optional<std::string> NotANumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return std::nullopt;
}

}  // namespace

std::string FormatNumber(const FormatArg& value, std::string_view format) {
  Number n;
  const FormatArg::Value& v = value.value();
  if (const auto* text = std::get_if<std::string_view>(&v)) return std::string(*text);
  if (const auto* flag = std::get_if<bool>(&v)) return *flag ? "True" : "False";
  if (const auto* i = std::get_if<std::int64_t>(&v)) {
    n.decimal = DecimalNumber::FromInteger(*i);
    n.isInteger = true;
    n.integer = *i;
  } else if (const auto* f = std::get_if<float>(&v)) {
    if (auto special = NotANumberText(*f)) return *special;
    n.decimal = DecimalNumber::FromFloat(*f);
    n.generalDigits = kFloatDigits;
  } else {
    const double d = std::get<double>(v);
    if (auto special = NotANumberText(d)) return *special;
    n.decimal = DecimalNumber::FromDouble(d);
    n.generalDigits = kDoubleDigits;
  }
  if (format.empty()) return GeneralOf(n);
  if (IsStandard(format)) return Standard(n, format);
  return Custom(n, format);
}

}  // namespace engine
