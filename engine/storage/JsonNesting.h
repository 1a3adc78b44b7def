#pragma once
// The nesting of a JSON text, measured before it is parsed. JSON parsers and printers recurse once per
// level of arrays and objects, so a document from a file or the network that nests deeper than any of
// ours ever does is refused rather than allowed to run the stack out.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deeper than any record, track, answer or settings file of the game (they nest a few levels).
constexpr int kMaxJsonNesting = 64;

// Nothing when the text nests at most `limit` levels deep, else the problem, such as
// "nested deeper than 64 levels (at byte 65)". Brackets inside strings do not count.
std::optional<std::string> JsonNestingProblem(std::string_view text, int limit = kMaxJsonNesting);

// Parses without exceptions; a text nested too deep gives a discarded value, as malformed JSON does.
template <typename Json = nlohmann::json>
Json ParseNestingLimitedJson(std::string_view text) {
  if (JsonNestingProblem(text)) return Json(Json::value_t::discarded);
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace engine
