#pragma once
// Digests for comparing a typed secret with a stored one without keeping the secret itself.
#include <string>
#include <string_view>

namespace engine {

// The SHA-256 digest of the bytes as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace engine
