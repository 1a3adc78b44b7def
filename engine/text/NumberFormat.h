#pragma once
// One value in one format, invariant culture (point for decimals, comma for groups):
//  - standard formats: "F2" fixed decimals, "D3" integer digits, "N1" fixed with groups, "G"/"G5" general,
//    "X4" hexadecimal for integers;
//  - custom formats: "0" digit, "#" optional digit, "." point, "," groups between digits, "%" percent,
//    quoted or backslash-escaped literals, anything else literal ("0.00", "0.#", "#,##0 km/h");
//  - no format: integers in full, floats in general form with 7 significant digits, doubles with 15,
//    bools as True/False, texts as they are.
// Numbers round half away from zero on their decimal value, and a value that rounds to zero has no sign.
// A format that cannot apply is logged as an error and the value is written in general form.
#include "engine/text/FormatArg.h"

#include <string>
#include <string_view>

namespace engine {

std::string FormatNumber(const FormatArg& value, std::string_view format);

}  // namespace engine
