#pragma once
// Secrets of the server: account tokens are random, handed to the client once, and only their
// SHA-256 hash (engine::Sha256Hex) is stored or compared, so a copy of the store signs no one in.
#include <string>
#include <string_view>

namespace server {

// `bytes` random bytes from the system's generator, as lower-case hex.
std::string RandomHex(int bytes);
std::string Sha1Hex(std::string_view text);  // Redis names its scripts by this hash

}  // namespace server
