/*
 * Scans the text once, counting open brackets outside strings, and stops at the first one past the
 * limit; whether brackets match is left to the parser.
 */
#include "engine/storage/JsonNesting.h"

namespace engine {

std::optional<std::string> JsonNestingProblem(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;  // the escaped character, a quote included
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) {
        return "nested deeper than " + std::to_string(limit) + " levels (at byte " + std::to_string(i + 1) + ")";
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace engine
