#pragma once
// Composite formatting: "{index[,width][:format]}" placeholders filled from the arguments, "{{" and "}}"
// for literal braces. Format("{0:0}:{1:00}.{2:00}", 1, 5, 7) gives "1:05.07". Each placeholder's format
// is a number format (NumberFormat.h); a positive width right-aligns, a negative one left-aligns.
// A malformed placeholder or a missing argument is logged as an error and its text is kept as written.
#include "engine/text/FormatArg.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

std::string FormatArgs(std::string_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  return FormatArgs(format, {FormatArg(args)...});
}

}  // namespace engine
