#pragma once
// Single-precision numbers as text in files: the general invariant form with at most 7 significant
// digits (12.5, 0.1, -3, 1E-05, 1.234568E+07), and a parser that reads it back.
#include <string>
#include <string_view>

namespace engine {

std::string FloatToGeneralString(float value);
// Accepts plain ("-12.5", ".5", "+3") and exponent ("1E-05", "2.5e3") forms, with surrounding spaces,
// and "NaN"/"Infinity"/"-Infinity". False, with out untouched, for anything else or a value beyond
// the float range.
bool ParseFloat(std::string_view text, float& out);
// Decimal integers with an optional sign and surrounding spaces; false, out untouched, otherwise.
bool ParseInt(std::string_view text, int& out);

}  // namespace engine
