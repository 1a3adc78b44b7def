#pragma once
// Reading JSON that comes from outside: a request body or a configuration file. Anything nested
// deeper than a document of ours needs is refused before it is parsed.
#include <nlohmann/json.hpp>

#include <string_view>

namespace server {

constexpr int kMaxJsonDepth = 32;

// The document, or a discarded value (is_discarded()) when it is malformed or nested too deep.
nlohmann::json ParseJsonBody(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace server
