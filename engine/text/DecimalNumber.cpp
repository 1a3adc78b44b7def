/*
 * Turns floats, doubles and integers into decimal digits with an exponent, then rounds and reads
 * them in that form. The factories and RoundAtDigit finish with Trim when they have changed the
 * digits, which keeps the one normal form the readers rely on. Both public roundings only work out
 * how many digits to keep and leave the rest to RoundAtDigit.
 */
#include "engine/text/DecimalNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

DecimalNumber DecimalNumber::FromFloat(float value) { return FromDouble(static_cast<double>(value), 7); }

DecimalNumber DecimalNumber::FromDouble(double value) { return FromDouble(value, 15); }

DecimalNumber DecimalNumber::FromDouble(double value, int significantDigits) {
  DecimalNumber number;
  // Infinities and NaN come out as zero, like 0 itself.
  if (value == 0.0 || !std::isfinite(value)) return number;
  char buffer[64];
  // "%.*e" rounds the binary value correctly to the requested significant digits: d.ddddde+XX.
  std::snprintf(buffer, sizeof buffer, "%.*e", significantDigits - 1, value);
  const char* p = buffer;
  if (*p == '-') {
    number.negative = true;
    ++p;
  }
  for (; *p != 'e' && *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '9') number.digits.push_back(*p);
  }
  // The printed form has its point after the first digit, this type before it, hence the 1: 0.005
  // prints as 5.000000e-03 and gets exponent -2.
  if (*p == 'e') number.exponent = std::atoi(p + 1) + 1;
  number.Trim();
  return number;
}

DecimalNumber DecimalNumber::FromInteger(std::int64_t value) {
  DecimalNumber number;
  if (value == 0) return number;
  number.negative = value < 0;
  // Through unsigned so the most negative value has a magnitude.
  std::uint64_t magnitude = number.negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string reversed;
  while (magnitude > 0) {
    reversed.push_back(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  }
  number.digits.assign(reversed.rbegin(), reversed.rend());
  number.exponent = static_cast<int>(number.digits.size());
  number.Trim();
  return number;
}

void DecimalNumber::RoundToFraction(int fractionDigits) { RoundAtDigit(exponent + fractionDigits); }

void DecimalNumber::RoundToSignificant(int significantDigits) { RoundAtDigit(significantDigits); }

void DecimalNumber::RoundAtDigit(int keep) {
  if (keep >= static_cast<int>(digits.size())) return;
  // The first place to be dropped lies before the first digit and holds a zero, so nothing rounds
  // up: 0.0005 to two places gives keep -1 and becomes zero.
  if (keep < 0) {
    digits.clear();
  } else {
    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
      int i = keep - 1;
      while (i >= 0 && digits[i] == '9') {
        digits[i] = '0';
        --i;
      }
      if (i >= 0) {
        ++digits[i];
      } else {
        // Every kept digit was a 9, or none was kept: 9.96 to one place goes from "99" to "100"
        // with exponent 2, which Trim shortens to "1", that is 10.
        digits.insert(digits.begin(), '1');
        ++exponent;
      }
    }
  }
  Trim();
}

void DecimalNumber::Trim() {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  std::size_t leading = 0;
  while (leading < digits.size() && digits[leading] == '0') ++leading;
  if (leading > 0) {
    digits.erase(0, leading);
    exponent -= static_cast<int>(leading);
  }
  if (digits.empty()) {
    negative = false;
    exponent = 0;
  }
}

std::string DecimalNumber::IntegerDigits() const {
  if (exponent <= 0 || digits.empty()) return "";
  std::string result = digits.substr(0, static_cast<std::size_t>(exponent));
  result.append(static_cast<std::size_t>(exponent) - result.size(), '0');
  return result;
}

std::string DecimalNumber::FractionDigits(int count) const {
  std::string result;
  for (int i = 0; i < count; ++i) {
    // Negative for the zeros between the point and the first digit: 0.05 has exponent -1, so two
    // places read '0' and '5'.
    const int index = exponent + i;
    result.push_back(index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0');
  }
  return result;
}

}  // namespace engine
