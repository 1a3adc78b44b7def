/*
 * Checks nesting before parsing, and reports both failures as a discarded value instead of an
 * exception.
 */
#include "app/server/service/JsonBody.h"

#include "engine/storage/JsonNesting.h"

namespace server {

nlohmann::json ParseJsonBody(std::string_view text, int maxDepth) {
  if (engine::JsonNestingProblem(text, maxDepth)) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace server
