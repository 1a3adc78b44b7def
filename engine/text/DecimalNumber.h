#pragma once
// A number as its decimal digits, so formats round on the decimal value that is shown rather than on
// the binary value behind it (0.005f reads 0.01 with two decimals, as players expect).
#include <cstdint>
#include <string>

namespace engine {

struct DecimalNumber {
  bool negative = false;
  // Significant digits without leading or trailing zeros; empty for zero.
  std::string digits;
  // value = 0.digits x 10^exponent, so the decimal point sits after `exponent` digits.
  int exponent = 0;

  // Single precision values keep 7 significant digits, doubles 15: what the value really holds.
  static DecimalNumber FromFloat(float value);
  static DecimalNumber FromDouble(double value);
  static DecimalNumber FromDouble(double value, int significantDigits);
  static DecimalNumber FromInteger(std::int64_t value);

  bool IsZero() const { return digits.empty(); }
  // Rounds half away from zero to this many digits after the point (may be negative); zero loses its sign.
  void RoundToFraction(int fractionDigits);
  // Rounds half away from zero to this many significant digits.
  void RoundToSignificant(int significantDigits);

  // The digits before the point, "" for a value below one.
  std::string IntegerDigits() const;
  // Exactly `count` digits after the point, zero-padded.
  std::string FractionDigits(int count) const;

 private:
  void RoundAtDigit(int keep);
  void Trim();
};

}  // namespace engine
